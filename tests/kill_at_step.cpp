// Runs one PDF job or CSV export of the current user as the program does, after
// the program's own start, and kills itself with SIGKILL the moment the job's
// part reaches the named step: what a kill then leaves, for the tests of the
// next start and the next job.
//
//   qv-kill-at-step pdf|csv <file> reserved|made|noted|written|synced|moved|forgotten
//
// Exit code 3: the step never came; 2: wrong arguments; 4: no start.

#include <QApplication>
#include <QPrinter>

#include <csignal>
#include <cstring>

#include "app/quorvane_app.h"
#include "platform/file_io.h"
#include "res/res_init.h"
#include "views/csv_report.h"
#include "views/print_export_dlg.h"

namespace {

using platform::PartStep;

const struct {
    const char* name;
    PartStep step;
} kSteps[] = {{"reserved", PartStep::Reserved},  {"made", PartStep::Made},     {"noted", PartStep::Noted},
              {"written", PartStep::Written},    {"synced", PartStep::Synced}, {"moved", PartStep::Moved},
              {"forgotten", PartStep::Forgotten}};

PartStep g_killAt = PartStep::Reserved;

void KillAtStep(PartStep step) {
    if (step == g_killAt)
        std::raise(SIGKILL);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "pdf") != 0 && std::strcmp(argv[1], "csv") != 0))
        return 2;
    bool known = false;
    for (const auto& s : kSteps)
        if (std::strcmp(argv[3], s.name) == 0) {
            g_killAt = s.step;
            known = true;
        }
    if (!known)
        return 2;
    const bool pdf = std::strcmp(argv[1], "pdf") == 0;
    const QString file = QString::fromLocal8Bit(argv[2]);
    QApplication qapp(argc, argv);
    QvInitResources();
    CQuorvaneApp app;
    if (!app.InitInstance())
        return 4;
    platform::SetPartStepHook(KillAtStep);
    if (pdf) {
        CPrintExportDlg dlg;
        dlg.Printer().setOutputFormat(QPrinter::PdfFormat);
        dlg.Printer().setOutputFileName(file);
        dlg.PrintTo(dlg.Printer());
    } else {
        SaveCsvReportAs(file.toStdString());
    }
    app.ExitInstance();
    return 3;
}
