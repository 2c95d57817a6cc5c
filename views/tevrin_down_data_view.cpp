/*
 * Runs the download view: five navigation image buttons, a meal-type filter combo box, and a list
 * of the readings in g_dataManager.m_vecDownloaded. OnInitialUpdate places, fills and names the
 * controls on each call, but sets up the list's columns, rows and background once, guarded by
 * m_bListReady; OnFrameClosing saves the column layout once. Activation sends the port-detection
 * message to the frame. The filter rebuilds the list through FilterList, which reuses AddRow for
 * the matching readings.
 */
#include "views/tevrin_down_data_view.h"

#include <QComboBox>
#include <QPainter>

#include <cstdlib>

#include "controls/header_ctrl_ext.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "controls/list_ctrl_model.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/meter_exchange.h"
#include "core/reading_text.h"
#include "platform/ole_date_time.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"
#include "platform/text_format.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/process_dlg.h"
#include "views/view_buttons.h"

namespace {

// One navigation button: its control id, its top edge in the shared column at x 863, and its
// normal and alternate pictures; an alternate of 0 loads none.
struct NavButton {
    int id;
    int y;
    UINT picture;
    UINT alternate;
};

// Index i here is m_pButtons[i]; the constructor's click handlers and the accessible names in
// OnInitialUpdate rely on the same order.
const NavButton kButtons[5] = {
    {CTevrinDownDataView::IDC_HOME, 136, IDP_NAV_HOME, IDP_NAV_HOME_HIGHLIGHTED},
    {CTevrinDownDataView::IDC_DOWNLOAD, 241, IDP_NAV_DOWNLOAD_HIGHLIGHTED, 0},
    {CTevrinDownDataView::IDC_REVIEW, 346, IDP_NAV_REVIEW_DATA, IDP_NAV_REVIEW_DATA_HIGHLIGHTED},
    {CTevrinDownDataView::IDC_MANUAL, 451, IDP_NAV_MANUAL_INPUT, IDP_NAV_MANUAL_INPUT_HIGHLIGHTED},
    {CTevrinDownDataView::IDC_SETUP, 556, IDP_NAV_SET_UP, IDP_NAV_SET_UP_HIGHLIGHTED},
};

constexpr COLORREF kEvenRowBack = 0xC0C0C0;
constexpr COLORREF kHighText = 0x0045FF;
constexpr COLORREF kLowText = 0xFF0000;
constexpr COLORREF kTargetText = 0x228B22;
constexpr COLORREF kDefault = static_cast<COLORREF>(-1);

} // namespace

CTevrinDownDataView::CTevrinDownDataView(QWidget* parent) : CPaneView(IDB_DOWNLOAD_VIEW_BG, parent) {
    // Each button's object name is IDC_ followed by its id, for example IDC_1019 for the home
    // button.
    for (int i = 0; i < 5; ++i) {
        m_pButtons[i] = new CImageButton(this);
        m_pButtons[i]->setObjectName(QStringLiteral("IDC_%1").arg(kButtons[i].id));
    }
    connect(m_pButtons[0], &QAbstractButton::clicked, this, [] { SendFrameCommand(FC_SHOW_MAIN); });
    // The download button sends no frame command directly; OnDownloadButton chooses between
    // cancelling, updating the process dialog and starting.
    connect(m_pButtons[1], &QAbstractButton::clicked, this, [this] { OnDownloadButton(); });
    connect(m_pButtons[2], &QAbstractButton::clicked, this, [] { SendFrameCommand(FC_SHOW_ALL_DATA); });
    connect(m_pButtons[3], &QAbstractButton::clicked, this, [] { SendFrameCommand(FC_MANUAL_INPUT); });
    connect(m_pButtons[4], &QAbstractButton::clicked, this, [] { SendFrameCommand(FC_USER_SETTINGS); });
    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QStringLiteral("IDC_FILTER"));
    // QComboBox::activated fires only on a user's choice, not on setCurrentIndex, so resetting the
    // filter in OnInitialUpdate does not refilter the list.
    connect(m_pFilter, QOverload<int>::of(&QComboBox::activated), this, [this] { OnTypeSelChange(); });
    m_pList = new CListCtrlExt(this);
    m_pList->setObjectName(QStringLiteral("IDC_LIST"));
    m_pList->SetDlgCtrlID(IDC_LIST);
}

CTevrinDownDataView::~CTevrinDownDataView() = default;

// Searches kButtons linearly by id; an id not in the table gives nullptr.
CImageButton* CTevrinDownDataView::Button(int id) const {
    for (int i = 0; i < 5; ++i)
        if (kButtons[i].id == id)
            return m_pButtons[i];
    return nullptr;
}

