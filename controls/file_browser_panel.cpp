/*
 * Builds the file-open panel's widgets in a grid and keeps a current folder that always ends in
 * "/". The folder is listed through filelisting into one list widget, and each item carries a name
 * and a data value: a sentinel for the first row, or the entry's attributes. OnInitDialog must run
 * first, because it fills the type box that Refresh reads the match pattern from, and the drive
 * box whose roots SelectDriveOf matches against the folder. Clicks, double clicks and the drive
 * and type boxes all end in ChangeFolder or Refresh, and both rebuild the whole list. Key presses
 * in the panel and its child controls pass through eventFilter, so Enter anywhere emits
 * fileOpenAccept.
 */
#include "controls/file_browser_panel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <algorithm>

#include "controls/file_listing.h"
#include "core/globals.h"
#include "platform/file_io.h"

namespace {

const char* const kTextDirectory = "Directory";
const char* const kTextCurrentDir = "Current Dir";
const char* const kTextExtension = "Extention";
const char* const kTextFileName = "FileName";
const char* const kTextRoot = "[Root]";
const char* const kTextUpFolder = "[UP Folder]";
const char* const kTextAddItemFailed = "Error adding item!";
const char* const kTextAddDriveFailed = "Error adding driveCtrl item";
const char* const kTextPathNotFound = "해당 경로를 찾을 수 없습니다";

// The row's data value (ITEM_ROOT, ITEM_UP_FOLDER or the attributes) and its name sit under
// separate user roles, so the shown text is never parsed back.
constexpr int kDataRole = Qt::UserRole;
constexpr int kNameRole = Qt::UserRole + 1;

// One hook for the whole process, shared by every panel; SetMessageHook replaces it for all of
// them at once.
CFileBrowserPanel::MessageHook& Hook() {
    static CFileBrowserPanel::MessageHook hook;
    return hook;
}

QString Q(const CString& s) {
    return QString::fromStdString(s);
}

// Falls back to "/" when the last folder is empty or relative, since NormaliseFolder returns an
// empty string for those.
CString StartFolder() {
    const CString folder = filelisting::NormaliseFolder(g_strLastFolder);
    return folder.empty() ? CString("/") : folder;
}

} // namespace

CFileBrowserPanel::CFileBrowserPanel(QWidget* parent)
    : QWidget(parent), m_pDriveBox(new QComboBox(this)), m_pCurDir(new QLineEdit(this)),
      m_pCurDirLabel(new QLabel(QString::fromLatin1(kTextCurrentDir), this)), m_pTypeBox(new QComboBox(this)),
      m_pList(new QListWidget(this)), m_pFileNameEdit(new QLineEdit(this)), m_strCurFolder(StartFolder()),
      m_pOwner(nullptr), m_nDriveIndex(-1), m_nTypeIndex(0), m_nWidestName(0) {
    m_pCurDir->setReadOnly(true);
    m_pList->setViewMode(QListView::ListMode);
    m_pList->setFlow(QListView::TopToBottom);
    // A wrapping top-to-bottom flow with no vertical scroll bar lays the entries out in columns
    // that scroll sideways; Refresh sizes the grid cells to fit.
    m_pList->setWrapping(true);
    m_pList->setResizeMode(QListView::Adjust);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->setUniformItemSizes(true);
    m_pList->setIconSize(QSize(16, 16));
    m_pDriveBox->setIconSize(QSize(16, 16));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(QString::fromLatin1(kTextDirectory), this), 0, 0);
    grid->addWidget(m_pDriveBox, 0, 1);
    grid->addWidget(m_pCurDirLabel, 1, 0);
    grid->addWidget(m_pCurDir, 1, 1);
    grid->addWidget(m_pList, 2, 0, 1, 2);
    grid->addWidget(new QLabel(QString::fromLatin1(kTextFileName), this), 3, 0);
    grid->addWidget(m_pFileNameEdit, 3, 1);
    grid->addWidget(new QLabel(QString::fromLatin1(kTextExtension), this), 4, 0);
    grid->addWidget(m_pTypeBox, 4, 1);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);

    // Each child gets the filter too, because a key press goes to the focused child rather than to
    // the panel; without it Enter in the list or a box would not accept.
    for (QWidget* w : {static_cast<QWidget*>(m_pDriveBox), static_cast<QWidget*>(m_pCurDir),
                       static_cast<QWidget*>(m_pTypeBox), static_cast<QWidget*>(m_pList),
                       static_cast<QWidget*>(m_pFileNameEdit)})
        w->installEventFilter(this);
    installEventFilter(this);

    connect(m_pDriveBox, QOverload<int>::of(&QComboBox::activated), this, &CFileBrowserPanel::OnDriveChanged);
    connect(m_pTypeBox, QOverload<int>::of(&QComboBox::activated), this, &CFileBrowserPanel::OnTypeChanged);
    connect(m_pList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { OnListClick(m_pList->row(item)); });
    connect(m_pList, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { OnListDblClk(m_pList->row(item)); });
    // textEdited fires only for typing, not for setText in UpdateData, so writing the field back
    // does not feed into m_strFileName again.
    connect(m_pFileNameEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_strFileName = text.toStdString(); });
}

