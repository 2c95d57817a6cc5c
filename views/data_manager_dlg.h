#pragma once
// The "Data Manager." dialog: a task box (send by e-mail, export, export as
// data file, merge data files) and two browse buttons that pick a file each
// through the file-open dialog, showing its name and folder. No screen opens it;
// OK ends it with the chosen files left in its fields.
//
// The first browse starts in the "Source" folder of PM_info.ini in the user
// data folder, or in the user data folder itself when the file names none.

#include <QDialog>

#include "controls/background_painter.h"
#include "platform/win_types.h"

class CImageButton;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CDataManagerDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDC_TASK = 1002;
    static constexpr int IDC_BROWSE_SOURCE = 1011;
    static constexpr int IDC_SOURCE_NAME = 1004;
    static constexpr int IDC_SOURCE_FOLDER = 1005;
    static constexpr int IDC_BROWSE_SECOND = 1012;
    static constexpr int IDC_SECOND_NAME = 1006;
    static constexpr int IDC_SECOND_FOLDER = 1003;
    static constexpr int IDC_OK = 1;
    static constexpr int IDC_CLOSE = 1168;

    enum Task { TASK_MAIL = 0, TASK_EXPORT_CSV = 1, TASK_EXPORT_DATA = 2, TASK_MERGE_DATA = 3 };

    explicit CDataManagerDlg(QWidget* parent = nullptr);

    void OnTypeChanged(int nIndex);
    void OnBrowseSource();
    void OnBrowseSecondFile();
    void DialogOnCancel();
    void OnOK();

    // "Path info" / "Source" of <user data folder>/PM_info.ini; the user data
    // folder when the file, the key or its value is missing.
    static CString ReadSourceFolder();

    QComboBox* TaskBox() const { return m_pTask; }
    CImageButton* BrowseSourceButton() const { return m_pBrowseSource; }
    CImageButton* BrowseSecondButton() const { return m_pBrowseSecond; }
    CImageButton* OkButton() const { return m_pOk; }
    CImageButton* CloseButton() const { return m_pClose; }
    QLineEdit* SourceNameEdit() const { return m_pSourceName; }
    QPlainTextEdit* SourceFolderEdit() const { return m_pSourceFolder; }
    QLineEdit* SecondNameEdit() const { return m_pSecondName; }
    QPlainTextEdit* SecondFolderEdit() const { return m_pSecondFolder; }
    const CString& GetSourceFolder() const { return m_strSourceFolder; }
    const CString& GetSecondFolder() const { return m_strSecondFolder; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void OnInitDialog();
    // Runs the file-open dialog from startFolder with the task's filter; on OK
    // shows the chosen name and its folder (ending in "/") and returns the folder.
    CString Browse(const CString& startFolder, QLineEdit* nameEdit, QPlainTextEdit* folderEdit);

    QComboBox* m_pTask;
    CImageButton* m_pBrowseSource;
    QLineEdit* m_pSourceName;
    QPlainTextEdit* m_pSourceFolder;
    CImageButton* m_pBrowseSecond;
    QLineEdit* m_pSecondName;
    QPlainTextEdit* m_pSecondFolder;
    CImageButton* m_pOk;
    CImageButton* m_pClose;
    CBackgroundPainter m_background;
    CString m_strSourceFolder;
    CString m_strSecondFolder; // where the second browse left off; the source folder at first
};
