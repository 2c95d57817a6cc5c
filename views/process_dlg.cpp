#include "views/process_dlg.h"

#include <QFontMetrics>
#include <QRect>

#include "controls/gradient_label.h"
#include "controls/shade_button_ex.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"

CProcessDlg* g_pProcessDlg = nullptr;

CProcessDlg::CProcessDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("CProcessDlg"));
    setWindowTitle(QStringLiteral("Process"));
    // A caption and no system menu; modeless.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(false);
    // 174 x 63 dialog units of the 8-point dialog font.
    setFixedSize(261, 102);
    m_pLabel = new CGradientLabel(this, CGradientLabel::SS_CENTER);
    m_pLabel->setObjectName(QStringLiteral("IDC_MESSAGE"));
    m_pLabel->setGeometry(8, 7, 245, 49);
    m_pClose = new CShadeButtonEx(this);
    m_pClose->setObjectName(QStringLiteral("IDC_CLOSE"));
    m_pClose->setGeometry(11, 63, 242, 31);
    connect(m_pClose, &QAbstractButton::clicked, this, &CProcessDlg::OnClose);
    OnInitDialog();
}

void CProcessDlg::OnInitDialog() {
    m_pLabel->SetTextColor(0x000000);
    FitMessageFont(m_strMessage);
    m_pLabel->SetBackColors(0xFFFFFF, 0xEE687B, 2);
    m_pClose->SetShadeStyle(6, 8, 10, 0, 0);
    m_pClose->SetIcons(IDI_PROCESS_CLOSE, 0);
    m_pLabel->SetWindowText(m_strMessage);
    m_pClose->SetWindowText(g_langSystemEtc.m_strClose);
}

void CProcessDlg::SetMessageText(const CString& text) {
    m_strMessage = text;
    if (m_strMessage != m_strShown) {
        FitMessageFont(m_strMessage);
        m_pLabel->SetWindowText(m_strMessage);
        update();
        m_strShown = m_strMessage;
        ++m_nRedraws;
    }
}

// The 18-pixel font, or a smaller one where a longer translation would need
// more lines than the label holds.
void CProcessDlg::FitMessageFont(const CString& text) {
    const QRect area(0, 0, m_pLabel->width(), 10000);
    for (int height = 18; height >= kSmallestFontHeight; --height) {
        m_pLabel->SetLabelFont("SYSTEM", height, 0, TRUE);
        const QFontMetrics fm(m_pLabel->GetLabelFont());
        if (fm.boundingRect(area, Qt::TextWordWrap, QStr(text)).height() <= m_pLabel->height())
            return;
    }
}

// Hides the window and keeps it, with its text, for the next message.
void CProcessDlg::OnClose() {
    reject();
}