CFileBrowserPanel::~CFileBrowserPanel() = default;

void CFileBrowserPanel::SetMessageHook(MessageHook hook) {
    Hook() = std::move(hook);
}

void CFileBrowserPanel::ShowMessage(const CString& text) {
    // A set hook takes precedence; the warning box appears only when no hook is set.
    if (Hook()) {
        Hook()(text);
        return;
    }
    QMessageBox::warning(this, QCoreApplication::applicationName(), QString::fromUtf8(text.c_str()));
}

void CFileBrowserPanel::OnInitDialog() {
    m_strCurFolder = StartFolder();
    m_pCurDir->show();
    m_pCurDirLabel->show();

    m_filters.clear();
    // Only a text holding both "(" and ")" becomes a type; otherwise the type box stays empty, the
    // pattern is empty and Refresh lists folders but no files.
    if (m_strFilter.find('(') != CString::npos && m_strFilter.find(')') != CString::npos)
        m_filters.push_back(m_strFilter);
    m_pTypeBox->clear();
    for (const CString& f : m_filters)
        m_pTypeBox->addItem(Q(f));
    m_pTypeBox->setMaxVisibleItems(std::max(1, m_pTypeBox->count()));
    // A type index left from an earlier run is reset when the new box is shorter; -1 clears the
    // box's current item when it is empty.
    if (m_nTypeIndex >= m_pTypeBox->count())
        m_nTypeIndex = 0;
    m_pTypeBox->setCurrentIndex(m_pTypeBox->count() > 0 ? m_nTypeIndex : -1);

    m_pDriveBox->clear();
    m_driveRoots.clear();
    QFileIconProvider icons;
    for (const CString& root : filelisting::AvailableDriveRoots()) {
        const int before = m_pDriveBox->count();
        m_pDriveBox->addItem(icons.icon(QFileIconProvider::Drive), Q(root), Q(root));
        // A failed insertion shows up as an unchanged count; that root is then left out of
        // m_driveRoots, so indices in the box and in the vector stay aligned.
        if (m_pDriveBox->count() == before) {
            ShowMessage(kTextAddDriveFailed);
            continue;
        }
        m_driveRoots.push_back(root);
    }
    m_pDriveBox->setMaxVisibleItems(std::max(1, m_pDriveBox->count()));
    SelectDriveOf(m_strCurFolder);

    Refresh();
}

void CFileBrowserPanel::SelectDriveOf(const CString& folder) {
    // -1 when no root is a prefix of the folder, which leaves the drive box with no current item.
    m_nDriveIndex = filelisting::MatchDrive(m_driveRoots, folder);
    m_pDriveBox->setCurrentIndex(m_nDriveIndex);
}

