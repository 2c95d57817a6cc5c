#include "views/tevrin_graph_view.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <vector>

#include "charts/chart_ctrl.h"
#include "controls/date_time_edit_ctrl.h"
#include "controls/image_button.h"
#include "core/frame_messages.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/period_selection.h"
#include "views/print_export_dlg.h"
#include "views/view_buttons.h"

namespace {

// The eleven buttons in the order of the layout; the picture pairs and commands
// are the same on every graph screen.
struct ButtonSpec {
    int x, y, w, h;
    unsigned picture, alternate;
    int command; // 0: a button of this screen
    bool background;
};
constexpr int kFirstTab = 5; // the all-data tab; the graph tabs follow it
const ButtonSpec kButtons[] = {
    {863, 136, 88, 88, IDP_NAV_HOME, IDP_NAV_HOME_HIGHLIGHTED, FC_SHOW_MAIN, true},
    {863, 241, 88, 88, IDP_NAV_DOWNLOAD, 0, FC_SHOW_DOWNLOAD, true},
    {863, 346, 88, 88, IDP_NAV_REVIEW_DATA_HIGHLIGHTED, 0, FC_SHOW_ALL_DATA, true},
    {863, 451, 88, 88, IDP_NAV_MANUAL_INPUT, IDP_NAV_MANUAL_INPUT_HIGHLIGHTED, FC_MANUAL_INPUT, true},
    {863, 556, 88, 88, IDP_NAV_SET_UP, IDP_NAV_SET_UP_HIGHLIGHTED, FC_USER_SETTINGS, true},
    // The all-data tab and the search button take the background at their first paint.
    {249, 55, 105, 35, IDP_TAB_ALL_DATA, IDP_TAB_ALL_DATA_HIGHLIGHTED, FC_SHOW_ALL_DATA, false},
    {359, 55, 105, 35, IDP_TAB_SUMMARY, IDP_TAB_SUMMARY_HIGHLIGHTED, FC_SHOW_SUMMARY, true},
    {469, 55, 105, 35, IDP_TAB_BY_DATE, IDP_TAB_BY_DATE_HIGHLIGHTED, FC_SHOW_GRAPH_BY_DATE, true},
    {579, 55, 105, 35, IDP_TAB_BY_TIME, IDP_TAB_BY_TIME_HIGHLIGHTED, FC_SHOW_GRAPH_BY_TIME, true},
    {689, 55, 152, 35, IDP_TAB_BY_MEALTIME, IDP_TAB_BY_MEALTIME_HIGHLIGHTED, FC_SHOW_GRAPH_BY_MEALTIME, true},
    {554, 125, 40, 30, IDP_BTN_SEARCH, 0, 0, false},
    {604, 125, 40, 30, IDP_BTN_PRINT, 0, 0, true},
};
constexpr int kSpecCount = sizeof kButtons / sizeof kButtons[0];

} // namespace

CTevrinGraphView::CTevrinGraphView(const Layout& layout, QWidget* parent)
    : CPaneView(layout.background, parent), m_layout(layout) {
    // Eleven of the twelve places hold a button; this screen's own tab is a picture.
    int made = 0;
    const int ids[kSpecCount] = {layout.startPage,    layout.download, layout.allData, layout.manualInput,
                                 layout.userSettings, layout.tabs[0],  layout.tabs[1], layout.tabs[2],
                                 layout.tabs[3],      layout.tabs[4],  IDC_SEARCH,     IDC_PRINT};
    for (int i = 0; i < kSpecCount; ++i) {
        if (i == kFirstTab + layout.ownTab)
            continue;
        CImageButton* b = new CImageButton(this);
        b->setObjectName(QStringLiteral("IDC_%1").arg(ids[i]));
        b->setProperty("spec", i);
        if (int command = kButtons[i].command)
            ConnectFrameCommand(b, command);
        m_pButtons[made++] = b;
    }
    connect(Button(IDC_PRINT), &QAbstractButton::clicked, this, [this] { OnPrint(); });
    m_pOwnTab = new CTabPicture(this, kButtons[kFirstTab + layout.ownTab].command);
    m_pOwnTab->setObjectName(QStringLiteral("IDC_%1").arg(layout.ownTabStatic));
    m_pPeriod = new QComboBox(this);
    m_pPeriod->setObjectName(QStringLiteral("IDC_PERIOD"));
    m_pUser = new QComboBox(this);
    m_pUser->setObjectName(QStringLiteral("IDC_USER"));
    m_pStart = new CDateTimeEditCtrl(this, layout.startPicker);
    m_pStart->setObjectName(QStringLiteral("IDC_%1").arg(layout.startPicker));
    m_pEnd = new CDateTimeEditCtrl(this, layout.endPicker);
    m_pEnd->setObjectName(QStringLiteral("IDC_%1").arg(layout.endPicker));
    m_pChart = new CChartCtrl(this);
    m_pChart->setObjectName(QStringLiteral("IDC_%1").arg(layout.chart));

    CPeriodSelection::Options options;
    options.refill = [this] { ShowChart(); };
    // The chart's own first step refills the user combo.
    options.resetRefillsUsers = false;
    m_pSelection =
        new CPeriodSelection(this, m_pPeriod, m_pStart, m_pEnd, Button(IDC_SEARCH), m_pUser, options);
}

