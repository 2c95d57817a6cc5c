#include "views/csv_report.h"

#include <QFileDialog>
#include <QStringList>

#include <cstring>

#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/file_io.h"
#include "platform/qt/message_box.h"
#include "platform/qt/platform_qt.h"

std::string CsvPartsListIn(const std::string& dataFolder) {
    return dataFolder.empty() ? std::string() : dataFolder + "/csv_parts.lst";
}

namespace {

// Writes the file through a part noted in the user data folder's list, so that a
// kill leaves nothing the next start or export does not remove; a file that
// cannot be written, or a list that cannot be used, is told. True when written.
bool WriteCsvFile(const CString& path, const CString& bytes, QWidget* parent) {
    const std::string list = CsvPartsListIn(g_strUserDataDir);
    int why = 0;
    switch (platform::WriteFileNoted(path, bytes, list, &why)) {
    case platform::PartResult::Ok:
        return true;
    case platform::PartResult::ListUnusable:
        AfxMessageBox(FillText(g_langMessages.m_strPartsListUnusable, list, std::strerror(why)),
                      MB_OK | MB_ICONEXCLAMATION, parent);
        return false;
    case platform::PartResult::Failed:
        break;
    }
    AfxMessageBox(g_langMessages.m_strCsvNotWritten, MB_OK, parent);
    return false;
}

} // namespace

int SaveCsvReportAs(const CString& path, QWidget* parent) {
    if (path.empty())
        return -1;
    CsvPatientFields fields;
    if (!ReadCsvPatientFields(UserFilePath(g_strCurrentUser, ".info"), fields)) {
        AfxMessageBox(g_langMessages.m_strUserInfoNotOpened, MB_OK, parent);
        return -1;
    }
    CString report = BuildCsvReport(fields, g_strCurrentUser, g_dataManager.Readings(),
                                    g_dataManager.m_profile, COleDateTime::GetCurrentTime());
    return WriteCsvFile(path, report, parent) ? 1 : -1;
}

void ConfigureCsvSaveDialog(QFileDialog& dlg) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setDefaultSuffix(QStringLiteral("csv"));
    dlg.setNameFilter(QStringLiteral("CSV Files (*.csv)"));
    // Qt's own dialog behaves alike on every desktop; the replace question is off
    // as the export has always overwritten the chosen file.
    dlg.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
}

CString ChooseCsvExportPath(QWidget* parent) {
    QFileDialog dlg(parent);
    ConfigureCsvSaveDialog(dlg);
    if (dlg.exec() != QDialog::Accepted)
        return CString();
    QStringList files = dlg.selectedFiles();
    return files.isEmpty() ? CString() : CStr(files.first());
}

void ExportCsvReport(QWidget* parent) {
    if (g_dataManager.Readings().empty()) {
        AfxMessageBox(QuestionText(54), MB_OK, parent);
        return;
    }
    CString path = ChooseCsvExportPath(parent);
    if (path.empty())
        return;
    SaveCsvReportAs(path, parent);
}
