#include "controls/date_part_typing.h"

#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTime>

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
    if (watched == parent() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        const bool bPlain = !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (bPlain && text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9'))
            return TypeDigit(text[0].unicode() - '0');
        return false;
    }
    if (watched == m_pEdit.data() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // The edit finishes the click first (it may clear a selection that the
        // press fell into); a part that the user dragged over stays selected.
        static_cast<QObject*>(edit)->event(event);
        m_nPart = -1;
        if (!edit->hasSelectedText())
            SelectPartUnderCaret();
        return true;
    }
    return false;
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

bool CDatePartTyping::ShowsValue() const {
    return QTime::fromString(Edit()->text(), m_pField->displayFormat()) == m_pField->time();
}

void CDatePartTyping::SelectPart(const Part& part) {
    QLineEdit* edit = Edit();
    // The arrow keys step the part selected. The field hears of it only while
    // it shows its value: it would put a text of its own in place of another.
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
        // Unheard by the field, which would put a time of its own in place of
        // the one being typed.
        const QSignalBlocker blocker(Edit());
        Edit()->setText(text);
    }
    // A text that is a whole time becomes the field's value.
    const QTime time = QTime::fromString(text, m_pField->displayFormat());
    if (time.isValid())
        m_pField->setTime(time);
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
        // No such hour or minute: the digit is not taken.
        SelectPart(part);
        return true;
    }
    // Full, or no further digit could keep it in range ("3" for an hour is 3 o'clock).
    const bool bFull = strDigits.size() == part.nWidth || nValue * 10 > part.nMax;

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