void CTevrinDownDataView::OnInitialUpdate() {
    std::vector<CImageButton*> buttons;
    for (int i = 0; i < 5; ++i) {
        m_pButtons[i]->LoadNormalImage(kButtons[i].picture, "PNG");
        if (kButtons[i].alternate)
            m_pButtons[i]->LoadAlternateImage(kButtons[i].alternate, "PNG");
        m_pButtons[i]->SetDisabled(FALSE);
        m_pButtons[i]->setGeometry(863, kButtons[i].y, 88, 88);
        m_pButtons[i]->show();
        buttons.push_back(m_pButtons[i]);
    }

    m_pFilter->setGeometry(630, 132, 186, 24);
    // Cleared first because this runs on each initial update; otherwise the seven entries would be
    // added again.
    m_pFilter->clear();
    m_pFilter->setFont(MakePointFont("SYSTEM", 100));
    // The entry order fixes the indexes that MealCodeForFilter maps, with "total" at 0.
    const CString* items[] = {&g_langTotalSet.m_strTotal,          &g_langTotalSet.m_strNotChosen,
                              &g_langTotalSet.m_strBeforeMeal,     &g_langTotalSet.m_strAfterMeal,
                              &g_langTotalSet.m_strAfterExercise,  &g_langTotalSet.m_strAfterMedicine,
                              &g_langTotalSet.m_strControlSolution};
    for (const CString* item : items)
        m_pFilter->addItem(QStr(*item));
    m_pFilter->setCurrentIndex(0);

    if (!m_bListReady) {
        m_bListReady = true;
        m_pList->SetSmallImageSize(1, 32); // 32-pixel rows
        m_pList->setGeometry(50, 182, 776, 495);
        QFont font = MakeFont("SYSTEM", 21, 400);
        m_pList->setFont(font);
        m_pList->GetHeaderCtrl()->setFont(font);
        m_pList->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | LVS_EX_GRIDLINES);
        m_pList->m_bReport = TRUE;
        m_pList->InsertColumn(0, "No.", LVCFMT_CENTER, 60);
        m_pList->InsertColumn(1, g_langTotalSet.m_strDate, LVCFMT_CENTER, 150);
        m_pList->InsertColumn(2, g_langTotalSet.m_strTime, LVCFMT_CENTER, 130);
        m_pList->InsertColumn(3, g_langTotalSet.m_strResults, LVCFMT_CENTER, 120);
        m_pList->InsertColumn(4, g_langTotalSet.m_strBeforeAfterMeal, LVCFMT_CENTER, 180);
        for (int c = 0; c < 5; ++c)
            m_pList->SetColumnSort(c, 4, 1);
        // Rows are written before LoadColumnState restores the saved layout, and column 0 stays
        // visible.
        FillList();
        m_pList->GetHeaderCtrl()->SetColumnHideable(0, FALSE);
        m_pList->LoadColumnState();
        LoadBackground();
        // The background bitmap is loaded once and kept by the painter; the buttons are handed to
        // it again on every call below.
        m_painter.SetBitmap(m_background);
    }
    m_painter.SetButtons(buttons);

    // Accessible names come from the frame command each button stands for, in kButtons order; the
    // download button takes the caption of FC_SHOW_DOWNLOAD.
    const int commands[5] = {FC_SHOW_MAIN, FC_SHOW_DOWNLOAD, FC_SHOW_ALL_DATA, FC_MANUAL_INPUT,
                             FC_USER_SETTINGS};
    for (int i = 0; i < 5; ++i)
        m_pButtons[i]->setAccessibleName(CommandCaption(commands[i]));
    SetControlName(m_pFilter, QStr(g_langTotalSet.m_strBeforeAfterMeal));
    // Named by what it lists, the blood glucose data the download got.
    SetControlName(m_pList, CommandCaption(FC_SHOW_DOWNLOAD));
    // The filter above the list, the list, then the navigation column from the top.
    SetTabOrder({m_pFilter, m_pList, Button(IDC_HOME), Button(IDC_DOWNLOAD), Button(IDC_REVIEW),
                 Button(IDC_MANUAL), Button(IDC_SETUP)});
}

// Painting is left entirely to m_painter's erase routine over the whole widget rectangle.
void CTevrinDownDataView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painter.OnEraseBkgnd(&p, rect());
}

// Showing the download view always begins a download: the port search first.
void CTevrinDownDataView::OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) {
    // Only a switch from another view starts port detection; a view reported as both activated and
    // deactivated does nothing.
    if (activate && activated != deactivated) {
        SendFrameMessage(WM_DETECT_PORTS, DETECT_PORTS_KEY, 0);
        update();
    }
}

void CTevrinDownDataView::OnFrameClosing() {
    // The layout is saved while the list and its header still exist.
    if (m_bListReady && !m_bStateSaved) {
        // Setting the flag first means a second closing notification saves nothing.
        m_bStateSaved = true;
        m_pList->SaveColumnState();
    }
}

