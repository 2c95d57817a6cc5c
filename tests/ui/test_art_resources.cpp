/*
 * Checks the program's pictures against one table, kArt, of ids, types and on-screen sizes. Alias
 * turns an entry into the "TYPE/id.png" name the pictures have under :/res. The tests compare the
 * sets of such names taken from the ids header, from the compiled resource tree and from the
 * resource list file, and Missing names any difference on failure. ReadSourceFile reads those
 * files from the source tree and returns an empty string when a file cannot be opened, which each
 * caller asserts against. The last test checks that QvPicture, after QvInitResources, decodes each
 * picture once and shares it.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <QStringList>

#include <iterator>
#include <map>
#include <string>

#include "res/res_init.h"
#include "res/resource_ids.h"

namespace {

// One picture: its id constant, its resource type (ICON, BITMAP or PNG) and the width and height
// in pixels it must have.
struct ArtEntry {
    unsigned id;
    const char* type;
    int width;
    int height;
};

// What the screens place each picture at; a picture of another size would be
// cut or leave a gap on screen.
const ArtEntry kArt[] = {
    {IDI_APP_ICON, "ICON", 64, 64},
    {IDI_PROCESS_CLOSE, "ICON", 32, 32},

    {IDB_START_PAGE_BG, "BITMAP", 1014, 738},
    {IDB_DOWNLOAD_VIEW_BG, "BITMAP", 1014, 738},
    {IDB_ALL_DATA_VIEW_BG, "BITMAP", 1014, 738},
    {IDB_SUMMARY_VIEW_BG, "BITMAP", 1014, 738},
    {IDB_GRAPH_VIEW_BG, "BITMAP", 1014, 738},
    {IDB_GRAPH_MEALTIME_VIEW_BG, "BITMAP", 1014, 738},
    {IDB_DOWNLOAD_DIALOG_BG, "BITMAP", 400, 220},
    {IDB_DATA_SAVE_DIALOG_BG, "BITMAP", 430, 200},
    {IDB_USER_SETTINGS_DIALOG_BG, "BITMAP", 920, 510},
    {IDB_ADD_USER_DIALOG_BG, "BITMAP", 526, 210},
    {IDB_MANUAL_INPUT_DIALOG_BG, "BITMAP", 526, 200},
    {IDB_DATA_LIST_DIALOG_BG, "BITMAP", 640, 700},
    {IDB_PRINT_EXPORT_DIALOG_BG, "BITMAP", 1068, 772},
    {IDB_KESTRIX_PICTURE, "BITMAP", 344, 254},
    {IDB_HOME_HIGHLIGHTED, "BITMAP", 88, 88},
    {IDB_LOGO, "BITMAP", 100, 40},
    {IDB_TAB_ALL_DATA_CURRENT, "BITMAP", 105, 35},
    {IDB_TAB_SUMMARY_CURRENT, "BITMAP", 105, 35},
    {IDB_TAB_BY_DATE_CURRENT, "BITMAP", 105, 35},
    {IDB_TAB_BY_TIME_CURRENT, "BITMAP", 105, 35},
    {IDB_TAB_BY_MEALTIME_CURRENT, "BITMAP", 152, 35},
    {IDB_PERIOD_LABEL, "BITMAP", 147, 23},
    {IDB_RANGE_TILDE, "BITMAP", 21, 22},

    {IDP_NAV_HOME, "PNG", 88, 88},
    {IDP_NAV_HOME_HIGHLIGHTED, "PNG", 88, 88},
    {IDP_NAV_DOWNLOAD, "PNG", 88, 88},
    {IDP_NAV_DOWNLOAD_HIGHLIGHTED, "PNG", 88, 88},
    {IDP_NAV_REVIEW_DATA, "PNG", 88, 88},
    {IDP_NAV_REVIEW_DATA_HIGHLIGHTED, "PNG", 88, 88},
    {IDP_NAV_MANUAL_INPUT, "PNG", 88, 88},
    {IDP_NAV_MANUAL_INPUT_HIGHLIGHTED, "PNG", 88, 88},
    {IDP_NAV_SET_UP, "PNG", 88, 88},
    {IDP_NAV_SET_UP_HIGHLIGHTED, "PNG", 88, 88},
    {IDP_TAB_BY_DATE, "PNG", 105, 35},
    {IDP_TAB_BY_TIME, "PNG", 105, 35},
    {IDP_TAB_BY_MEALTIME, "PNG", 152, 35},
    {IDP_TAB_BY_DATE_HIGHLIGHTED, "PNG", 105, 35},
    {IDP_TAB_BY_TIME_HIGHLIGHTED, "PNG", 105, 35},
    {IDP_TAB_BY_MEALTIME_HIGHLIGHTED, "PNG", 152, 35},
    {IDP_TAB_SUMMARY, "PNG", 105, 35},
    {IDP_TAB_SUMMARY_HIGHLIGHTED, "PNG", 105, 35},
    {IDP_TAB_ALL_DATA, "PNG", 105, 35},
    {IDP_TAB_ALL_DATA_HIGHLIGHTED, "PNG", 105, 35},
    {IDP_BTN_EXPORT_CSV, "PNG", 40, 30},
    {IDP_BTN_MAIL, "PNG", 40, 30},
    {IDP_BTN_PRINT, "PNG", 40, 30},
    {IDP_BTN_SEARCH, "PNG", 40, 30},
    {IDP_BTN_GET_DATA, "PNG", 130, 30},
    {IDP_BTN_PORT_SEARCH, "PNG", 105, 30},
    {IDP_BTN_CANCEL, "PNG", 105, 30},
    {IDP_BTN_DATA_SAVE_OK, "PNG", 105, 30},
    {IDP_BTN_ADD_READING, "PNG", 105, 30},
    {IDP_BTN_ADD_USER_CONFIRM, "PNG", 130, 30},
    {IDP_BTN_ADD_USER, "PNG", 130, 30},
    {IDP_BTN_DELETE_USER, "PNG", 130, 30},
    {IDP_BTN_SAVE, "PNG", 105, 30},
    {IDP_BTN_CLOSE, "PNG", 105, 30},
};

// For example the PNG entry with id 276 gives "PNG/276.png". Every type uses the .png suffix.
QString Alias(const ArtEntry& e) {
    return QStringLiteral("%1/%2.png").arg(QLatin1String(e.type)).arg(e.id);
}

// The members of a that b lacks, sorted and joined, so a failure names them.
std::string Missing(const QSet<QString>& a, const QSet<QString>& b) {
    // QSet iterates in no fixed order, so the names are sorted to make a failure message the same
    // on every run. An empty result means a is contained in b.
    QStringList names;
    for (const QString& x : a) {
        if (!b.contains(x))
            names << x;
    }
    names.sort();
    return names.join(QStringLiteral(", ")).toStdString();
}

QString ReadSourceFile(const char* relative) {
    // QV_SOURCE_DIR is a string literal joined to "/" at compile time, so the path is absolute to
    // the source tree and does not depend on the working directory.
    QFile f(QStringLiteral(QV_SOURCE_DIR "/") + QLatin1String(relative));
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

TEST(ArtResources, EveryPictureLoadsAtItsSize) {
    // Fixes the path form, ":/res/" + type + "/" + id + ".png", that Alias mirrors.
    EXPECT_EQ(ResourcePath("PNG", IDP_BTN_GET_DATA), QStringLiteral(":/res/PNG/276.png"));
    for (const ArtEntry& e : kArt) {
        SCOPED_TRACE(Alias(e).toStdString());
        // QImage is null if the path is absent or cannot be decoded, and the ASSERT ends the test
        // at the first such picture.
        const QImage img(ResourcePath(e.type, e.id));
        ASSERT_FALSE(img.isNull());
        EXPECT_EQ(img.width(), e.width);
        EXPECT_EQ(img.height(), e.height);
        // Bitmaps are copied onto the screen as they are: a transparent pixel
        // there would show whatever the window held before.
        if (std::string(e.type) == "BITMAP") {
            EXPECT_FALSE(img.hasAlphaChannel());
        }
    }
}

TEST(ArtResources, EveryNamedIdHasItsPicture) {
    // Each constant of the header is in the table above with the type its
    // prefix names; no id is given twice within a type.
    const QString header = ReadSourceFile("res/resource_ids.h");
    ASSERT_FALSE(header.isEmpty());
    const std::map<std::string, std::string> typeOfPrefix = {
        {"IDB_", "BITMAP"}, {"IDP_", "PNG"}, {"IDI_", "ICON"}};
    QSet<QString> named;
    int constants = 0;
    // Counts only declarations of the form "constexpr unsigned NAME = decimal;". A constant
    // written any other way is neither counted nor checked.
    const QRegularExpression re(QStringLiteral(R"(constexpr\s+unsigned\s+(\w+)\s*=\s*(\d+)\s*;)"));
    for (auto it = re.globalMatch(header); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const std::string name = m.captured(1).toStdString();
        ++constants;
        // The first four characters name the type, so an id without one of the three prefixes
        // fails here.
        const auto type = typeOfPrefix.find(name.substr(0, 4));
        ASSERT_NE(type, typeOfPrefix.end()) << name << " has no IDB_/IDP_/IDI_ prefix";
        const QString alias =
            QStringLiteral("%1/%2.png").arg(QString::fromStdString(type->second), m.captured(2));
        EXPECT_FALSE(named.contains(alias)) << name << " repeats an id of its type";
        named.insert(alias);
    }
    QSet<QString> tabled;
    for (const ArtEntry& e : kArt)
        tabled.insert(Alias(e));
    // Equal counts, plus no repeated name, plus both differences empty, make the header and kArt
    // match one to one.
    EXPECT_EQ(constants, static_cast<int>(std::size(kArt)));
    EXPECT_EQ(Missing(named, tabled), "") << "named in the header, not in the table";
    EXPECT_EQ(Missing(tabled, named), "") << "in the table, not named in the header";
}

TEST(ArtResources, ResourceHoldsExactlyTheNamedPictures) {
    QSet<QString> expected;
    for (const ArtEntry& e : kArt)
        expected.insert(Alias(e));

    // The compiled resource under /res.
    QSet<QString> compiled;
    for (QDirIterator it(QStringLiteral(":/res"), QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        // Strips ":/res/", leaving "TYPE/id.png" to compare with Alias.
        compiled.insert(it.next().mid(QStringLiteral(":/res/").size()));
    }
    EXPECT_EQ(Missing(compiled, expected), "") << "compiled in but not named";
    EXPECT_EQ(Missing(expected, compiled), "") << "named but not compiled in";

    // The resource list: one entry per picture, each alias backed by the
    // generated file of the same name under art/.
    const QString qrc = ReadSourceFile("res/quorvane.qrc");
    ASSERT_FALSE(qrc.isEmpty());
    EXPECT_TRUE(qrc.contains(QStringLiteral("prefix=\"/res\"")));
    // Captures an optional alias attribute and the file's text. An entry without an alias yields
    // an empty alias and then fails the "art/" + alias check.
    const QRegularExpression fileRe(QStringLiteral(R"re(<file(?:\s+alias="([^"]*)")?\s*>([^<]*)</file>)re"));
    QSet<QString> listed;
    for (auto it = fileRe.globalMatch(qrc); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString alias = m.captured(1);
        const QString file = m.captured(2).trimmed();
        EXPECT_EQ(file, QStringLiteral("art/") + alias);
        EXPECT_TRUE(QFile::exists(QStringLiteral(QV_SOURCE_DIR "/res/") + file)) << file.toStdString();
        EXPECT_FALSE(listed.contains(alias)) << "listed twice: " << alias.toStdString();
        listed.insert(alias);
    }
    EXPECT_EQ(Missing(listed, expected), "") << "listed but not named";
    EXPECT_EQ(Missing(expected, listed), "") << "named but not listed";
}

// A picture is decoded once; pictures of identical bytes share that one copy, and
// it is the picture a decode of its own would give.
TEST(ArtResources, PicturesAreDecodedOnceAndSharedWhereTheirBytesAreTheSame) {
    // The pictures are registered before the first QvPicture call.
    QvInitResources();
    const QImage graph = QvPicture("BITMAP", IDB_GRAPH_VIEW_BG);
    ASSERT_FALSE(graph.isNull());
    // The same data pointer on a second call shows that the picture was decoded once and kept. The
    // comparison with a fresh QImage shows that the kept copy decodes the same.
    EXPECT_EQ(QvPicture("BITMAP", IDB_GRAPH_VIEW_BG).constBits(), graph.constBits());
    EXPECT_EQ(graph, QImage(ResourcePath("BITMAP", IDB_GRAPH_VIEW_BG)));
    // 262 and 264 hold the same bytes; the start page's picture does not.
    QFile a(ResourcePath("BITMAP", 262)), b(ResourcePath("BITMAP", 264));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The shared-copy check below would mean nothing if these two files differed, so their bytes
    // are compared first.
    ASSERT_EQ(a.readAll(), b.readAll());
    EXPECT_EQ(QvPicture("BITMAP", 262).constBits(), QvPicture("BITMAP", 264).constBits());
    EXPECT_NE(QvPicture("BITMAP", IDB_START_PAGE_BG).constBits(), QvPicture("BITMAP", 264).constBits());
    // An id with no picture gives a null image of either type.
    EXPECT_TRUE(QvPicture("BITMAP", 9999).isNull());
    EXPECT_TRUE(QvPicture("PNG", 9999).isNull());
}
