// qv-art: writes every picture of the program into <art folder>/<TYPE>/<id>.png
// and, when a qrc file is named, the resource list that compiles them in.
//
//   qv-art res/art res/quorvane.qrc

#include "res/resource_ids.h"
#include "tools/art/art_kit.h"
#include "tools/art/controls_art.h"
#include "tools/art/screens_art.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// One output file: `type` is both its folder and the prefix of its resource alias, and `id` is its
// file name. `type` always points to a string literal.
struct Picture {
    const char* type; // "PNG", "BITMAP" or "ICON"
    unsigned id;
    QImage image;
};

// Writes to artDir/type/id.png. mkpath also succeeds when the folder already exists. `error` is
// written only on failure and must point to a valid string.
bool WritePicture(const QString& artDir, const Picture& pic, QString* error) {
    const QString folder = artDir + QLatin1Char('/') + QLatin1String(pic.type);
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return false;
    }
    // Bitmaps are opaque (their hosts copy them as they are); PNG pictures and
    // icons keep their alpha channel.
    const bool opaque = qstrcmp(pic.type, "BITMAP") == 0;
    // The format comes from `type`, not from how the image was drawn.
    const QImage out = pic.image.convertToFormat(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
    const QString path = folder + QStringLiteral("/%1.png").arg(pic.id);
    QImageWriter writer(path, "png");
    writer.setQuality(0); // smallest file; PNG stays lossless
    if (!writer.write(out)) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, writer.errorString());
        return false;
    }
    return true;
}

// Builds the whole file in memory before opening it. Each file path is relative to the qrc's
// folder. For qrc res/q.qrc and art folder res/art, a picture becomes alias PNG/5.png with file
// art/PNG/5.png, which resolves as :/res/PNG/5.png.
bool WriteQrc(const QString& qrcPath, const QString& artDir, const std::vector<Picture>& pictures,
              QString* error) {
    const QDir qrcDir = QFileInfo(qrcPath).absoluteDir();
    QString text;
    QTextStream s(&text);
    s << "<RCC>\n    <qresource prefix=\"/res\">\n";
    for (const Picture& pic : pictures) {
        const QString alias = QStringLiteral("%1/%2.png").arg(QLatin1String(pic.type)).arg(pic.id);
        const QString file = qrcDir.relativeFilePath(QDir(artDir).absoluteFilePath(alias));
        s << "        <file alias=\"" << alias << "\">" << file << "</file>\n";
    }
    s << "    </qresource>\n</RCC>\n";
    // Flushing moves the stream's buffer into `text`; without it, toUtf8 could miss the tail of
    // the file.
    s.flush();
    QFile f(qrcPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text.toUtf8()) < 0) {
        *error = QStringLiteral("cannot write %1").arg(qrcPath);
        return false;
    }
    return true;
}