void CTevrinDownDataView::AddRow(int row, const ReadingRecord& reading) {
    const UserProfile& profile = g_dataManager.m_profile;
    // Column 0 is the 1-based position among the rows being added, not among all downloaded
    // readings.
    m_pList->InsertItem(row, platform::Format("%d", row + 1));
    const CString& dt = reading.m_strDateTime;
    COleDateTime when;
    // The stored date-time is read as digit fields: four for the year, then two each for month,
    // day, hour and minute, with seconds 0. A string under 12 characters marks the date invalid,
    // and DateText and TimeText receive it that way.
    if (dt.size() >= 12)
        when.SetDateTime(std::atoi(dt.substr(0, 4).c_str()), std::atoi(dt.substr(4, 2).c_str()),
                         std::atoi(dt.substr(6, 2).c_str()), std::atoi(dt.substr(8, 2).c_str()),
                         std::atoi(dt.substr(10, 2).c_str()), 0);
    else
        when.SetStatus(COleDateTime::invalid);
    m_pList->SetItemText(row, 1, DateText(when, profile.m_nDateFormat));
    m_pList->SetItemText(row, 2, TimeText(when, profile.m_b24Hour));
    m_pList->SetItemText(row, 3, StoredGlucoseText(reading.m_strValue, GlucoseUnitOf(profile.m_bMmol)));

    const CString* meal[6] = {&g_langTotalSet.m_strNotChosen,     &g_langTotalSet.m_strBeforeMeal,
                              &g_langTotalSet.m_strAfterMeal,     &g_langTotalSet.m_strAfterMedicine,
                              &g_langTotalSet.m_strAfterExercise, &g_langTotalSet.m_strControlSolution};
    // Codes 0 to 5 index the meal texts; any other code leaves the cell empty.
    int code = reading.m_nMealCode;
    m_pList->SetItemText(row, 4, code >= 0 && code <= 5 ? *meal[code] : CString());

    bool even = row % 2 == 0;
    if (even)
        m_pList->SetItemColor(row, kEvenRowBack, kDefault);
    // The colour test takes the stored value's integer against the profile limits without unit
    // conversion, both bounds inclusive; a non-numeric value reads as 0.
    const int v = std::atoi(reading.m_strValue.c_str());
    COLORREF text = v >= profile.m_nLimit[LIMIT_HIGH]  ? kHighText
                    : v <= profile.m_nLimit[LIMIT_LOW] ? kLowText
                                                       : kTargetText;
    m_pList->SetSubItemColor(row, 3, even ? kEvenRowBack : kDefault, text);
}

int CTevrinDownDataView::FillList() {
    m_pList->DeleteAllItems();
    const std::vector<ReadingRecord>& readings = g_dataManager.m_vecDownloaded;
    // Returns -1 when there is nothing to show, after the list has been emptied, and 1 otherwise.
    if (readings.empty())
        return -1;
    for (std::size_t i = 0; i < readings.size(); ++i)
        AddRow(static_cast<int>(i), readings[i]);
    return 1;
}

// Maps combo entries 1 to 6 to meal codes; 0 and any other index fall to MEAL_NOT_CHOSEN, though
// FilterList never passes 0 here.
int CTevrinDownDataView::MealCodeForFilter(int index) {
    switch (index) {
    case 1:
        return MEAL_NOT_CHOSEN;
    case 2:
        return MEAL_BEFORE;
    case 3:
        return MEAL_AFTER;
    case 4:
        return MEAL_AFTER_EXERCISE;
    case 5:
        return MEAL_AFTER_MEDICINE;
    case 6:
        return MEAL_CONTROL_SOLUTION;
    default:
        return MEAL_NOT_CHOSEN;
    }
}

int CTevrinDownDataView::FilterList(int index) {
    // "Total" shows every reading and returns 1 even when there are none, unlike FillList's -1.
    if (index == 0) {
        FillList();
        return 1;
    }
    int code = MealCodeForFilter(index);
    m_pList->DeleteAllItems();
    const std::vector<ReadingRecord>& readings = g_dataManager.m_vecDownloaded;
    if (readings.empty())
        return -1;
    // Rows are numbered within the filtered list: if only the second and fifth readings match,
    // they show as 1 and 2.
    int row = 0;
    for (const ReadingRecord& r : readings)
        if (r.m_nMealCode == code)
            AddRow(row++, r);
    return 1;
}

void CTevrinDownDataView::OnTypeSelChange() {
    FilterList(m_pFilter->currentIndex());
}

void CTevrinDownDataView::OnDownloadButton() {
    if (g_meterExchange.IsDownloading()) {
        // Cancelling closes the port; bytes that still arrive are dropped.
        g_meterExchange.CancelDownload();
        // QuestionText(5) is then shown modally over the top-level window.
        AfxMessageBox(QuestionText(5), MB_OK, window());
    } else if (g_pProcessDlg && g_pProcessDlg->isVisible()) {
        g_pProcessDlg->SetMessageText(QuestionText(6));
    } else {
        // Otherwise the frame receives FC_SHOW_DOWNLOAD through WM_FRAME_COMMAND, keyed with
        // FRAME_COMMAND_KEY.
        SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    }
}
