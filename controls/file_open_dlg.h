#pragma once
// The modal "File Open" dialog: picks one file of one type from a folder
// through its browser panel. The caller sets g_strOpenExt and
// g_strLastFolder, gives the filter text, runs the dialog and, on OK, reads
// m_strFileName and g_strLastFolder.

#include <QDialog>

#include "platform/win_types.h"

class CFileBrowserPanel;
class QPushButton;

class CFileOpenDlg : public QDialog {
    Q_OBJECT
public:
    explicit CFileOpenDlg(QWidget* parent = nullptr);
    ~CFileOpenDlg() override;

    // A description with the search pattern in parentheses, such as
    // "CSV Files (*.CSV)".
    void SetFilter(const CString& filter) { m_strFilter = filter; }

    // Creates the panel and lists the start folder; runs once, when the
    // dialog is first shown.
    void OnInitDialog();
    // Places the panel beside the buttons.
    void OnSize();
    // The panel's WM_FILEOPEN_ACCEPT; other parameters are ignored.
    void OnAccept(WPARAM wParam, LPARAM lParam);
    // Takes the selected file and the current folder, then closes with OK.
    void OnOK();

    CFileBrowserPanel* GetPanel() const { return m_pPanel; }
    QPushButton* GetOkButton() const { return m_pOk; }
    QPushButton* GetCancelButton() const { return m_pCancel; }

    CString m_strFileName;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CString m_strFilter;
    CFileBrowserPanel* m_pPanel; // child of the dialog, deleted with it
    QPushButton* m_pOk;
    QPushButton* m_pCancel;
};
