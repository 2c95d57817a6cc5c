/*
 * Ties a screen's period combo box, two date pickers with a search button, and a user combo box to
 * the statistics engine. Each period handler writes the period into PeriodState's shared fields,
 * runs g_dataManager.CalcStatistics and calls the screen's refill callback. A user change instead
 * loads that user's data and asks the frame to refresh. The object keeps its own copy of the
 * explicit dates it last computed, so that RecomputeShownPeriod can restore them after other code
 * has written PeriodState. Every control pointer may be null and is checked before it is used.
 */
#include "views/period_selection.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include <utility>

#include "controls/date_time_edit_ctrl.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "platform/ole_date_time.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "views/keyboard_access.h"
#include "views/text_fit.h"

// Worked values: index 1 gives 28, 2 gives 84, 3 gives 168, 4 gives 365, 5 gives 730 and 6 gives
// 1095, one for each of the seven entries FillPeriodCombo adds.
int GetPeriodDays(int nIndex) {
    if (nIndex <= 0)
        return 7;
    if (nIndex <= 3)
        return 14 * nIndex * (nIndex + 1);
    return 365 * nIndex - 1095;
}

namespace {

// Year, month and day joined by hyphens, without leading zeros, as the pickers are given them.
CString DateText(const COleDateTime& date) {
    return platform::Format("%d-%d-%d", date.GetYear(), date.GetMonth(), date.GetDay());
}

COleDateTime Midnight(int year, int month, int day) {
    return COleDateTime(year, month, day, 0, 0, 0);
}

} // namespace

// As a child of the owner, the object is destroyed with it. The connections use this object as
// their context, so they end when it is destroyed.
CPeriodSelection::CPeriodSelection(QWidget* owner, QComboBox* period, CDateTimeEditCtrl* start,
                                   CDateTimeEditCtrl* end, QAbstractButton* search, QComboBox* user,
                                   Options options)
    : QObject(owner), m_pOwner(owner), m_pPeriod(period), m_pStart(start), m_pEnd(end), m_pUser(user),
      m_options(std::move(options)) {
    if (m_pPeriod)
        connect(m_pPeriod, QOverload<int>::of(&QComboBox::activated), this, [this] { OnPeriodChanged(); });
    if (search)
        connect(search, &QAbstractButton::clicked, this, [this] { OnSearch(); });
    if (m_pUser)
        connect(m_pUser, QOverload<int>::of(&QComboBox::activated), this, [this] { OnUserChanged(); });
    NameSelectors(search);
}

// The words beside the selectors are drawn in the background picture.
void CPeriodSelection::NameSelectors(QAbstractButton* search) {
    if (m_pPeriod)
        SetControlName(m_pPeriod, QStr(g_langTotalPrint.m_strTerm));
    if (m_pStart)
        SetControlName(m_pStart, QStr(g_langMessages.m_strNameStartDate));
    if (m_pEnd)
        SetControlName(m_pEnd, QStr(g_langMessages.m_strNameEndDate));
    if (search)
        search->setAccessibleName(QStr(g_langMessages.m_strNameSearch));
    if (m_pUser)
        SetControlName(m_pUser, QStr(g_langSystemEtc.m_strPatient));
}

void CPeriodSelection::FillPeriodCombo() {
    if (!m_pPeriod)
        return;
    // Entry i stands for GetPeriodDays(i) days, so this order must match that function.
    const CString* items[] = {&g_langSystemEtc.m_str1Week,   &g_langSystemEtc.m_str4Weeks,
                              &g_langSystemEtc.m_str12Weeks, &g_langSystemEtc.m_str24Weeks,
                              &g_langSystemEtc.m_str1Year,   &g_langSystemEtc.m_str2Years,
                              &g_langSystemEtc.m_str3Years};
    m_pPeriod->clear();
    QStringList texts;
    for (const CString* item : items) {
        texts << QStr(*item);
        m_pPeriod->addItem(texts.back());
    }
    // The longest entry shows whole: a smaller font where a language's text is long.
    constexpr int kArrowRoom = 24;
    m_pPeriod->setFont(FontToFit(m_pPeriod->font(), texts, m_pPeriod->width() - kArrowRoom));
}

void CPeriodSelection::FillUserCombo() {
    if (!m_pUser)
        return;
    m_pUser->clear();
    int selected = 0;
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        m_pUser->addItem(QStr(ids[i]));
        if (ids[i] == g_strCurrentUser)
            selected = static_cast<int>(i);
    }
    m_pUser->setCurrentIndex(ids.empty() ? -1 : selected);
}

void CPeriodSelection::ResetPickers() {
    // Reads the newest-reading date that PeriodState last stored. It is current only after
    // StoreNewestReadingDate, which is why ResetRange calls that first.
    COleDateTime newest =
        Midnight(PeriodState::m_nNewestYear, PeriodState::m_nNewestMonth, PeriodState::m_nNewestDay);
    if (m_pEnd)
        m_pEnd->SetWindowText(DateText(newest));
    if (m_pStart)
        m_pStart->SetWindowText(DateText(newest - COleDateTimeSpan(28, 0, 0, 0)));
}

void CPeriodSelection::ResetRange() {
    StoreNewestReadingDate();
    ResetPickers();
    if (m_pPeriod)
        m_pPeriod->setCurrentIndex(kDefaultPeriodIndex);
    if (m_options.resetRefillsUsers)
        FillUserCombo();
}

