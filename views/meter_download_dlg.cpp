/*
 * Builds a fixed-size dialog with a port list, a meter-model list and three image buttons over a
 * background bitmap. The port list is filled from g_comPortList and preselects g_strDetectedPort.
 * Port Search starts a detection in g_dataManager, whose result comes back through OnRefreshPorts
 * and refills the list. Get Data, from its button or from Enter, turns the chosen port name into a
 * device name and line settings in g_serialPort, then accepts; Cancel only rejects.
 */
#include "views/meter_download_dlg.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

#include <cstdlib>

#include "controls/image_button.h"
#include "core/com_port_list.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/serial_port.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"
#include "views/keyboard_access.h"
#include "views/screen_fit.h"

// The strings are added unchanged in this order, so a model's index in the model list is its index
// here.
const char* const CMeterDownloadDlg::kMeterModels[12] = {
    "Ralvex",
    "Ralvex Lite",
    "Ralvex eco",
    "Pellura",
    "Brimmet",
    "Sandrel",
    "Myrrow Auto-coding ",
    "Tolvane Autocoding & Premium",
    "Vessic",
    "Tolvane plus",
    "ZANDRIVE",
    "Nimbrel Auto-coding ",
};

// The children exist and the buttons are connected before OnInitDialog places, fills and names
// them.
CMeterDownloadDlg::CMeterDownloadDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CMeterDownloadDlg"));
    setWindowFlags(kFixedDialogFlags | Qt::WindowStaysOnTopHint);
    m_pPorts = new QComboBox(this);
    m_pPorts->setObjectName(QStringLiteral("IDC_PORT_COMBO"));
    m_pModels = new QComboBox(this);
    m_pModels->setObjectName(QStringLiteral("IDC_MODEL_COMBO"));
    m_pSearch = new CImageButton(this);
    m_pSearch->setObjectName(QStringLiteral("IDC_PORT_SEARCH"));
    m_pCancel = new CImageButton(this);
    m_pCancel->setObjectName(QStringLiteral("IDC_CANCEL"));
    m_pGetData = new CImageButton(this);
    m_pGetData->setObjectName(QStringLiteral("IDC_GET_DATA"));
    connect(m_pSearch, &QAbstractButton::clicked, this, &CMeterDownloadDlg::OnPortSearch);
    connect(m_pCancel, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_pGetData, &QAbstractButton::clicked, this, &CMeterDownloadDlg::OnOK);
    OnInitDialog();
}

void CMeterDownloadDlg::OnInitDialog() {
    setFixedSize(ClientSizeOfWindow(400, 220));
    // On a screen smaller than the dialog its content scrolls.
    CScreenFit::Watch(this,
                      [this](QPainter& p, const QRect& client) { m_background.OnEraseBkgnd(&p, client); });
    // Centred in the primary screen's available area: for an area 1920 wide at x 0 and a dialog
    // 400 wide, x becomes 760.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect area = screen->availableGeometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    // All three buttons sit in one row at y 137: Get Data on the left, then Cancel, then Port
    // Search.
    struct Placement {
        CImageButton* button;
        UINT image;
        QRect rect;
    } buttons[] = {{m_pSearch, IDP_BTN_PORT_SEARCH, QRect(272, 137, 105, 30)},
                   {m_pCancel, IDP_BTN_CANCEL, QRect(160, 137, 105, 30)},
                   {m_pGetData, IDP_BTN_GET_DATA, QRect(23, 137, 130, 30)}};
    for (const Placement& b : buttons) {
        b.button->LoadNormalImage(b.image, "PNG");
        b.button->SetDisabled(FALSE);
        b.button->setGeometry(b.rect);
    }
    m_pPorts->setGeometry(183, 44, 194, 24);
    FillPortList();
    m_pModels->setGeometry(183, 88, 194, 24);
    for (const char* model : kMeterModels)
        m_pModels->addItem(QString::fromUtf8(model));
    m_pModels->setCurrentIndex(0);
    m_background.LoadBitmap(IDB_DOWNLOAD_DIALOG_BG);
    m_background.SetButtons({m_pSearch, m_pCancel, m_pGetData});
    setWindowTitle(QStr(g_langSystemEtc.m_strGetBloodGlucoseData));
    m_pGetData->setAccessibleName(QStr(g_langSystemEtc.m_strGetBloodGlucoseData));
    m_pCancel->setAccessibleName(QStr(g_langMessages.m_strNameCancel));
    m_pSearch->setAccessibleName(QStr(g_langMessages.m_strNameFindPort));
    SetControlName(m_pPorts, QStr(g_langMessages.m_strNamePort));
    SetControlName(m_pModels, QStr(g_langMessages.m_strNameModel));
    SetTabOrder({m_pPorts, m_pModels, m_pGetData, m_pCancel, m_pSearch});
    update();
}

