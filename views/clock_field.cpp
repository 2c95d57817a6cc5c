#include "views/clock_field.h"

#include <QLocale>
#include <QString>
#include <QTimeEdit>

#include "controls/date_part_typing.h"

void SetClockFormat(QTimeEdit* field, bool b24Hour) {
    // The locale gives only the AM/PM texts here: the field shows no names.
    field->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    field->setDisplayFormat(b24Hour ? QStringLiteral("HH:mm") : QStringLiteral("hh:mm AP"));
    // A click and the digits of a time ("0930") set the time, part by part.
    CDatePartTyping::Attach(field);
}