CTevrinGraphView::~CTevrinGraphView() = default;

CImageButton* CTevrinGraphView::Button(int id) const {
    const QString name = QStringLiteral("IDC_%1").arg(id);
    for (CImageButton* b : m_pButtons)
        if (b->objectName() == name)
            return b;
    return nullptr;
}

QFont CTevrinGraphView::ComboFont() const {
    return MakePointFont("SYSTEM", 100);
}

// The combo font, a little smaller where the longest entry of this language would
// not show whole in the combo's fixed width.
void CTevrinGraphView::SetComboFont(QComboBox* combo) const {
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.rect = QRect(QPoint(0, 0), combo->size());
    const int room = combo->style()
                         ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo)
                         .width();
    QFont font = ComboFont();
    for (double points = font.pointSizeF(); points > 6; points -= 0.5) {
        font.setPointSizeF(points);
        const QFontMetrics fm(font);
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.horizontalAdvance(combo->itemText(i)));
        if (widest + 4 <= room)
            break;
    }
    combo->setFont(font);
}

void CTevrinGraphView::OnInitialUpdate() {
    std::vector<CImageButton*> background;
    for (CImageButton* b : m_pButtons) {
        const ButtonSpec& spec = kButtons[b->property("spec").toInt()];
        b->LoadNormalImage(spec.picture, "PNG");
        if (spec.alternate)
            b->LoadAlternateImage(spec.alternate, "PNG");
        b->SetDisabled(FALSE);
        const int x = b == Button(IDC_PRINT) ? m_layout.printX : spec.x;
        b->setGeometry(x, spec.y, spec.w, spec.h);
        b->show();
        if (spec.background)
            background.push_back(b);
    }
    const ButtonSpec& own = kButtons[kFirstTab + m_layout.ownTab];
    m_pOwnTab->setPixmap(QPixmap(ResourcePath("BITMAP", m_layout.ownTabBitmap)));
    m_pOwnTab->setGeometry(own.x, own.y, own.w, own.h);
    m_pStart->setGeometry(326, 125, 96, 30);
    m_pEnd->setGeometry(448, 125, 96, 30);
    m_pUser->setGeometry(100, 65, 128, 24);
    m_pPeriod->setGeometry(222, 130, 90, 30);
    m_pSelection->FillPeriodCombo();
    m_pChart->setGeometry(50, 182, 776, 495);
    m_pChart->Model().AddSetting("chart", 0);
    SetComboFont(m_pPeriod);
    m_pUser->setFont(ComboFont());
    LoadBackground();
    m_painter.SetBitmap(m_background);
    m_painter.SetButtons(background);

    for (CImageButton* b : m_pButtons)
        if (int command = kButtons[b->property("spec").toInt()].command)
            b->setAccessibleName(CommandCaption(command));
    Button(IDC_PRINT)->setAccessibleName(QStr(g_langMessages.m_strNamePrint));
    m_pOwnTab->setAccessibleName(CommandCaption(own.command));
    // A click on the background may give the view the focus for a moment.
    setAccessibleName(CommandCaption(own.command));
    SetTabOrder(TabOrder());
}

// From Home, where the screen puts the focus, in the order the screen is read:
// the navigation column, the row of the user box and the tabs, the period's
// row. The own tab's picture stands in its place, for Tab to go on from when a
// keyboard user arrives on it.
std::vector<QWidget*> CTevrinGraphView::TabOrder() const {
    const auto tabs = std::begin(m_pButtons) + kFirstTab;
    std::vector<QWidget*> order(std::begin(m_pButtons), tabs);
    order.push_back(m_pUser);
    order.insert(order.end(), tabs, std::end(m_pButtons) - 2);
    order.insert(order.begin() + kFirstTab + 1 + m_layout.ownTab, m_pOwnTab);
    order.insert(order.end(), {m_pPeriod, m_pStart, m_pEnd, Button(IDC_SEARCH), Button(IDC_PRINT)});
    return order;
}

void CTevrinGraphView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painter.OnEraseBkgnd(&p, rect());
}

void CTevrinGraphView::OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) {
    if (!activate || activated == deactivated)
        return;
    ResetSelectors();
    m_pSelection->ResetRange();
    m_pSelection->ShowDefaultPeriod();
    update();
}

// Unlike an activation, the pickers keep what they show.
void CTevrinGraphView::Refresh() {
    m_pPeriod->setCurrentIndex(CPeriodSelection::kDefaultPeriodIndex);
    ResetSelectors();
    m_pSelection->ShowDefaultPeriod();
}

void CTevrinGraphView::RefillUserCombo() {
    m_pSelection->FillUserCombo();
}

void CTevrinGraphView::ShowChart() {
    DrawChart();
    m_pChart->Redraw();
}

void CTevrinGraphView::OnPrint() {
    CPrintExportDlg::RunFor(this, m_pSelection);
}
