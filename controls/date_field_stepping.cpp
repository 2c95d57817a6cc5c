#include "controls/date_field_stepping.h"

#include <algorithm>
#include <cctype>

#include "platform/text_format.h"

namespace {

enum class PartPlace { First, Middle, Last };

// The field of the format at the same place as the text's part.
CString FormatField(const CString& strFormat, char chSeparator, PartPlace place) {
    const std::size_t nFirst = strFormat.find(chSeparator);
    if (nFirst == CString::npos)
        return CString();
    switch (place) {
    case PartPlace::First:
        return strFormat.substr(0, nFirst);
    case PartPlace::Middle: {
        const std::size_t nSecond = strFormat.find(chSeparator, nFirst + 1);
        if (nSecond == CString::npos)
            return CString();
        return strFormat.substr(nFirst + 1, nSecond - nFirst - 1);
    }
    case PartPlace::Last:
        return strFormat.substr(strFormat.rfind(chSeparator) + 1);
    }
    return CString();
}

// The leading decimal number of a part, read as atoi would, without overflow.
int LeadingNumber(const CString& strPart) {
    std::size_t i = 0;
    while (i < strPart.size() && std::isspace(static_cast<unsigned char>(strPart[i])))
        ++i;
    bool bNegative = false;
    if (i < strPart.size() && (strPart[i] == '-' || strPart[i] == '+'))
        bNegative = strPart[i++] == '-';
    long nValue = 0;
    while (i < strPart.size() && std::isdigit(static_cast<unsigned char>(strPart[i]))) {
        nValue = std::min(nValue * 10 + (strPart[i] - '0'), 100000000L);
        ++i;
    }
    return static_cast<int>(bNegative ? -nValue : nValue);
}

} // namespace

DateStepResult StepDateField(const CString& strText, int nSelEnd, bool bUp, char chSeparator,
                             const CString& strShortDateFormat) {
    const std::size_t nLen = strText.size();
    const std::size_t s = static_cast<std::size_t>(std::clamp(nSelEnd, 0, static_cast<int>(nLen)));

    // The hosts write year-month-day with hyphens whatever the locale says; such a
    // text is stepped by its own fields instead of as one number.
    char chCut = chSeparator;
    bool bYearMonthDay = false;
    if (strText.find(chSeparator) == CString::npos) {
        for (char c : {'-', '/', '.'}) {
            if (c != chSeparator && strText.find(c) != CString::npos) {
                chCut = c;
                bYearMonthDay = true;
                break;
            }
        }
    }

    std::size_t nEnd = strText.find(chCut, s);
    if (nEnd == CString::npos)
        nEnd = nLen;
    std::size_t nStart = 0;
    if (nEnd > 0) {
        const std::size_t nPrev = strText.rfind(chCut, nEnd - 1);
        if (nPrev != CString::npos)
            nStart = nPrev + 1;
    }
    const bool bBefore = nStart > 0;
    const bool bAfter = nEnd < nLen;
    const PartPlace place = !bAfter ? PartPlace::Last : (bBefore ? PartPlace::Middle : PartPlace::First);

    CString strField;
    if (bYearMonthDay)
        strField = place == PartPlace::First ? "yyyy" : (place == PartPlace::Middle ? "M" : "d");
    else
        strField = FormatField(strShortDateFormat, chSeparator, place);

    const DateFieldSpec spec = GetDateFieldSpec(strField);
    // An empty part counts as 0, so that stepping starts at the field's bounds.
    int nValue = LeadingNumber(strText.substr(nStart, nEnd - nStart));
    nValue += bUp ? 1 : -1;
    if (nValue < spec.nMin)
        nValue = spec.nMax;
    else if (nValue > spec.nMax)
        nValue = spec.nMin;

    const CString strValue =
        spec.nWidth > 0 ? platform::Format("%0*d", spec.nWidth, nValue) : platform::Format("%d", nValue);
    DateStepResult result;
    result.strText = strText.substr(0, nStart) + strValue + strText.substr(nEnd);
    result.nSelStart = static_cast<int>(nStart);
    result.nSelLength = static_cast<int>(strValue.size());
    return result;
}

DtPoint PlaceCalendarPopup(const DtRect& rcCtrl, int nEditLeft, int cx, int cy, const DtRect& rcWork) {
    DtPoint pt{nEditLeft, rcCtrl.bottom};
    if (pt.y + cy > rcWork.bottom)
        pt.y = rcCtrl.top - cy; // above the control
    if (pt.y < rcWork.top) {
        // Fits neither below nor above: as low as the work area lets it stay whole.
        pt.y = std::max(rcWork.top, rcWork.bottom - cy);
    }
    if (pt.x + cx > rcWork.right)
        pt.x = rcWork.right - cx;
    if (pt.x < rcWork.left)
        pt.x = rcWork.left;
    return pt;
}
