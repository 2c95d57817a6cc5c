#include "views/clock_field.h"

#include <QLocale>
#include <QString>
#include <QTimeEdit>

void SetClockFormat(QTimeEdit* field, bool b24Hour) {
    // The locale gives only the AM/PM texts here: the field shows no names.
    field->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    field->setDisplayFormat(b24Hour ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP"));
}
