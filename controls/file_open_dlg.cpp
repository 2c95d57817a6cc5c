/*
 * Hosts one CFileBrowserPanel beside OK and Cancel buttons and turns the panel's accept request,
 * or the OK button, into a result. The panel is built on the first show, after the filter is set.
 * OnOK then reads the panel's chosen file and folder into m_strFileName and g_strLastFolder.
 */
#include "controls/file_open_dlg.h"

#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <algorithm>

#include "controls/file_browser_panel.h"
#include "controls/file_listing.h"
#include "core/globals.h"

CFileOpenDlg::CFileOpenDlg(QWidget* parent)
    : QDialog(parent), m_pPanel(nullptr), m_pOk(new QPushButton(QStringLiteral("OK"), this)),
      m_pCancel(new QPushButton(QStringLiteral("Cencel"), this)) {
    setWindowTitle(QStringLiteral("File Open"));
    resize(560, 380);
    m_pOk->setDefault(true);
    connect(m_pOk, &QPushButton::clicked, this, &CFileOpenDlg::OnOK);
    // Cancel changes neither the file name nor the folder.
    connect(m_pCancel, &QPushButton::clicked, this, &QDialog::reject);
}

CFileOpenDlg::~CFileOpenDlg() = default;

void CFileOpenDlg::OnInitDialog() {
    // Showing the dialog again keeps the same panel and its listing.
    if (m_pPanel != nullptr)
        return;
    m_pPanel = new CFileBrowserPanel(this);
    m_pPanel->SetOwner(this);
    m_pPanel->SetFilter(m_strFilter);
    connect(m_pPanel, &CFileBrowserPanel::fileOpenAccept, this, &CFileOpenDlg::OnAccept);
    m_pPanel->OnInitDialog();
    // Without a folder to start in the panel keeps its own start, and no
    // "not found" message is shown for the empty text.
    if (!g_strLastFolder.empty() && m_strFilter.find(g_strOpenExt) != CString::npos)
        m_pPanel->SetFolder(g_strLastFolder);
    OnSize();
    m_pPanel->GetList()->setFocus();
}

void CFileOpenDlg::OnSize() {
    const QRect client = rect();
    if (m_pPanel != nullptr) {
        // The panel takes all but 100 px of the width: a 560-px dialog gives a 458-px panel with
        // the buttons at x = 470.
        m_pPanel->setGeometry(client.left() + 2, client.top() + 15, std::max(0, client.width() - 102),
                              std::max(0, client.height() - 20));
        m_pPanel->show();
    }
    const int x = client.width() - 90;
    m_pOk->setGeometry(x, 15, 80, 25);
    m_pCancel->setGeometry(x, 48, 80, 25);
}

void CFileOpenDlg::OnAccept(WPARAM wParam, LPARAM lParam) {
    if (wParam != FILEOPEN_ACCEPT_WPARAM || lParam != FILEOPEN_ACCEPT_LPARAM)
        return;
    OnOK();
}

void CFileOpenDlg::OnOK() {
    if (m_pPanel != nullptr) {
        m_pPanel->ResolveSelection();
        // The result is the chosen name from the list, not the text of the file-name field.
        m_strFileName = m_pPanel->GetChosenName();
        // The folder is stored without its trailing "/", e.g. "/data/" becomes "/data"; the root
        // stays "/".
        g_strLastFolder = filelisting::StripTrailingSeparators(m_pPanel->GetCurrentFolder());
    }
    accept();
}

void CFileOpenDlg::showEvent(QShowEvent* event) {
    // Runs before the base handler so the panel exists and is placed when the dialog appears.
    OnInitDialog();
    QDialog::showEvent(event);
}

void CFileOpenDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    OnSize();
}