// The backgrounds are kept in locals because opaque control bitmaps are later cut from them. The
// order of the add calls does not matter, since the list is sorted at the end.
std::vector<Picture> DrawEverything() {
    using namespace art;
    std::vector<Picture> v;
    // Moves each image into the vector.
    auto add = [&v](const char* type, unsigned id, QImage image) {
        v.push_back({type, id, std::move(image)});
    };

    // Full-window backgrounds; several small opaque pictures are cut from them.
    const QImage start = StartPageBackground();
    const QImage allData = AllDataViewBackground();
    const QImage summary = SummaryViewBackground();
    const QImage graph = GraphViewBackground(false);
    // The same view is drawn with and without the mealtime caption, and each form feeds a
    // different tab bitmap below.
    const QImage graphMealtime = GraphViewBackground(true);
    const QImage printExport = PrintExportDialogBackground();
    add("BITMAP", IDB_START_PAGE_BG, start);
    add("BITMAP", IDB_DOWNLOAD_VIEW_BG, DownloadViewBackground());
    add("BITMAP", IDB_ALL_DATA_VIEW_BG, allData);
    add("BITMAP", IDB_SUMMARY_VIEW_BG, summary);
    add("BITMAP", IDB_GRAPH_VIEW_BG, graph);
    add("BITMAP", IDB_GRAPH_MEALTIME_VIEW_BG, graphMealtime);

    add("BITMAP", IDB_DOWNLOAD_DIALOG_BG, MeterDownloadDialogBackground());
    add("BITMAP", IDB_DATA_SAVE_DIALOG_BG, DataSaveDialogBackground());
    add("BITMAP", IDB_USER_SETTINGS_DIALOG_BG, UserSettingsDialogBackground());
    add("BITMAP", IDB_ADD_USER_DIALOG_BG, AddUserDialogBackground());
    add("BITMAP", IDB_MANUAL_INPUT_DIALOG_BG, ManualInputDialogBackground());
    add("BITMAP", IDB_DATA_LIST_DIALOG_BG, DataListDialogBackground());
    add("BITMAP", IDB_PRINT_EXPORT_DIALOG_BG, printExport);
    // This picture is drawn independently and takes nothing from the views.
    add("BITMAP", IDB_KESTRIX_PICTURE, KestrixPicture());

    // Navigation column.
    struct Nav {
        unsigned normal, highlighted;
        Glyph glyph;
        const char* caption;
    };
    // Each entry yields two files, a normal tile and a highlighted tile.
    const Nav navs[] = {
        {IDP_NAV_HOME, IDP_NAV_HOME_HIGHLIGHTED, Glyph::Home, "Home"},
        {IDP_NAV_DOWNLOAD, IDP_NAV_DOWNLOAD_HIGHLIGHTED, Glyph::Meter, "Download"},
        {IDP_NAV_REVIEW_DATA, IDP_NAV_REVIEW_DATA_HIGHLIGHTED, Glyph::Table, "Review Data"},
        {IDP_NAV_MANUAL_INPUT, IDP_NAV_MANUAL_INPUT_HIGHLIGHTED, Glyph::Pencil, "Manual Input"},
        {IDP_NAV_SET_UP, IDP_NAV_SET_UP_HIGHLIGHTED, Glyph::Gear, "Set Up"},
    };
    QStringList navCaptions;
    for (const Nav& n : navs)
        navCaptions << QString::fromLatin1(n.caption);
    // The font is fitted to all five captions before any tile is drawn, so every tile, including
    // the opaque Home bitmap below, uses one caption size.
    const QFont navFont = NavCaptionFont(navCaptions);
    for (const Nav& n : navs) {
        add("PNG", n.normal, NavPicture(n.glyph, QString::fromLatin1(n.caption), navFont, false));
        add("PNG", n.highlighted, NavPicture(n.glyph, QString::fromLatin1(n.caption), navFont, true));
    }

    // Opaque pictures of static controls, each over the spot where it stands.
    add("BITMAP", IDB_HOME_HIGHLIGHTED,
        OverBackground(start, 863, 136, NavPicture(Glyph::Home, QStringLiteral("Home"), navFont, true)));
    // 128, 136 is the spot StartPageBackground keeps free for the logo.
    add("BITMAP", IDB_LOGO, OverBackground(start, 128, 136, Logo(100, 40)));
    // The current-tab positions step by 110 (249, 359, 469, 579, 689) along y 55, leaving 5 px
    // between 105-wide tabs. Each tab is cut from the view it belongs to; By Date and By Time
    // share `graph`.
    add("BITMAP", IDB_TAB_ALL_DATA_CURRENT,
        OverBackground(allData, 249, 55, TabPicture(QStringLiteral("All Data"), 105, 35, true)));
    add("BITMAP", IDB_TAB_SUMMARY_CURRENT,
        OverBackground(summary, 359, 55, TabPicture(QStringLiteral("Summary"), 105, 35, true)));
    add("BITMAP", IDB_TAB_BY_DATE_CURRENT,
        OverBackground(graph, 469, 55, TabPicture(QStringLiteral("By Date"), 105, 35, true)));
    add("BITMAP", IDB_TAB_BY_TIME_CURRENT,
        OverBackground(graph, 579, 55, TabPicture(QStringLiteral("By Time"), 105, 35, true)));
    add("BITMAP", IDB_TAB_BY_MEALTIME_CURRENT,
        OverBackground(graphMealtime, 689, 55, TabPicture(QStringLiteral("By Mealtime"), 152, 35, true)));
    // Both patches fall inside the print dialog's flat top band, which ends at y 58: the label
    // covers y 25..48 and the tilde y 28..50.
    add("BITMAP", IDB_PERIOD_LABEL, OverBackground(printExport, 10, 25, PeriodLabel(147, 23)));
    add("BITMAP", IDB_RANGE_TILDE, OverBackground(printExport, 406, 28, RangeTilde(21, 22)));

    // Tab strip.
    struct Tab {
        unsigned normal, highlighted;
        const char* caption;
        int width;
    };
    // The normal and highlighted PNGs use the same sizes as the current-tab bitmaps above: 105
    // wide, or 152 for By Mealtime.
    const Tab tabs[] = {
        {IDP_TAB_ALL_DATA, IDP_TAB_ALL_DATA_HIGHLIGHTED, "All Data", 105},
        {IDP_TAB_SUMMARY, IDP_TAB_SUMMARY_HIGHLIGHTED, "Summary", 105},
        {IDP_TAB_BY_DATE, IDP_TAB_BY_DATE_HIGHLIGHTED, "By Date", 105},
        {IDP_TAB_BY_TIME, IDP_TAB_BY_TIME_HIGHLIGHTED, "By Time", 105},
        {IDP_TAB_BY_MEALTIME, IDP_TAB_BY_MEALTIME_HIGHLIGHTED, "By Mealtime", 152},
    };
    for (const Tab& t : tabs) {
        add("PNG", t.normal, TabPicture(QString::fromLatin1(t.caption), t.width, 35, false));
        add("PNG", t.highlighted, TabPicture(QString::fromLatin1(t.caption), t.width, 35, true));
    }

    // Tool buttons.
    add("PNG", IDP_BTN_EXPORT_CSV, ToolButton(Glyph::Csv, 40, 30));
    add("PNG", IDP_BTN_MAIL, ToolButton(Glyph::Mail, 40, 30));
    add("PNG", IDP_BTN_PRINT, ToolButton(Glyph::Printer, 40, 30));
    add("PNG", IDP_BTN_SEARCH, ToolButton(Glyph::Search, 40, 30));

    // Dialog buttons.
    add("PNG", IDP_BTN_GET_DATA,
        DialogButton(QStringLiteral("Get Data"), Glyph::Download, 130, 30, ButtonKind::Primary));
    add("PNG", IDP_BTN_PORT_SEARCH,
        DialogButton(QStringLiteral("Find Port"), Glyph::Search, 105, 30, ButtonKind::Secondary));
    add("PNG", IDP_BTN_CANCEL,
        DialogButton(QStringLiteral("Cancel"), Glyph::Cross, 105, 30, ButtonKind::Secondary));
    add("PNG", IDP_BTN_DATA_SAVE_OK,
        DialogButton(QStringLiteral("OK"), Glyph::Check, 105, 30, ButtonKind::Primary));
    add("PNG", IDP_BTN_ADD_READING,
        DialogButton(QStringLiteral("Add"), Glyph::Plus, 105, 30, ButtonKind::Primary));
    add("PNG", IDP_BTN_ADD_USER_CONFIRM,
        DialogButton(QStringLiteral("Add User"), Glyph::UserPlus, 130, 30, ButtonKind::Primary));
    // The confirm and the plain Add User buttons differ only in kind, primary versus secondary.
    add("PNG", IDP_BTN_ADD_USER,
        DialogButton(QStringLiteral("Add User"), Glyph::UserPlus, 130, 30, ButtonKind::Secondary));
    add("PNG", IDP_BTN_DELETE_USER,
        DialogButton(QStringLiteral("Delete User"), Glyph::UserMinus, 130, 30, ButtonKind::Warning));
    add("PNG", IDP_BTN_SAVE,
        DialogButton(QStringLiteral("Save"), Glyph::Check, 105, 30, ButtonKind::Primary));
    add("PNG", IDP_BTN_CLOSE,
        DialogButton(QStringLiteral("Close"), Glyph::Cross, 105, 30, ButtonKind::Secondary));

    // Icons.
    add("ICON", IDI_APP_ICON, AppIcon(64));
    add("ICON", IDI_PROCESS_CLOSE, CloseIcon(32));

    // Sorts by type, then id. qstrcmp orders the types BITMAP, ICON, PNG, so the file list and qrc
    // entries come out the same on every run.
    std::sort(v.begin(), v.end(), [](const Picture& a, const Picture& b) {
        const int c = qstrcmp(a.type, b.type);
        return c != 0 ? c < 0 : a.id < b.id;
    });
    return v;
}

} // namespace

