#pragma once
// Digits typed into a date or time field, one part at a time: a click picks the
// part under the pointer, each digit goes into that part, and a full part moves
// on to the next. The parts are written straight into the text, so that a step
// in between that is no calendar date (31 September on the way to 31 October)
// neither drops the digits after it nor puts another date in its place. The
// field takes the value once the text is one; until then it keeps its last.
// In a date, the clicks, the arrow keys and Backspace are the typing's too:
// the date edit would write a date of its own over a part the user did not
// touch (31 April made the 30th on a click into the month).
//
// Used for the display formats of the dialogs' fields, whose every part is as
// long as its letters ("dd", "MM", "yyyy", "HH", "hh", "mm", "AP").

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
    // Up and Down (Page Up and Page Down by ten, the wheel) in a date: the part
    // under the caret, by itself.
    bool StepPart(int nSteps);
    // Left and Right in a date: the part before or after.
    bool MoveToPart(int nDirection);
    // Backspace and Delete in a date: the last digit typed into the part.
    bool EraseDigit();
    // A click into the line edit; true when it is taken here.
    bool FilterMouse(QLineEdit* edit, QEvent* event, bool bDate);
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
    // A text that is a whole date (or time) becomes the field's value.
    void TakeWholeText(const QString& text);
    // The text is the field's value as the field writes it.
    bool ShowsValue() const;

    // The line edit, while it is whole: while the field is destroyed, its line
    // edit goes first and is, on its way out, no line edit any more.
    QLineEdit* Edit() const;

    QDateTimeEdit* m_pField;
    QPointer<QObject> m_pEdit;
    // The part being typed, its digits so far and what it showed before them;
    // -1: the next digit starts afresh.
    int m_nPart = -1;
    QString m_strDigits;
    QString m_strPartBefore;
    // The text and selection that the last digit left: anything else since
    // (a click, an arrow key) starts afresh.
    QString m_strLeftText;
    int m_nLeftSelStart = -1;
    int m_nLeftSelLength = 0;
};
