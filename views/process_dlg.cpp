#include "views/process_dlg.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QRect>

#include "controls/gradient_label.h"
#include "controls/shade_button_ex.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"

CProcessDlg* g_pProcessDlg = nullptr;

namespace {

// The message reads as a static text on the accessibility bus, not as the frame
// it is painted in; its name is the text shown.
class MessageAccessible : public QAccessibleWidget {
public:
    explicit MessageAccessible(CGradientLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QStr(static_cast<CGradientLabel*>(widget())->GetWindowText());
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* MessageInterface(const QString& className, QObject* object) {
    if (className != QLatin1String("CGradientLabel"))
        return nullptr;
    return new MessageAccessible(static_cast<CGradientLabel*>(object));
}

} // namespace

CProcessDlg::CProcessDlg(QWidget* parent) : QDialog(parent) {
    static const bool factoryInstalled = (QAccessible::installFactory(&MessageInterface), true);
    (void)factoryInstalled;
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
        // A screen reader hears how the download goes on: the label reads as
        // its text, and a new one is announced.
        QAccessibleEvent changed(m_pLabel, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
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

// Enter presses the focused button, as Space does.
void CProcessDlg::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (auto* button = qobject_cast<QAbstractButton*>(focusWidget())) {
            button->click();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