BOOL CFileBrowserPanel::AddItem(const CString& name, LPARAM data, const QIcon& icon) {
    const int before = m_pList->count();
    auto* item = new QListWidgetItem(icon, Q(name));
    item->setData(kDataRole, static_cast<qlonglong>(data));
    item->setData(kNameRole, Q(name));
    m_pList->addItem(item);
    if (m_pList->count() == before) {
        ShowMessage(kTextAddItemFailed);
        return FALSE;
    }
    // The widest name seen so far sets the grid cell width at the end of Refresh.
    m_nWidestName = std::max(m_nWidestName, m_pList->fontMetrics().horizontalAdvance(Q(name)));
    return TRUE;
}

void CFileBrowserPanel::Refresh() {
    m_pList->clear();
    // Reset with the list so a listing of shorter names shrinks the cells again.
    m_nWidestName = 0;
    m_pCurDir->setText(Q(m_strCurFolder));

    QFileIconProvider icons;
    const QIcon folderIcon = icons.icon(QFileIconProvider::Folder);
    // The root folder gets a [Root] row that a double click ignores; every other folder gets [UP
    // Folder] as its first row.
    if (filelisting::IsRootFolder(m_strCurFolder))
        AddItem(kTextRoot, ITEM_ROOT, folderIcon);
    else
        AddItem(kTextUpFolder, ITEM_UP_FOLDER, folderIcon);

    // The pattern is reread from the type box text each time, e.g. "CSV Files (*.CSV)" gives
    // "*.CSV".
    const CString pattern = filelisting::PatternOfFilter(m_pTypeBox->currentText().toStdString());
    std::vector<filelisting::FileEntry> folders, files;
    filelisting::ListFolder(m_strCurFolder, pattern, folders, files);
    // A failed insertion ends its group.
    for (const auto& f : folders)
        if (!AddItem(f.strName, static_cast<LPARAM>(f.dwAttributes), folderIcon))
            break;
    // Each file's icon is looked up by its full path: the current folder, which ends in "/", plus
    // the name.
    for (const auto& f : files)
        if (!AddItem(f.strName, static_cast<LPARAM>(f.dwAttributes),
                     icons.icon(QFileInfo(Q(m_strCurFolder + f.strName)))))
            break;

    // Rows are at least 16 px for the icons plus 4 px, so a 13-px font gives 20; the width adds 35
    // px to the widest name for the icon and spacing.
    const int rowHeight = std::max(m_pList->fontMetrics().height(), 16) + 4;
    m_pList->setGridSize(QSize(m_nWidestName + 35, rowHeight));
}

std::vector<CString> CFileBrowserPanel::ItemNames() const {
    std::vector<CString> names;
    for (int i = 0; i < m_pList->count(); ++i)
        names.push_back(m_pList->item(i)->data(kNameRole).toString().toStdString());
    return names;
}

LPARAM CFileBrowserPanel::ItemData(int nRow) const {
    const QListWidgetItem* item = m_pList->item(nRow);
    // 0 for a row that does not exist.
    return item ? static_cast<LPARAM>(item->data(kDataRole).toLongLong()) : 0;
}

void CFileBrowserPanel::ChangeFolder(const CString& folder) {
    m_strCurFolder = folder;
    // What was chosen belonged to the folder left.
    m_strChosenName.clear();
    m_strPath.clear();
    Refresh();
    // The drive box follows the folder, so entering a folder below a mount point selects that
    // mount's entry.
    SelectDriveOf(m_strCurFolder);
}

BOOL CFileBrowserPanel::SetFolder(const CString& path) {
    // Names are case-sensitive here: the path is taken as it is.
    const CString folder = filelisting::NormaliseFolder(path);
    // IsDirectory tests the normalised form, so "/tmp/../home" is checked as "/home/".
    if (folder.empty() || !platform::IsDirectory(folder)) {
        ShowMessage(kTextPathNotFound);
        return FALSE;
    }
    ChangeFolder(folder);
    return TRUE;
}