int CPeriodSelection::ComputeDefaultPeriod() {
    // Cleared first: a run without readings leaves the flag as it found it.
    PeriodState::m_bExplicit = 0;
    // Cleared here so that a later RecomputeShownPeriod takes the default branch.
    m_bShownExplicit = false;
    StoreNewestReadingDate();
    return g_dataManager.CalcStatistics();
}

void CPeriodSelection::ShowDefaultPeriod() {
    ComputeDefaultPeriod();
    Refill();
}

void CPeriodSelection::RecomputeShownPeriod() {
    // The dates come from this object's own copy, because a dialog such as Print & Export may have
    // written other dates into PeriodState in the meantime.
    if (m_bShownExplicit)
        ComputeExplicit(m_nFrom[0], m_nFrom[1], m_nFrom[2], m_nTo[0], m_nTo[1], m_nTo[2]);
    else
        ShowDefaultPeriod();
}

void CPeriodSelection::ComputeExplicit(int fromYear, int fromMonth, int fromDay, int toYear, int toMonth,
                                       int toDay) {
    m_nFrom[0] = fromYear, m_nFrom[1] = fromMonth, m_nFrom[2] = fromDay;
    m_nTo[0] = toYear, m_nTo[1] = toMonth, m_nTo[2] = toDay;
    m_bShownExplicit = true;
    PeriodState::m_nFromYear = fromYear;
    PeriodState::m_nFromMonth = fromMonth;
    PeriodState::m_nFromDay = fromDay;
    PeriodState::m_nToYear = toYear;
    PeriodState::m_nToMonth = toMonth;
    PeriodState::m_nToDay = toDay;
    PeriodState::m_bExplicit = 1;
    // A result of 1 keeps the explicit flag set; any other result clears it.
    if (g_dataManager.CalcStatistics() != 1)
        PeriodState::m_bExplicit = 0; // no readings: the flag is not left for a later run
    Refill();
}

void CPeriodSelection::Refill() {
    if (m_options.refill)
        m_options.refill();
}

void CPeriodSelection::ShowBadPeriod(int key) {
    // Two language texts joined; neither is ever used as a format.
    CString text = QuestionText(key) + QuestionText(2);
    // The message box is parented to the owner's top-level window, or to no window when there is
    // no owner.
    AfxMessageBox(text, MB_OK, m_pOwner ? m_pOwner->window() : nullptr);
}

bool CPeriodSelection::OnPeriodChanged() {
    // With no combo box or no selection the index is -1, which GetPeriodDays reads as one week.
    // With "4 weeks" (index 1), the start falls 28 days before the end day.
    int index = m_pPeriod ? m_pPeriod->currentIndex() : -1;
    // The period ends on the newest reading's day (today without readings).
    StoreNewestReadingDate();
    COleDateTime end =
        Midnight(PeriodState::m_nNewestYear, PeriodState::m_nNewestMonth, PeriodState::m_nNewestDay);
    COleDateTime start = end - COleDateTimeSpan(GetPeriodDays(index), 0, 0, 0);
    ComputeExplicit(start.GetYear(), start.GetMonth(), start.GetDay(), end.GetYear(), end.GetMonth(),
                    end.GetDay());
    return true;
}

bool CPeriodSelection::OnSearch() {
    COleDateTime start, end;
    // An empty or unreadable picker is a bad period, as is an end before the start.
    bool readable = m_pStart && m_pEnd && m_pStart->GetTime(start) && m_pEnd->GetTime(end);
    if (!readable || end < start) {
        ShowBadPeriod(1);
        return false;
    }
    // Whole days between the pickers: a start on day 1 and an end on day 10 give 9. With the
    // default limit of 1096, a span of 1097 is refused.
    long days = (end - start).GetDays();
    if (days > m_options.maxDays) {
        ShowBadPeriod(3);
        return false;
    }
    // The engine leaves the start day out: start one day before the start picker.
    COleDateTime to = Midnight(end.GetYear(), end.GetMonth(), end.GetDay());
    // Continuing the example, from is day 10 minus 10 days, the day before the start picker, and
    // to is the end picker's day at midnight.
    COleDateTime from = to - COleDateTimeSpan(days + 1, 0, 0, 0);
    ComputeExplicit(from.GetYear(), from.GetMonth(), from.GetDay(), to.GetYear(), to.GetMonth(), to.GetDay());
    return true;
}

bool CPeriodSelection::OnUserChanged() {
    if (!m_pUser)
        return false;
    int index = m_pUser->currentIndex();
    if (index < 0)
        return false;
    const std::vector<CString>& ids = g_dataManager.m_vecUserIds;
    CString text = CStr(m_pUser->currentText());
    int found = -1;
    // The user is found by the text shown first. The entry index is used when no ID matches, and
    // an index past the ID list changes nothing.
    for (std::size_t i = 0; i < ids.size() && found < 0; ++i)
        if (ids[i] == text)
            found = static_cast<int>(i);
    if (found < 0)
        found = index;
    if (found >= static_cast<int>(ids.size()))
        return false;
    g_strCurrentUser = ids[static_cast<std::size_t>(found)];
    // Cleared so that a later RecomputeShownPeriod shows the new user's default period, not the
    // previous user's dates.
    m_bShownExplicit = false;
    LoadCurrentUserData();
    // The frame refreshes the active screen: selectors reset, default period, refill.
    SendFrameCommand(FC_REFRESH_VIEW);
    return true;
}
