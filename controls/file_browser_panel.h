#pragma once
// The child panel of the file-open dialog: a drive box (the root folder, the
// home folder and the mounted disks), the current folder, a file list with
// the folders first, a file-name field and a type box. Enter in the panel
// asks its owner to accept.

#include <QWidget>
#include <functional>
#include <vector>

#include "platform/win_types.h"

class QComboBox;
class QIcon;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// Sent by the panel to its owner to accept, with these parameters only.
constexpr UINT WM_FILEOPEN_ACCEPT = WM_USER + 200;
constexpr WPARAM FILEOPEN_ACCEPT_WPARAM = 1225;
constexpr LPARAM FILEOPEN_ACCEPT_LPARAM = 100;

class CFileBrowserPanel : public QWidget {
    Q_OBJECT
public:
    // Item data of the first list item.
    static constexpr LPARAM ITEM_UP_FOLDER = -1;
    static constexpr LPARAM ITEM_ROOT = -2;
    // Control ids, for reference by hosts and tests.
    static constexpr int IDC_DRIVE_BOX = 2000;
    static constexpr int IDC_FILE_LIST = 2001;
    static constexpr int IDC_CURRENT_DIR = 2002;
    static constexpr int IDC_TYPE_BOX = 2004;
    static constexpr int IDC_FILE_NAME = 1089;

    // Shows a failure text to the user; tests replace it.
    using MessageHook = std::function<void(const CString& text)>;

    // The current folder starts as g_strLastFolder, or the root folder.
    explicit CFileBrowserPanel(QWidget* parent = nullptr);
    ~CFileBrowserPanel() override;

    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    QWidget* GetOwner() const { return m_pOwner; }
    // A text such as "CSV Files (*.CSV)"; taken by OnInitDialog.
    void SetFilter(const CString& filter) { m_strFilter = filter; }

    // Fills the type box and the drive box and lists the current folder.
    void OnInitDialog();
    // Lists the current folder.
    void Refresh();
    // Makes path the current folder when it is an existing folder; otherwise
    // tells the user and changes nothing (FALSE).
    BOOL SetFolder(const CString& path);
    // Takes the selected file item, if any, as the chosen name.
    void ResolveSelection();

    void OnDriveChanged(int nIndex);
    void OnTypeChanged(int nIndex);
    void OnListClick(int nRow);
    void OnListDblClk(int nRow);

    const CString& GetCurrentFolder() const { return m_strCurFolder; }
    const CString& GetChosenName() const { return m_strChosenName; }
    const CString& GetPath() const { return m_strPath; }
    const CString& GetFileName() const { return m_strFileName; }
    int GetDriveIndex() const { return m_nDriveIndex; }
    const std::vector<CString>& GetDriveRoots() const { return m_driveRoots; }

    QListWidget* GetList() const { return m_pList; }
    QComboBox* GetDriveBox() const { return m_pDriveBox; }
    QComboBox* GetTypeBox() const { return m_pTypeBox; }
    QLineEdit* GetFileNameEdit() const { return m_pFileNameEdit; }
    QLineEdit* GetCurrentDirEdit() const { return m_pCurDir; }
    // The names the list shows, in order.
    std::vector<CString> ItemNames() const;
    // The item data of a row: ITEM_UP_FOLDER, ITEM_ROOT or the attributes.
    LPARAM ItemData(int nRow) const;

    static void SetMessageHook(MessageHook hook);

    // A key pressed in any of the panel's controls: Enter asks the owner to
    // accept (TRUE: handled); Esc goes on to the dialog, which cancels.
    BOOL PreTranslateMessage(const QKeyEvent* pKey);

signals:
    // WM_FILEOPEN_ACCEPT to the owner.
    void fileOpenAccept(WPARAM wParam, LPARAM lParam);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMessage(const CString& text);
    void ChangeFolder(const CString& folder);
    void SelectDriveOf(const CString& folder);
    void UpdateData();
    BOOL AddItem(const CString& name, LPARAM data, const QIcon& icon);

    QComboBox* m_pDriveBox;
    QLineEdit* m_pCurDir;
    QLabel* m_pCurDirLabel;
    QComboBox* m_pTypeBox;
    QListWidget* m_pList;
    QLineEdit* m_pFileNameEdit;

    CString m_strFileName;   // the file-name field
    CString m_strChosenName; // the file item last taken
    CString m_strPath;       // current folder + chosen name
    CString m_strCurFolder;  // always ends with "/"
    QWidget* m_pOwner;
    CString m_strFilter;
    std::vector<CString> m_filters;
    std::vector<CString> m_driveRoots;
    int m_nDriveIndex;
    int m_nTypeIndex;
    int m_nWidestName;
};