void CFileBrowserPanel::OnDriveChanged(int nIndex) {
    // Guards against -1 and against any index past the roots actually added.
    if (nIndex < 0 || nIndex >= static_cast<int>(m_driveRoots.size()))
        return;
    ChangeFolder(m_driveRoots[static_cast<size_t>(nIndex)]);
}

void CFileBrowserPanel::OnTypeChanged(int nIndex) {
    // Negative indices become 0; Refresh rereads the pattern from the box text, not from this
    // index.
    m_nTypeIndex = std::max(0, nIndex);
    Refresh();
}

void CFileBrowserPanel::OnListClick(int nRow) {
    const QListWidgetItem* item = m_pList->item(nRow);
    if (item == nullptr)
        return;
    const LPARAM data = ItemData(nRow);
    // data >= 0 skips the two sentinel rows and the directory test skips folders, so only a file
    // changes the chosen name and path, e.g. "a.csv" in "/data/" gives "/data/a.csv".
    if (data >= 0 && (static_cast<DWORD>(data) & filelisting::FILE_ATTRIBUTE_DIRECTORY) == 0) {
        m_strChosenName = item->data(kNameRole).toString().toStdString();
        m_strPath = m_strCurFolder + m_strChosenName;
    }
    // The field is rewritten from m_strFileName, which a single click leaves as it was.
    UpdateData();
}

void CFileBrowserPanel::OnListDblClk(int nRow) {
    const QListWidgetItem* item = m_pList->item(nRow);
    if (item == nullptr)
        return;
    const LPARAM data = ItemData(nRow);
    // The name is copied before any ChangeFolder, whose Refresh clears the list and deletes item.
    const CString name = item->data(kNameRole).toString().toStdString();
    if (data == ITEM_ROOT)
        return;
    if (data == ITEM_UP_FOLDER) {
        ChangeFolder(filelisting::ParentFolder(m_strCurFolder));
    } else if (static_cast<DWORD>(data) & filelisting::FILE_ATTRIBUTE_DIRECTORY) {
        // Appending "/" to the folder name keeps the current folder's trailing-separator rule.
        ChangeFolder(m_strCurFolder + name + "/");
    } else {
        // A double-clicked file only fills the file-name field; accepting still needs Enter or OK.
        m_strFileName = name;
    }
    UpdateData();
}

void CFileBrowserPanel::UpdateData() {
    m_pFileNameEdit->setText(Q(m_strFileName));
}

void CFileBrowserPanel::ResolveSelection() {
    // The selected item decides, however it was selected (mouse or keys).
    const QListWidgetItem* item = m_pList->currentItem();
    // A current item that is not selected is ignored.
    if (item == nullptr || !item->isSelected())
        return;
    const LPARAM data = item->data(kDataRole).toLongLong();
    // Sentinel rows and folders leave the previous choice unchanged.
    if (data < 0 || (static_cast<DWORD>(data) & filelisting::FILE_ATTRIBUTE_DIRECTORY))
        return;
    m_strChosenName = item->data(kNameRole).toString().toStdString();
    m_strPath = m_strCurFolder + m_strChosenName;
}

BOOL CFileBrowserPanel::PreTranslateMessage(const QKeyEvent* pKey) {
    const int key = pKey->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // CFileOpenDlg::OnAccept checks for exactly this parameter pair; returning TRUE makes
        // eventFilter consume the key, so no child sees it.
        emit fileOpenAccept(FILEOPEN_ACCEPT_WPARAM, FILEOPEN_ACCEPT_LPARAM);
        return TRUE;
    }
    // Esc goes on to the dialog, which cancels.
    return FALSE;
}

bool CFileBrowserPanel::eventFilter(QObject* watched, QEvent* event) {
    // Other events and unhandled keys go on to the base filter, which lets them reach the watched
    // object.
    if (event->type() == QEvent::KeyPress && PreTranslateMessage(static_cast<QKeyEvent*>(event)))
        return true;
    return QWidget::eventFilter(watched, event);
}
