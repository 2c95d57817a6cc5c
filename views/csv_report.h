#pragma once
// The CSV export of the current user's readings: the save dialog and the step
// that writes the file, behind the export button of the all-data and summary
// views. The lines themselves are built in report/csv_report.h.

#include <string>

#include "platform/win_types.h"
#include "report/csv_report.h"

class QFileDialog;
class QWidget;

// The list in the user data folder that names the part a CSV export is written
// into while it is written ("" without a folder).
std::string CsvPartsListIn(const std::string& dataFolder);

// The step after the save dialog: writes the current user's report (readings of
// the data manager, the profile file of g_strCurrentUser, today's date) to path,
// replacing what is there. A profile that cannot be read or a file that cannot be
// written is reported in a message box and leaves path as it was. 1 on success,
// -1 on failure.
int SaveCsvReportAs(const CString& path, QWidget* parent = nullptr);

// The save dialog: save mode, ".csv" added when no suffix is typed, CSV filter,
// and no question before an existing file is replaced. "" when cancelled.
CString ChooseCsvExportPath(QWidget* parent = nullptr);
void ConfigureCsvSaveDialog(QFileDialog& dlg);

// The export button: without readings the "no glucose data" message and nothing
// else; otherwise the save dialog and, on OK, SaveCsvReportAs.
void ExportCsvReport(QWidget* parent = nullptr);
