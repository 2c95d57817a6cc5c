/*
 * Builds a fixed-size About dialog in code: the application icon beside a column of two labels,
 * and below it a right-aligned default OK button that accepts the dialog.
 */
#include "registrar/kestrix_about_dlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/platform_qt.h"
#include "res/res_init.h"
#include "res/resource_ids.h"

CKestrixAboutDlg::CKestrixAboutDlg(QWidget* parent) : QDialog(parent) {
    // Object names let the dialog and its widgets be found with findChild, the OK button as
    // "IDOK".
    setObjectName(QStringLiteral("CKestrixAboutDlg"));
    setWindowTitle(QStringLiteral("About Kestrix"));

    auto* icon = new QLabel(this);
    icon->setPixmap(QPixmap(ResourcePath("ICON", IDI_APP_ICON)));
    auto* version = new QLabel(QStringLiteral("Kestrix Version 1.0"), this);
    version->setObjectName(QStringLiteral("version"));
    auto* notice = new QLabel(QStringLiteral("Copyright (C) 2011 VelmoraSoft"), this);
    notice->setObjectName(QStringLiteral("notice"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(notice);
    texts->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(texts, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // The size is fixed at the layout's size hint, widened to at least 300 units if narrower.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
    setWindowFlags(kFixedDialogFlags);
}
