#pragma once
// Every dialog of the program by name, each made as the program makes it, for
// the tests that go through all of them. The list of data needs a day with
// readings chosen (g_nSelectedDayRow) to open on one.

#include <QDialog>
#include <QFileDialog>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "views/about_dlg.h"
#include "views/add_user_dlg.h"
#include "views/csv_report.h"
#include "views/data_list_dlg.h"
#include "views/data_save_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/print_export_dlg.h"
#include "views/process_dlg.h"
#include "views/user_settings_dlg.h"

namespace qvtest {

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
};

inline std::vector<DialogCase> Dialogs() {
    return {
        {"meter download", [] { return std::make_unique<CMeterDownloadDlg>(); }},
        {"data save", [] { return std::make_unique<CDataSaveDlg>(); }},
        {"user settings", [] { return std::make_unique<CUserSettingsDlg>(); }},
        {"add user", [] { return std::make_unique<CAddUserDlg>(); }},
        {"manual input", [] { return std::make_unique<CManualInputDlg>(); }},
        {"list of data", [] { return std::make_unique<CDataListDlg>(); }},
        {"print and export", [] { return std::make_unique<CPrintExportDlg>(); }},
        {"about", [] { return std::make_unique<CAboutDlg>(); }},
        {"process", [] { return std::make_unique<CProcessDlg>(); }},
        // Qt's own file dialog, as the export asks for its file.
        {"export save",
         [] {
             auto dlg = std::make_unique<QFileDialog>();
             ConfigureCsvSaveDialog(*dlg);
             return dlg;
         }},
    };
}

// The dialog of that name, made; nullptr for a name the table does not hold.
inline std::unique_ptr<QDialog> MakeDialog(const char* name) {
    for (const DialogCase& d : Dialogs())
        if (std::string(d.name) == name)
            return d.make();
    return nullptr;
}

} // namespace qvtest
