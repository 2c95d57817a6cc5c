#pragma once
// Digits typed into a time field of the dialogs, one part at a time: a click
// picks the part under the pointer, each digit goes into that part, and a full
// part moves on to the next. The parts are written straight into the text,
// so that a step in between that is no time of day does not drop the digits
// after it. The field takes the value once the text is one; until then it
// keeps its last.
//
// Used for the display formats of the time fields, whose every part is as long
// as its letters ("HH", "hh", "mm", "AP").

#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVector>

class QDateTimeEdit;
class QEvent;

class CDatePartTyping : public QObject {
    Q_OBJECT

public:
    // Takes over the digits typed into field and its clicks; owned by the field.
    // A second call for the same field does nothing.
    static CDatePartTyping* Attach(QDateTimeEdit* field);

    // One part of the display format, at the same place in the text.
    struct Part {
        int nPos;
        int nWidth;
        int nMin;
        int nMax;
        bool bDigits; // false for AM/PM
        int nSection; // its QDateTimeEdit::Section
    };
    static QVector<Part> PartsOf(const QString& strFormat);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CDatePartTyping(QDateTimeEdit* field);

    bool TypeDigit(int nDigit);
    // The parts, where the text can be edited by them; none otherwise.
    QVector<Part> EditableParts() const;
    // A further digit goes on in the part being typed.
    bool GoingOn() const;
    // The text with one part put in place, unheard by the field, then taken.
    void WritePart(QString text, const Part& part, const QString& strPart);
    void SelectPartUnderCaret();
    // The part that the selection or the caret is in; the first digit part when
    // the selection spans more than one.
    int PartForCaret(const QVector<Part>& parts) const;
    void SelectPart(const Part& part);
    // The text is the field's value as the field writes it.
    bool ShowsValue() const;

    // The line edit, while it is whole: while the field is destroyed, its line
    // edit goes first and is, on its way out, no line edit any more.
    QLineEdit* Edit() const;

    QDateTimeEdit* m_pField;
    QPointer<QObject> m_pEdit;
    // The part being typed and its digits so far; -1: the next digit starts afresh.
    int m_nPart = -1;
    QString m_strDigits;
    // The text and selection that the last digit left: anything else since
    // (a click, an arrow key) starts afresh.
    QString m_strLeftText;
    int m_nLeftSelStart = -1;
    int m_nLeftSelLength = 0;
};
