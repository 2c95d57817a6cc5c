/*
 * Builds the start page. Four navigation buttons each send their frame command when clicked, and a
 * logo label opens the About box through an event filter on a left-button release. OnInitialUpdate
 * loads the question texts for the current language, the background and the pictures, then places
 * the buttons and hands them to the background painter, which paints under them in paintEvent.
 * Each activation reads the installation key from the registry. When its InstSW value is "1", it
 * sets the first-run mark and asks the frame to open the user settings.
 */
#include "views/tevrin_main_view.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include "controls/image_button.h"
#include "core/app_settings.h"
#include "core/data_manager.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/qt/message_box.h"
#include "platform/registry.h"
#include "platform/text_format.h"
#include "res/res_init.h"
#include "res/resource_ids.h"
#include "views/about_dlg.h"
#include "views/keyboard_access.h"
#include "views/view_buttons.h"

namespace {

struct NavButton {
    int id;
    int y;
    UINT picture;
    int command;
};

// Each entry ties a control id to its row in the column (y), its picture and the command its click
// sends; Button searches these ids in order, so a duplicate id would only ever find the first.
const NavButton kButtons[4] = {
    {CTevrinMainView::IDC_DOWNLOAD, 241, IDP_NAV_DOWNLOAD, FC_SHOW_DOWNLOAD},
    {CTevrinMainView::IDC_REVIEW, 346, IDP_NAV_REVIEW_DATA, FC_SHOW_ALL_DATA},
    {CTevrinMainView::IDC_MANUAL, 451, IDP_NAV_MANUAL_INPUT, FC_MANUAL_INPUT},
    {CTevrinMainView::IDC_SETUP, 556, IDP_NAV_SET_UP, FC_USER_SETTINGS},
};

} // namespace

CTevrinMainView::CTevrinMainView(QWidget* parent) : CPaneView(IDB_START_PAGE_BG, parent) {
    for (int i = 0; i < 4; ++i) {
        m_pButtons[i] = new CImageButton(this);
        m_pButtons[i]->setObjectName(QStringLiteral("IDC_%1").arg(kButtons[i].id));
        // The lambda captures the index, not the button, and reads the command from the static
        // table on every click.
        connect(m_pButtons[i], &QAbstractButton::clicked, this,
                [i] { SendFrameCommand(kButtons[i].command); });
    }
    m_pHome = new QLabel(this);
    m_pHome->setObjectName(QStringLiteral("IDC_HOME_PICTURE"));
    m_pLogo = new QLabel(this);
    m_pLogo->setObjectName(QStringLiteral("IDC_LOGO"));
    m_pLogo->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so the view watches the logo's events and eventFilter turns
    // a left release into OnLogoClicked.
    m_pLogo->installEventFilter(this);
}

CImageButton* CTevrinMainView::Button(int id) const {
    for (int i = 0; i < 4; ++i)
        if (kButtons[i].id == id)
            return m_pButtons[i];
    return nullptr;
}

void CTevrinMainView::OnInitialUpdate() {
    g_dataManager.LoadQuestionTexts(g_nCurrentLang);
    LoadBackground();
    m_painter.SetBitmap(m_background);
    m_painter.SetFillColor(palette().color(QPalette::Button));
    m_pHome->setPixmap(QPixmap::fromImage(QvPicture("BITMAP", IDB_HOME_HIGHLIGHTED)));
    m_pHome->setGeometry(863, 136, 88, 88);
    m_pHome->setAccessibleName(CommandCaption(FC_SHOW_MAIN));
    m_pLogo->setPixmap(QPixmap::fromImage(QvPicture("BITMAP", IDB_LOGO)));
    m_pLogo->setGeometry(128, 136, 100, 40);
    std::vector<CImageButton*> buttons;
    for (int i = 0; i < 4; ++i) {
        m_pButtons[i]->LoadNormalImage(kButtons[i].picture, "PNG");
        m_pButtons[i]->SetDisabled(FALSE);
        m_pButtons[i]->setAccessibleName(CommandCaption(kButtons[i].command));
        m_pButtons[i]->setGeometry(863, kButtons[i].y, 88, 88);
        m_pButtons[i]->show();
        buttons.push_back(m_pButtons[i]);
    }
    m_painter.SetButtons(buttons);
    // Tab walks only the four buttons, in table order from download to setup; the home picture and
    // the logo take no stop.
    SetTabOrder({buttons.begin(), buttons.end()});
}

void CTevrinMainView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_painter.OnEraseBkgnd(&p, rect());
}

bool CTevrinMainView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pLogo && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        OnLogoClicked();
        // Returning true consumes the release, so the label itself never sees it.
        return true;
    }
    return CPaneView::eventFilter(watched, event);
}

void CTevrinMainView::OnLogoClicked() {
    CAboutDlg dlg(window());
    dlg.exec();
}

// The first-run check: while the user's installation key says InstSW = "1",
// every activation opens the user settings.
void CTevrinMainView::OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) {
    // Not while the program closes: the frame shows the start page on its way out.
    if (!activate || activated == deactivated || !g_bAppAlive)
        return;
    using namespace platform;
    HKEY key = nullptr;
    LONG rc = RegOpenKeyEx(HKEY_CURRENT_USER, INSTALL_REGISTRY_KEY, 0, KEY_READ, &key);
    if (rc != ERROR_SUCCESS) {
        // A failed open reports the error code and skips the first-run check for this activation.
        AfxMessageBox(FillText(g_langMessages.m_strRegisterOpenError, Format("%ld", static_cast<long>(rc))),
                      MB_OK, window());
        return;
    }
    char value[100] = {};
    // One byte less than the buffer is offered, so the zeroed last byte keeps the text terminated
    // even when the value fills all it may.
    DWORD size = sizeof value - 1;
    DWORD type = 0;
    if (RegQueryValueEx(key, "InstSW", nullptr, &type, reinterpret_cast<BYTE*>(value), &size) !=
        ERROR_SUCCESS) {
        AfxMessageBox(g_langMessages.m_strRegisterReadError, MB_OK, window());
        RegCloseKey(key);
        return;
    }
    RegCloseKey(key);
    // Any value but exactly "1" leaves g_bFirstRun as it was and opens nothing.
    if (CString(value) == "1") {
        g_bFirstRun = 1;
        SendFrameMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_USER_SETTINGS);
    }
}
