#include "controls/date_part_typing.h"

#include <algorithm>
#include <optional>

#include <QDate>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTime>
#include <QWheelEvent>

CDatePartTyping* CDatePartTyping::Attach(QDateTimeEdit* field) {
    if (CDatePartTyping* existing = field->findChild<CDatePartTyping*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new CDatePartTyping(field);
}

CDatePartTyping::CDatePartTyping(QDateTimeEdit* field)
    : QObject(field), m_pField(field), m_pEdit(field->findChild<QLineEdit*>()) {
    field->installEventFilter(this);
    if (m_pEdit)
        m_pEdit->installEventFilter(this);
}

QVector<CDatePartTyping::Part> CDatePartTyping::PartsOf(const QString& strFormat) {
    QVector<Part> parts;
    for (int i = 0; i < strFormat.size();) {
        const QChar c = strFormat[i];
        int n = 1;
        while (i + n < strFormat.size() && strFormat[i + n] == c)
            ++n;
        Part part{i, n, 0, 0, true, QDateTimeEdit::NoSection};
        switch (c.unicode()) {
        case 'd':
            part.nMin = 1, part.nMax = 31, part.nSection = QDateTimeEdit::DaySection;
            break;
        case 'M':
            part.nMin = 1, part.nMax = 12, part.nSection = QDateTimeEdit::MonthSection;
            break;
        case 'y':
            part.nMin = 0, part.nMax = n >= 4 ? 9999 : 99, part.nSection = QDateTimeEdit::YearSection;
            break;
        case 'H':
            part.nMin = 0, part.nMax = 23, part.nSection = QDateTimeEdit::HourSection;
            break;
        case 'h':
            part.nMin = 1, part.nMax = 12, part.nSection = QDateTimeEdit::HourSection;
            break;
        case 'm':
            part.nMin = 0, part.nMax = 59, part.nSection = QDateTimeEdit::MinuteSection;
            break;
        case 's':
            part.nMin = 0, part.nMax = 59, part.nSection = QDateTimeEdit::SecondSection;
            break;
        case 'A':
        case 'a':
            // "AP" is one part, not two.
            if (i + 1 < strFormat.size() && (strFormat[i + 1] == 'P' || strFormat[i + 1] == 'p'))
                n = 2;
            part.nWidth = n;
            part.bDigits = false;
            part.nSection = QDateTimeEdit::AmPmSection;
            break;
        default:
            i += n;
            continue; // a separator
        }
        parts.push_back(part);
        i += n;
    }
    return parts;
}

QLineEdit* CDatePartTyping::Edit() const {
    return qobject_cast<QLineEdit*>(m_pEdit.data());
}

bool CDatePartTyping::eventFilter(QObject* watched, QEvent* event) {
    // Neither the field nor its line edit is touched while it is destroyed.
    QLineEdit* edit = Edit();
    if (!edit || !qobject_cast<QDateTimeEdit*>(parent()))
        return false;
    const bool bDate = m_pField->displayedSections() & QDateTimeEdit::DateSections_Mask;
    if (watched == parent() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool bPlain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (bPlain && text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
            return TypeDigit(text[0].unicode() - '0');
        if (!bDate || modifiers != Qt::NoModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Up:
            return StepPart(1);
        case Qt::Key_Down:
            return StepPart(-1);
        case Qt::Key_PageUp:
            return StepPart(10);
        case Qt::Key_PageDown:
            return StepPart(-10);
        case Qt::Key_Left:
            return MoveToPart(-1);
        case Qt::Key_Right:
            return MoveToPart(1);
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            return EraseDigit();
        default:
            return false;
        }
    }
    if (watched == parent() && event->type() == QEvent::Wheel && bDate) {
        const int nDelta = static_cast<QWheelEvent*>(event)->angleDelta().y();
        return nDelta != 0 && StepPart(nDelta > 0 ? 1 : -1);
    }
    if (watched == m_pEdit.data())
        return FilterMouse(edit, event, bDate);
    return false;
}

bool CDatePartTyping::FilterMouse(QLineEdit* edit, QEvent* event, bool bDate) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const bool bRelease =
        type == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (!bDate && !bRelease)
        return false;
    {
        // A date does not hear of the caret's moves: it would take a click into
        // another part as the end of the part before and write a day of its
        // own in place of one that the month does not have.
        std::optional<QSignalBlocker> blocker;
        if (bDate)
            blocker.emplace(edit);
        // The edit finishes the click first (it may clear a selection that the
        // press fell into); a part that the user dragged over stays selected.
        static_cast<QObject*>(edit)->event(event);
    }
    if (bRelease) {
        m_nPart = -1;
        if (!edit->hasSelectedText())
            SelectPartUnderCaret();
    }
    return true;
}

int CDatePartTyping::PartForCaret(const QVector<Part>& parts) const {
    QLineEdit* edit = Edit();
    int nFrom = edit->cursorPosition(), nTo = nFrom;
    if (edit->hasSelectedText()) {
        nFrom = edit->selectionStart();
        nTo = nFrom + static_cast<int>(edit->selectedText().size());
    }
    int nFirstDigits = -1;
    for (int i = 0; i < parts.size(); ++i) {
        if (!parts[i].bDigits)
            continue;
        if (nFirstDigits < 0)
            nFirstDigits = i;
        const Part& p = parts[i];
        if (nFrom >= p.nPos && nTo <= p.nPos + p.nWidth)
            return i;
    }
    return nFirstDigits;
}

void CDatePartTyping::TakeWholeText(const QString& text) {
    const QString strFormat = m_pField->displayFormat();
    if (m_pField->displayedSections() & QDateTimeEdit::DateSections_Mask) {
        const QDate date = QDate::fromString(text, strFormat);
        if (date.isValid() && date >= m_pField->minimumDate() && date <= m_pField->maximumDate())
            m_pField->setDate(date);
    } else {
        const QTime time = QTime::fromString(text, strFormat);
        if (time.isValid())
            m_pField->setTime(time);
    }
}

bool CDatePartTyping::ShowsValue() const {
    const QString text = Edit()->text();
    const QString strFormat = m_pField->displayFormat();
    if (m_pField->displayedSections() & QDateTimeEdit::DateSections_Mask)
        return QDate::fromString(text, strFormat) == m_pField->date();
    return QTime::fromString(text, strFormat) == m_pField->time();
}

void CDatePartTyping::SelectPart(const Part& part) {
    QLineEdit* edit = Edit();
    // The arrow keys of a time step the part selected. The field hears of it
    // only while it shows its value: it would put a text of its own in place
    // of another.
    if (ShowsValue())
        m_pField->setCurrentSection(static_cast<QDateTimeEdit::Section>(part.nSection));
    {
        const QSignalBlocker blocker(edit);
        edit->setSelection(part.nPos, part.nWidth);
    }
    m_strLeftText = edit->text();
    m_nLeftSelStart = part.nPos;
    m_nLeftSelLength = part.nWidth;
}

void CDatePartTyping::SelectPartUnderCaret() {
    const QVector<Part> parts = PartsOf(m_pField->displayFormat());
    QLineEdit* edit = Edit();
    const int nPos = edit->cursorPosition();
    for (const Part& p : parts) {
        if (nPos >= p.nPos && nPos <= p.nPos + p.nWidth) {
            SelectPart(p);
            return;
        }
    }
}

QVector<CDatePartTyping::Part> CDatePartTyping::EditableParts() const {
    const QString strFormat = m_pField->displayFormat();
    // Only where every part is as long as its letters can parts be found by place.
    if (m_pField->isReadOnly() || Edit()->text().size() != strFormat.size())
        return {};
    return PartsOf(strFormat);
}

bool CDatePartTyping::GoingOn() const {
    QLineEdit* edit = Edit();
    return m_nPart >= 0 && edit->text() == m_strLeftText && edit->hasSelectedText() &&
           edit->selectionStart() == m_nLeftSelStart && edit->selectedText().size() == m_nLeftSelLength;
}

void CDatePartTyping::WritePart(QString text, const Part& part, const QString& strPart) {
    text.replace(part.nPos, part.nWidth, strPart);
    {
        // Unheard by the field, which would put a day of its own in place of
        // one that its month does not have.
        const QSignalBlocker blocker(Edit());
        Edit()->setText(text);
    }
    TakeWholeText(text);
}

bool CDatePartTyping::TypeDigit(int nDigit) {
    const QVector<Part> parts = EditableParts();
    if (parts.isEmpty())
        return false;
    const QString text = Edit()->text();

    if (!GoingOn()) {
        m_nPart = PartForCaret(parts);
        m_strDigits.clear();
    }
    if (m_nPart < 0)
        return false;
    const Part part = parts[m_nPart];
    if (!part.bDigits)
        return false;

    const QString strDigits = m_strDigits + QChar(QLatin1Char(static_cast<char>('0' + nDigit)));
    const int nValue = strDigits.toInt();
    if (strDigits.size() == part.nWidth && (nValue < part.nMin || nValue > part.nMax)) {
        // No such month, day, hour or minute: the digit is not taken.
        SelectPart(part);
        return true;
    }
    // Full, or no further digit could keep it in range ("4" for a day is the 4th).
    const bool bFull = strDigits.size() == part.nWidth || nValue * 10 > part.nMax;

    if (m_strDigits.isEmpty())
        m_strPartBefore = text.mid(part.nPos, part.nWidth);
    WritePart(text, part, strDigits.rightJustified(part.nWidth, QLatin1Char('0')));

    if (!bFull) {
        m_strDigits = strDigits;
        SelectPart(part);
        return true;
    }
    m_strDigits.clear();
    int nNext = -1;
    for (int i = m_nPart + 1; i < parts.size() && nNext < 0; ++i)
        if (parts[i].bDigits)
            nNext = i;
    if (nNext < 0) {
        // The last part is done; a further digit starts it again.
        SelectPart(part);
        m_nPart = -1;
        return true;
    }
    m_nPart = nNext;
    SelectPart(parts[nNext]);
    return true;
}

bool CDatePartTyping::EraseDigit() {
    const QVector<Part> parts = EditableParts();
    if (parts.isEmpty())
        return false;
    const QString text = Edit()->text();
    if (!GoingOn() || m_strDigits.isEmpty()) {
        // Nothing typed into the part: it stays as it is.
        const int nPart = PartForCaret(parts);
        if (nPart >= 0)
            SelectPart(parts[nPart]);
        m_nPart = -1;
        return true;
    }
    const Part part = parts[m_nPart];
    m_strDigits.chop(1);
    // With no digit left, the part shows again what it showed before them.
    WritePart(text, part,
              m_strDigits.isEmpty() ? m_strPartBefore
                                    : m_strDigits.rightJustified(part.nWidth, QLatin1Char('0')));
    const int nPart = m_nPart;
    SelectPart(part);
    m_nPart = nPart;
    return true;
}

bool CDatePartTyping::StepPart(int nSteps) {
    const QVector<Part> parts = EditableParts();
    if (parts.isEmpty())
        return false;
    const QString text = Edit()->text();
    const int nPart = PartForCaret(parts);
    if (nPart < 0)
        return false;
    const Part& part = parts[nPart];
    int nMin = part.nMin, nMax = part.nMax;
    if (part.nSection == QDateTimeEdit::YearSection && part.nWidth >= 4) {
        nMin = m_pField->minimumDate().year();
        nMax = m_pField->maximumDate().year();
    } else if (part.nSection == QDateTimeEdit::DaySection) {
        // A step ends on a day that the month shown has (a leap year's when
        // the year is none).
        int nYear = 2000, nMonth = 0;
        for (const Part& p : parts) {
            const int nValue = text.mid(p.nPos, p.nWidth).toInt();
            if (p.nSection == QDateTimeEdit::MonthSection)
                nMonth = nValue;
            else if (p.nSection == QDateTimeEdit::YearSection && p.nWidth >= 4 &&
                     QDate(nValue, 1, 1).isValid())
                nYear = nValue;
        }
        if (nMonth >= 1 && nMonth <= 12)
            nMax = QDate(nYear, nMonth, 1).daysInMonth();
    }
    int nValue = text.mid(part.nPos, part.nWidth).toInt() + nSteps;
    if (m_pField->wrapping())
        nValue = nValue < nMin ? nMax : (nValue > nMax ? nMin : nValue);
    else
        nValue = std::clamp(nValue, nMin, nMax);
    WritePart(text, part, QString::number(nValue).rightJustified(part.nWidth, QLatin1Char('0')));
    m_strDigits.clear();
    SelectPart(part);
    m_nPart = -1;
    return true;
}

bool CDatePartTyping::MoveToPart(int nDirection) {
    const QVector<Part> parts = EditableParts();
    if (parts.isEmpty())
        return false;
    const int nFrom = PartForCaret(parts);
    if (nFrom < 0)
        return false;
    int nPart = nFrom;
    for (int i = nFrom + nDirection; i >= 0 && i < parts.size() && nPart == nFrom; i += nDirection)
        if (parts[i].bDigits)
            nPart = i;
    m_strDigits.clear();
    SelectPart(parts[nPart]);
    m_nPart = -1;
    return true;
}
