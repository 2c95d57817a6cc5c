/*
 * Shows the program's About box: an icon, the product name in a larger bold font, the version and
 * maker texts, and three buttons. The constructor builds and lays out every widget; OK closes the
 * dialog through accept(). Manual and Web Home run OnManual and OnWebHome, which hand a file or an
 * address to the desktop's default handler and leave the dialog open.
 */
#include "views/about_dlg.h"

#include <QDesktopServices>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app_settings.h"
#include "core/globals.h"
#include "platform/file_io.h"
#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "res/resource_ids.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("info"));
    setObjectName(QStringLiteral("CAboutDlg"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(ResourcePath("ICON", IDI_APP_ICON)));
    auto* name = new QLabel(QStringLiteral("Dayvella"), this);
    // The program's fonts are set in pixels (pointSize() is -1): enlarge the
    // size the font really has.
    QFont big = name->font();
    big.setBold(true);
    // Half as large again, in whole pixels: a 13 px font becomes 13 * 3 / 2 = 19 px, because
    // integer division drops the half.
    big.setPixelSize(QFontInfo(big).pixelSize() * 3 / 2);
    name->setFont(big);
    auto* version = new QLabel(QStringLiteral("Version  1.00.01"), this);
    auto* maker = new QLabel(QStringLiteral("VelmoraSoft, Velmora Glucose Management Applications"), this);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    auto* manual = new QPushButton(QStringLiteral("Manual"), this);
    manual->setObjectName(QStringLiteral("IDC_MANUAL"));
    auto* web = new QPushButton(QStringLiteral("Web Home"), this);
    web->setObjectName(QStringLiteral("IDC_WEB_HOME"));
    // Only OK ends the dialog; the other two buttons open something outside it and return.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(manual, &QPushButton::clicked, this, &CAboutDlg::OnManual);
    connect(web, &QPushButton::clicked, this, &CAboutDlg::OnWebHome);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(version);
    texts->addWidget(maker);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(manual);
    buttons->addWidget(web);
    buttons->addWidget(ok);
    // Giving the dialog as parent installs this layout on it, so the two nested rows become the
    // dialog's whole content.
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
}

void CAboutDlg::OnManual() {
    // A missing guide or PDF reader gives no message.
    CString path = g_strProgramDataDir + "/" + USER_GUIDE_FILE;
    // The file is handed to the desktop only when it can be read, so a guide that is not installed
    // opens nothing.
    if (platform::CanReadFile(path))
        QDesktopServices::openUrl(QUrl::fromLocalFile(QStr(path)));
}

void CAboutDlg::OnWebHome() {
    CString address = GetWebHomeAddress();
    // An empty address opens nothing; StrictMode makes the parse refuse malformed text rather than
    // repair it.
    if (!address.empty())
        QDesktopServices::openUrl(QUrl(QStr(address), QUrl::StrictMode));
}