// Enter gets the data, as the dialog's OK; a focused button takes Enter itself.
void CMeterDownloadDlg::keyPressEvent(QKeyEvent* event) {
    if (CImageButton::IsEnterKey(event)) {
        OnOK();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Maps the three button IDs to their buttons; the combo box IDs and any other value give nullptr.
CImageButton* CMeterDownloadDlg::Button(int id) const {
    switch (id) {
    case IDC_PORT_SEARCH:
        return m_pSearch;
    case IDC_CANCEL:
        return m_pCancel;
    case IDC_GET_DATA:
        return m_pGetData;
    default:
        return nullptr;
    }
}

// Each entry is "COM" followed by a listed port's number, in list order. The first entry equal to
// g_strDetectedPort is selected, else entry 0. With no ports nothing is selected, so currentText
// is empty.
void CMeterDownloadDlg::FillPortList() {
    m_pPorts->clear();
    int selection = -1;
    for (const ComPortEntry& e : g_comPortList.m_vecPorts) {
        CString text = "COM" + e.m_strNumber;
        if (selection < 0 && text == g_strDetectedPort)
            selection = m_pPorts->count();
        m_pPorts->addItem(QStr(text));
    }
    if (m_pPorts->count() > 0)
        m_pPorts->setCurrentIndex(selection >= 0 ? selection : 0);
}

void CMeterDownloadDlg::OnPortSearch() {
    g_bPortFound = 0;
    // Ends with frame command 10, which refills this dialog's list.
    g_dataManager.DetectPorts();
}

// Only a wParam of 100 refills the list; every other value is ignored.
void CMeterDownloadDlg::OnRefreshPorts(WPARAM wParam, LPARAM) {
    if (wParam == 100)
        FillPortList();
}

int CMeterDownloadDlg::PortNumber(const CString& portName) {
    // The digit count comes from the name's length alone: 4 characters give 1 digit, 5 give 2, any
    // other length 3, so "COM123" gives 123. An empty name gives 0.
    std::size_t digits = portName.size() == 4 ? 1 : portName.size() == 5 ? 2 : 3;
    if (portName.size() < digits)
        return 0;
    return std::atoi(portName.substr(portName.size() - digits).c_str());
}

void CMeterDownloadDlg::OnOK() {
    CString port = CStr(m_pPorts->currentText());
    // An empty port list gives empty text, so COM3 is used: PortNumber gives 3 and the device is
    // g_portDeviceNames[2].
    if (port.empty())
        port = "COM3";
    g_strSelectedPort = port;
    int number = PortNumber(port);
    // A number outside the device table names no device, so the port cannot open
    // and the frame reports it.
    g_serialPort.m_strDevice = number >= 1 && number <= 100 ? g_portDeviceNames[number - 1] : CString();
    // The line settings are the same whatever port or model was chosen.
    g_serialPort.m_dwBaudRate = 4800;
    g_serialPort.m_nByteSize = 8;
    g_serialPort.m_nParity = 0;
    g_serialPort.m_nStopBits = 0;
    accept();
}

CMeterDownloadDlg* CMeterDownloadDlg::FindOpen() {
    // Only a visible top-level dialog whose title equals the current language text counts; the
    // first one found is returned.
    QString title = QStr(g_langSystemEtc.m_strGetBloodGlucoseData);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CMeterDownloadDlg*>(w))
            if (dlg->isVisible() && dlg->windowTitle() == title)
                return dlg;
    return nullptr;
}

void CMeterDownloadDlg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_background.OnEraseBkgnd(&p, rect());
}
