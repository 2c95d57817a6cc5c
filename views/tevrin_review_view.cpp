/*
 * Provides the common frame for the daily table and the summary. The constructor makes the
 * thirteen buttons from the layout and wires export, mail and print. A subclass then calls
 * MakeControls to create the tab picture, selectors, pickers, list and the period selection that
 * drives them. OnInitialUpdate places the buttons and sets the accessible names and the Tab order
 * on every call, but only the first call sizes the combos, fills the period combo, runs SetUpOnce
 * and loads the background. Activation reloads the language texts and goes back to the default
 * period, and closing the frame saves the list's column state at most once.
 */
#include "views/tevrin_review_view.h"

#include <QComboBox>
#include <QFont>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <vector>

#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "views/csv_report.h"
#include "views/keyboard_access.h"
#include "views/mail_report.h"
#include "views/print_export_dlg.h"
#include "views/view_buttons.h"

CTevrinReviewView::CTevrinReviewView(unsigned backgroundId, const Layout& layout, QWidget* parent)
    : CPaneView(backgroundId, parent), m_layout(layout) {
    MakeViewButtons(this, m_layout.buttons, kButtonCount, m_pButtons);
    connect(Button(m_layout.exportId), &QAbstractButton::clicked, this, [this] { OnExportCsv(); });
    connect(Button(m_layout.mailId), &QAbstractButton::clicked, this, [this] { OnMailReport(); });
    connect(Button(m_layout.printId), &QAbstractButton::clicked, this, [this] { OnPrint(); });
}

CTevrinReviewView::~CTevrinReviewView() = default;

void CTevrinReviewView::MakeControls(const CPeriodSelection::Options& options) {
    m_pTabPicture = new CTabPicture(this, m_layout.ownCommand);
    // The picture's object name comes from the layout, while the other controls share fixed names
    // across screens.
    m_pTabPicture->setObjectName(QString::fromLatin1(m_layout.tabPictureName));
    m_pPeriod = new QComboBox(this);
    m_pPeriod->setObjectName(QStringLiteral("IDC_PERIOD"));
    m_pUser = new QComboBox(this);
    m_pUser->setObjectName(QStringLiteral("IDC_USER"));
    m_pStart = new CDateTimeEditCtrl(this, m_layout.startId);
    m_pStart->setObjectName(QStringLiteral("IDC_START"));
    m_pEnd = new CDateTimeEditCtrl(this, m_layout.endId);
    m_pEnd->setObjectName(QStringLiteral("IDC_END"));
    m_pList = new CListCtrlExt(this);
    m_pList->setObjectName(QStringLiteral("IDC_LIST"));
    // The list carries the layout's control id as well as its object name.
    m_pList->SetDlgCtrlID(m_layout.listId);
    m_pSelection =
        new CPeriodSelection(this, m_pPeriod, m_pStart, m_pEnd, Button(m_layout.searchId), m_pUser, options);
}

CImageButton* CTevrinReviewView::Button(int id) const {
    return FindViewButton(id, m_layout.buttons, kButtonCount, m_pButtons);
}

void CTevrinReviewView::OnInitialUpdate() {
    const std::vector<CImageButton*> background =
        PlaceViewButtons(m_layout.buttons, kButtonCount, m_pButtons);
    m_pTabPicture->setPixmap(QPixmap(ResourcePath("BITMAP", m_layout.tabPicture)));
    m_pTabPicture->setGeometry(m_layout.tabPicturePlace);
    m_pList->setGeometry(m_layout.listPlace);
    m_pStart->setGeometry(326, 125, 96, 30);
    m_pEnd->setGeometry(448, 125, 96, 30);
    m_painter.SetButtons(background);

    m_pTabPicture->setAccessibleName(CommandCaption(m_layout.ownCommand));
    Button(m_layout.exportId)->setAccessibleName(QStr(g_langManager.m_strFileExport));
    Button(m_layout.mailId)->setAccessibleName(QStr(g_langManager.m_strSendToEmail));
    Button(m_layout.printId)->setAccessibleName(QStr(g_langMessages.m_strNamePrint));
    SetControlName(m_pList, ListName());
    // From Home, where the screen puts the focus, in the order the screen is
    // read: the navigation column, the row of the user box and the tabs, the
    // period's row, the list. The own tab's picture stands in its place, for
    // Tab to go on from when a keyboard user arrives on it.
    std::vector<QWidget*> order;
    for (int id : m_layout.navigation)
        order.push_back(Button(id));
    order.push_back(m_pUser);
    for (int id : m_layout.tabs)
        order.push_back(id == kOwnTab ? static_cast<QWidget*>(m_pTabPicture) : Button(id));
    order.insert(order.end(), {m_pPeriod, m_pStart, m_pEnd});
    for (int id : m_layout.periodButtons)
        order.push_back(Button(id));
    order.push_back(m_pList);
    SetTabOrder(order);

    // Everything above repeats on each call; what follows runs once, so a later initial update
    // neither refills the period combo nor runs SetUpOnce again.
    if (m_bListReady)
        return;
    m_bListReady = true;

    m_pPeriod->setGeometry(m_layout.periodPlace);
    m_pUser->setGeometry(100, 65, 128, 24);
    const QFont comboFont = MakePointFont("SYSTEM", 100);
    m_pPeriod->setFont(comboFont);
    m_pUser->setFont(comboFont);
    m_pSelection->FillPeriodCombo();
    SetUpOnce();
    // The background is loaded only after the subclass has set up its own controls.
    LoadBackground();
    m_painter.SetBitmap(m_background);
}

void CTevrinReviewView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painter.OnEraseBkgnd(&p, rect());
}

void CTevrinReviewView::OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) {
    if (!activate || activated == deactivated)
        return;
    LoadTexts();
    // The texts are loaded before the period is shown, so the refilled list uses the current
    // language.
    Refresh();
    update();
}

void CTevrinReviewView::Refresh() {
    ResetRange();
    // The range is reset before the default period is shown, so that period is computed from the
    // defaults.
    m_pSelection->ShowDefaultPeriod();
}

void CTevrinReviewView::ResetRange() {
    m_pSelection->ResetRange();
}

void CTevrinReviewView::RecomputePeriod() {
    m_pSelection->RecomputeShownPeriod();
}

void CTevrinReviewView::OnFrameClosing() {
    // The layout is saved while the list and its header still exist.
    if (m_bListReady && !m_bStateSaved) {
        m_bStateSaved = true;
        m_pList->SaveColumnState();
    }
}

void CTevrinReviewView::OnExportCsv() {
    // The report goes out with the top-level window as the parent of whatever it shows.
    ExportCsvReport(window());
}

void CTevrinReviewView::OnMailReport() {
    SendMailReport(window());
}

void CTevrinReviewView::OnPrint() {
    CPrintExportDlg::RunFor(this, m_pSelection);
}