int main(int argc, char** argv) {
    // Falls back to the offscreen platform only when the variable is unset or empty, so the tool
    // runs without a display but a caller's own setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Usage errors exit with 2 and every other failure with 1.
    if (args.size() < 2 || args.size() > 3) {
        std::fprintf(stderr, "usage: qv-art <art folder> [<qrc file>]\n");
        return 2;
    }
    QString error;
    // Fonts are loaded before DrawEverything, which measures and draws text.
    if (!art::LoadFonts(&error)) {
        std::fprintf(stderr, "qv-art: %s\n", qPrintable(error));
        return 1;
    }
    // Relative folder arguments are resolved against the working directory.
    const QString artDir = QDir(args.at(1)).absolutePath();
    const std::vector<Picture> pictures = DrawEverything();
    // Stops at the first failing picture. Files already written stay, and no qrc is written.
    for (const Picture& pic : pictures) {
        if (!WritePicture(artDir, pic, &error)) {
            std::fprintf(stderr, "qv-art: %s\n", qPrintable(error));
            return 1;
        }
    }
    if (args.size() == 3 && !WriteQrc(args.at(2), artDir, pictures, &error)) {
        std::fprintf(stderr, "qv-art: %s\n", qPrintable(error));
        return 1;
    }
    // %zu matches the size_t that size() returns.
    std::printf("qv-art: %zu pictures written to %s\n", pictures.size(), qPrintable(artDir));
    return 0;
}
