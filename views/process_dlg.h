#pragma once
// The modeless progress window of the download road: one line of text that the
// exchange, the check, the merge and the download view replace, and a Close
// button that hides it until the next text.

#include <QDialog>

#include "platform/win_types.h"

class CGradientLabel;
class CShadeButtonEx;

class CProcessDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_MESSAGE = 1004;
    static constexpr int IDC_CLOSE = 1170;

    explicit CProcessDlg(QWidget* parent = nullptr);

    // Replaces the message; redraws only when it differs from the shown text.
    // It does not show the window.
    void SetMessageText(const CString& text);
    void OnClose();

    const CString& Message() const { return m_strMessage; }
    const CString& ShownText() const { return m_strShown; }
    int RedrawCount() const { return m_nRedraws; }
    CGradientLabel* Label() const { return m_pLabel; }
    CShadeButtonEx* CloseButton() const { return m_pClose; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static constexpr int kSmallestFontHeight = 12;
    void OnInitDialog();
    void FitMessageFont(const CString& text);

    CGradientLabel* m_pLabel;
    CShadeButtonEx* m_pClose;
    CString m_strMessage;
    CString m_strShown;
    int m_nRedraws = 0;
};

extern CProcessDlg* g_pProcessDlg;
