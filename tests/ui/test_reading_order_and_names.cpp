// Tab walks every screen and dialog in the order the user reads it (a panel
// at a time, each top to bottom), Shift+Tab the other way round; every stop the
// focus lands on reads with a name on the accessibility bus, and a combo box
// reads as its field's caption with the item it shows as its value.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "core/statistics_tables.h"
#include "platform/qt/platform_qt.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/about_dlg.h"
#include "views/add_user_dlg.h"
#include "views/csv_report.h"
#include "views/data_list_dlg.h"
#include "views/data_save_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/pane_view.h"
#include "views/print_export_dlg.h"
#include "views/process_dlg.h"
#include "views/user_settings_dlg.h"

namespace {

// One place the focus landed: the control (a date field, not its inner edit),
// where it stands in its window, and what a screen reader reads for it.
struct Stop {
    QWidget* control;
    QRect place;
    std::string name;
};

std::string Describe(const Stop& s) {
    std::ostringstream out;
    out << s.control->objectName().toStdString() << " " << s.control->metaObject()->className() << " ("
        << s.place.x() << "," << s.place.y() << " " << s.place.width() << "x" << s.place.height() << ") \""
        << s.name << "\"";
    return out.str();
}

std::vector<std::string> Describe(const std::vector<Stop>& stops) {
    std::vector<std::string> out;
    for (const Stop& s : stops)
        out.push_back(Describe(s));
    return out;
}

QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    return w;
}

// The focused widget, or the outermost control below the window that hands
// its focus on to it.
Stop FocusedStop(QWidget* window) {
    QWidget* now = QApplication::focusWidget();
    if (now == nullptr)
        return {nullptr, QRect(), "(no focus)"};
    QWidget* control = now;
    for (QWidget* up = now->parentWidget(); up != nullptr && up != window; up = up->parentWidget())
        if (FocusTarget(up) == now)
            control = up;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(now);
    return {control, QRect(control->mapTo(window, QPoint(0, 0)), control->size()),
            iface != nullptr ? iface->text(QAccessible::Name).toStdString() : std::string()};
}

// Presses Tab (or Shift+Tab) from the focused control until the focus is back
// where it started; the stops in the order reached, the first one first.
std::vector<Stop> WalkRound(QWidget* window, bool back) {
    std::vector<Stop> stops{FocusedStop(window)};
    for (int i = 0; i < 60 && stops.back().control != nullptr; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, back ? Qt::ShiftModifier : Qt::NoModifier);
        Stop s = FocusedStop(window);
        if (s.control == stops.front().control)
            return stops;
        stops.push_back(s);
    }
    stops.push_back({nullptr, QRect(), "(the walk did not come round)"});
    return stops;
}

// Every widget the focus entered, however it came (a screen shown, its window
// activated again after a dialog), kept when it reads with no name: a screen
// reader announces each one.
class NamelessFocusEvents : public QObject {
public:
    NamelessFocusEvents() { qApp->installEventFilter(this); }
    const std::vector<std::string>& Seen() const { return m_seen; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
            return false;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(watched);
        if (iface == nullptr || iface->text(QAccessible::Name).isEmpty())
            m_seen.push_back(watched->objectName().toStdString() + " " + watched->metaObject()->className());
        return false;
    }

private:
    std::vector<std::string> m_seen;
};

// The list of data opens on the period's last day, which has the reading.
class TabFollowsScreenFixture : public qvtest::TwoUsersOneReadingTest {
protected:
    void SetUp() override {
        qvtest::TwoUsersOneReadingTest::SetUp();
        g_nSelectedDayRow = PeriodState::m_nDayCount - 1;
    }
};
using ComboNamesFixture = TabFollowsScreenFixture;

struct DialogCase {
    const char* name;
    std::function<std::unique_ptr<QDialog>()> make;
    // Done once the dialog shows, before the walk: a choice that moves a stop.
    std::function<void(QDialog*)> prepare;
};

void Click(QDialog* dlg, const char* control) {
    QTest::mouseClick(dlg->findChild<QWidget*>(QString::fromLatin1(control)), Qt::LeftButton);
}

std::vector<DialogCase> Dialogs() {
    auto settings = [] { return std::make_unique<CUserSettingsDlg>(); };
    return {
        {"meter download", [] { return std::make_unique<CMeterDownloadDlg>(); }, nullptr},
        {"data save", [] { return std::make_unique<CDataSaveDlg>(); }, nullptr},
        {"user settings", settings, nullptr},
        // Of a group of radio buttons the checked one is the stop: mmol/L (the
        // group's lower button) and the date format's last button take their
        // own rows between those of the fields beside them.
        {"user settings, mmol/L and the third date format", settings,
         [](QDialog* dlg) {
             Click(dlg, "IDC_1103");
             Click(dlg, "IDC_1109");
             dlg->findChild<QWidget*>(QStringLiteral("IDC_NAME"))->setFocus();
         }},
        {"user settings, the second date format and 24 hours", settings,
         [](QDialog* dlg) {
             Click(dlg, "IDC_1108");
             Click(dlg, "IDC_1105");
             dlg->findChild<QWidget*>(QStringLiteral("IDC_NAME"))->setFocus();
         }},
        {"add user", [] { return std::make_unique<CAddUserDlg>(); }, nullptr},
        {"manual input", [] { return std::make_unique<CManualInputDlg>(); }, nullptr},
        {"list of data", [] { return std::make_unique<CDataListDlg>(); }, nullptr},
        {"print and export", [] { return std::make_unique<CPrintExportDlg>(); }, nullptr},
        {"about", [] { return std::make_unique<CAboutDlg>(); }, nullptr},
        {"process", [] { return std::make_unique<CProcessDlg>(); }, nullptr},
        {"export save",
         [] {
             auto dlg = std::make_unique<QFileDialog>();
             ConfigureCsvSaveDialog(*dlg);
             return dlg;
         },
         nullptr},
    };
}

// Checks one window's Tab round from the focus it has: each stop is met once,
// and Shift+Tab meets the same stops backwards.
void ExpectOneRoundAndItsReverse(QWidget* window) {
    const std::vector<Stop> forward = WalkRound(window, false);
    ASSERT_NE(forward.back().control, nullptr) << ::testing::PrintToString(Describe(forward));
    std::vector<QWidget*> met;
    for (const Stop& s : forward)
        met.push_back(s.control);
    std::sort(met.begin(), met.end());
    EXPECT_EQ(std::adjacent_find(met.begin(), met.end()), met.end())
        << ::testing::PrintToString(Describe(forward));
    std::vector<Stop> backward = WalkRound(window, true);
    std::reverse(backward.begin() + 1, backward.end());
    EXPECT_EQ(Describe(backward), Describe(forward));
}

// What a screen reader reads at each stop of a Tab round (or a Shift+Tab round
// turned back) from the focused one.
std::vector<std::string> NamesOfRound(QWidget* window, bool back) {
    std::vector<std::string> names;
    for (const Stop& s : WalkRound(window, back))
        names.push_back(s.name);
    if (back)
        std::reverse(names.begin() + 1, names.end());
    return names;
}

// Focuses the control of `root` a screen reader reads as the first name, then
// expects a Tab round, and a Shift+Tab round turned back, to read the names.
void ExpectRoundReads(QWidget* window, QWidget* root, const std::vector<std::string>& names) {
    QWidget* first = nullptr;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (first == nullptr && w->accessibleName().toStdString() == names.front())
            first = w;
    ASSERT_NE(first, nullptr) << names.front();
    first->setFocus();
    for (bool back : {false, true})
        EXPECT_EQ(NamesOfRound(window, back), names) << (back ? "Shift+Tab" : "Tab");
}

// The stops of a whole Tab round that a screen reader would find nameless.
std::vector<std::string> NamelessStops(QWidget* window) {
    std::vector<std::string> out;
    const std::vector<Stop> walk = WalkRound(window, false);
    for (const Stop& s : walk)
        if (s.control == nullptr || s.name.empty())
            out.push_back(s.control != nullptr ? Describe(s) : s.name);
    return out;
}

// The frame started with the screens made, the first start's settings left
// out and the download screen's port search kept away.
void StartFrame(CMainFrame& frame) {
    frame.m_runUserSettings = [] {};
    frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
    frame.QuitEvent().Set();
}

// Answers the settings dialog as a user who only looks: Esc, counted.
qvtest::ModalAnswerer::Handler CloseSettingsByEsc(int& shown) {
    return [&shown](QWidget* w) {
        if (qobject_cast<CUserSettingsDlg*>(w) == nullptr)
            return false;
        ++shown;
        QTest::keyClick(w, Qt::Key_Escape);
        return true;
    };
}

// What a screen reader reads for a combo box.
struct Read {
    std::string name;
    std::string value;
};

Read ReadCombo(QComboBox* combo) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
    if (iface == nullptr)
        return {"(no interface)", ""};
    return {iface->text(QAccessible::Name).toStdString(), iface->text(QAccessible::Value).toStdString()};
}

// Every combo box of the window: named, the name is no item of its own list,
// the value is the shown item.
std::vector<std::string> BadlyReadCombos(QWidget* window) {
    std::vector<std::string> out;
    for (QComboBox* combo : window->findChildren<QComboBox*>()) {
        const Read r = ReadCombo(combo);
        const bool nameIsAnItem = combo->findText(QString::fromStdString(r.name), Qt::MatchExactly) >= 0;
        if (r.name.empty() || nameIsAnItem || r.value != combo->currentText().toStdString())
            out.push_back(combo->objectName().toStdString() + " \"" + r.name + "\" \"" + r.value + "\"");
    }
    return out;
}

} // namespace

TEST_F(TabFollowsScreenFixture, TabWalksEveryDialogOnceRoundAndShiftTabBack) {
    for (const DialogCase& d : Dialogs()) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dlg = d.make();
        ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
        if (d.prepare)
            d.prepare(dlg.get());
        ExpectOneRoundAndItsReverse(dlg.get());
    }
}

TEST_F(TabFollowsScreenFixture, TabWalksEveryScreenOnceRoundAndShiftTabBack) {
    CMainFrame frame;
    StartFrame(frame);
    ASSERT_TRUE(qvtest::ShowActive(&frame));
    for (int slot : {1, 2, 3, 7, 4, 5, 6}) {
        SCOPED_TRACE(slot);
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
        ExpectOneRoundAndItsReverse(&frame);
    }
}

// The download screen read in German, as the user walks it: the filter above
// the list, the list, then the navigation column beside them downwards.
TEST_F(TabFollowsScreenFixture, TheDownloadScreenInGermanFromTheFilterRound) {
    qvtest::UseAllTexts(3);
    CMainFrame frame;
    StartFrame(frame);
    ASSERT_TRUE(qvtest::ShowActive(&frame));
    frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_DOWNLOAD);
    ExpectRoundReads(&frame, frame.View(FC_SHOW_DOWNLOAD),
                     {"Vor/nach dem Essen", "Blutzuckerdaten abrufen", "Startseite",
                      "Blutzuckerdaten abrufen", "Alle Daten", "Manuelle Eingabe",
                      "Benutzerdaten einstellen"});
}

// A window of panels side by side, or of content beside the navigation
// column, is read a panel at a time: each top to bottom, then the one to its
// right, then what stands under them.
TEST_F(TabFollowsScreenFixture, TabReadsEachPanelBeforeTheOneBesideIt) {
    const struct {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
        std::vector<std::string> names;
    } dialogs[] = {
        // The profile's panel by its two columns of fields, then the
        // preferences, e-mail and diagnosis beside it, the buttons under both.
        {"user settings",
         [] { return std::make_unique<CUserSettingsDlg>(); },
         {"Name",
          "Gender",
          "after meal(morning)",
          "after meal(afternoon)",
          "after meal(evening)",
          "Language",
          "ID",
          "Date of Birth",
          "High",
          "Low",
          "mg/dL",
          "YYYY-MM-DD",
          "12 Hours",
          "To",
          "From",
          "Type of Diabetes",
          "Diagnosed Date",
          "Complications",
          "User add",
          "Delete User",
          "Save",
          "Close"}},
        // When, then what: two columns of fields over the buttons.
        {"manual input",
         [] { return std::make_unique<CManualInputDlg>(); },
         {"Date", "Time", "Results", "Before/After meal", "Add", "Close"}},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dlg = d.make();
        ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
        ExpectRoundReads(dlg.get(), dlg.get(), d.names);
    }

    const std::vector<std::string> navigation = {"Home", "Get your blood glucose data", "total data",
                                                 "User input values", "Setting user information"};
    auto withNavigation = [&](std::vector<std::string> content) {
        content.insert(content.end(), navigation.begin(), navigation.end());
        return content;
    };
    const struct {
        int slot;
        std::vector<std::string> names;
    } screens[] = {
        // Home is no stop on the page it leads to.
        {FC_SHOW_MAIN, {navigation.begin() + 1, navigation.end()}},
        {FC_SHOW_DOWNLOAD, withNavigation({"Before/After meal", "Get your blood glucose data"})},
        // The patient and the list's choices above the period's row, the list under them.
        {FC_SHOW_ALL_DATA,
         withNavigation({"Patient", "summary data", "by date", "by time", "before/after meal", "Term",
                         "Start date", "End date", "Search", "File Export (Excel compatible)",
                         "Send to E-mail (Excel compatible)", "Print", "total data"})},
    };
    CMainFrame frame;
    StartFrame(frame);
    ASSERT_TRUE(qvtest::ShowActive(&frame));
    for (const auto& s : screens) {
        SCOPED_TRACE(s.slot);
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, s.slot);
        ExpectRoundReads(&frame, frame.View(s.slot), s.names);
    }
}

// Every stop of every screen has a name, in English and in German; so has
// every stop after the settings dialog, opened from the screen's Set Up
// button, was closed by Esc.
TEST_F(TabFollowsScreenFixture, EveryStopOfEveryScreenHasANameAlsoAfterTheSettingsClose) {
    for (int lang : {1, 3}) {
        qvtest::UseAllTexts(lang);
        NamelessFocusEvents nameless;
        CMainFrame frame;
        StartFrame(frame);
        frame.m_runUserSettings = nullptr; // from now on the real dialog
        ASSERT_TRUE(qvtest::ShowActive(&frame));
        int settingsShown = 0;
        m_answerer.setHandler(CloseSettingsByEsc(settingsShown));
        for (int slot : {1, 2, 3, 7, 4, 5, 6}) {
            SCOPED_TRACE("language " + std::to_string(lang) + " slot " + std::to_string(slot));
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
            EXPECT_EQ(NamelessStops(&frame), std::vector<std::string>{});
            // The Set Up button of the navigation column, by the keyboard.
            QWidget* setUp = nullptr;
            for (auto* b : frame.View(slot)->findChildren<QAbstractButton*>())
                if (b->accessibleName() == QStr(g_langSystemEtc.m_strSettingUserInfo))
                    setUp = b;
            ASSERT_NE(setUp, nullptr);
            setUp->setFocus(Qt::TabFocusReason);
            const int before = settingsShown;
            QTest::keyClick(setUp, Qt::Key_Space);
            ASSERT_TRUE(qvtest::WaitUntil(
                [&] { return settingsShown == before + 1 && QApplication::activeModalWidget() == nullptr; },
                5000));
            // The window manager gives the frame the activation back.
            ASSERT_TRUE(qvtest::ShowActive(&frame));
            EXPECT_EQ(NamelessStops(&frame), std::vector<std::string>{});
        }
        EXPECT_EQ(nameless.Seen(), std::vector<std::string>{}) << "language " << lang;
        m_answerer.setHandler(nullptr);
    }
}

// At the first start the settings dialog opens over the start page; once it
// is closed by Esc, a Tab round of the start page meets no nameless stop.
TEST_F(TabFollowsScreenFixture, TheStartPageAfterTheFirstStartsSettingsCloseHasNoNamelessStop) {
    for (int lang : {1, 3}) {
        SCOPED_TRACE(lang);
        qvtest::UseAllTexts(lang);
        qvtest::WriteFirstRunMark("1");
        int settingsShown = 0;
        m_answerer.setHandler(CloseSettingsByEsc(settingsShown));
        NamelessFocusEvents nameless;
        CMainFrame frame;
        frame.show();
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        ASSERT_EQ(settingsShown, 1);
        qvtest::WriteFirstRunMark("0");
        ASSERT_TRUE(qvtest::ShowActive(&frame));
        EXPECT_EQ(NamelessStops(&frame), std::vector<std::string>{});
        EXPECT_EQ(nameless.Seen(), std::vector<std::string>{});
        m_answerer.setHandler(nullptr);
    }
}

// A click on the mealtime graph's background, which takes the focus to settle
// the filter's text, gives it for a moment to the screen: the screen is named.
TEST_F(TabFollowsScreenFixture, AClickOnTheMealtimeGraphsBackgroundFocusesNoNamelessObject) {
    for (int lang : {1, 3}) {
        qvtest::UseAllTexts(lang);
        NamelessFocusEvents nameless;
        CMainFrame frame;
        StartFrame(frame);
        ASSERT_TRUE(qvtest::ShowActive(&frame));
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, FC_SHOW_GRAPH_BY_MEALTIME);
        QWidget* view = frame.View(FC_SHOW_GRAPH_BY_MEALTIME);
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, QPoint(20, 720));
        EXPECT_EQ(nameless.Seen(), std::vector<std::string>{}) << "language " << lang;
    }
}

// The captions and items of the German language file, as the user hears them
// (anna is the current user; the period shows its first choice of 4 weeks).
TEST_F(ComboNamesFixture, EveryComboReadsItsCaptionWithItsItemAsTheValueInGerman) {
    qvtest::UseAllTexts(3);
    const struct {
        const char* where;
        const char* combo;
        Read german;
    } dialogs[] = {
        {"meter download", "IDC_PORT_COMBO", {"Anschluss", ""}},
        {"meter download", "IDC_MODEL_COMBO", {"Messgerätemodell", ""}},
        {"data save",
         "IDC_USER_COMBO",
         {"Wählen Sie die ID, unter der die empfangenen Daten gespeichert werden.", "anna"}},
        {"user settings", "IDC_USER_COMBO", {"Benutzer-ID", "anna"}},
        {"user settings", "IDC_SEX", {"Geschlecht", "Männlich"}},
        {"user settings", "IDC_LANGUAGE", {"Sprache", "English"}},
        {"user settings", "IDC_DIABETES_TYPE", {"Diabetestyp", "Nicht gewählt"}},
        {"add user", "IDC_SEX", {"Geschlecht", "Männlich"}},
        {"manual input", "IDC_MEAL", {"Vor/nach dem Essen", "nicht gewählt"}},
        {"list of data", "IDC_TYPE", {"Vor/nach dem Essen", "gesamt"}},
        {"print and export", "IDC_PERIOD", {"Zeitraum", "4 Wochen"}},
    };
    for (const DialogCase& d : Dialogs()) {
        SCOPED_TRACE(d.name);
        std::unique_ptr<QDialog> dlg = d.make();
        for (const auto& c : dialogs) {
            if (std::string(c.where) != d.name)
                continue;
            auto* combo = dlg->findChild<QComboBox*>(QString::fromLatin1(c.combo));
            ASSERT_NE(combo, nullptr) << c.combo;
            const Read r = ReadCombo(combo);
            EXPECT_EQ(r.name, c.german.name) << c.combo;
            // The port list is the machine's; the models' first entry is a model name.
            if (!c.german.value.empty()) {
                EXPECT_EQ(r.value, c.german.value) << c.combo;
            }
        }
    }

    CMainFrame frame;
    StartFrame(frame);
    const struct {
        int slot;
        const char* combo;
        Read german;
    } screens[] = {
        {2, "IDC_FILTER", {"Vor/nach dem Essen", "gesamt"}}, {3, "IDC_USER", {"Patient", "anna"}},
        {3, "IDC_PERIOD", {"Zeitraum", "4 Wochen"}},         {7, "IDC_USER", {"Patient", "anna"}},
        {4, "IDC_PERIOD", {"Zeitraum", "4 Wochen"}},         {5, "IDC_USER", {"Patient", "anna"}},
        {6, "IDC_FILTER", {"Vor/nach dem Essen", "gesamt"}},
    };
    for (const auto& s : screens) {
        frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, s.slot);
        auto* combo = frame.View(s.slot)->findChild<QComboBox*>(QString::fromLatin1(s.combo));
        ASSERT_NE(combo, nullptr) << s.slot << " " << s.combo;
        const Read r = ReadCombo(combo);
        EXPECT_EQ(r.name, s.german.name) << s.slot << " " << s.combo;
        EXPECT_EQ(r.value, s.german.value) << s.slot << " " << s.combo;
    }
}

// Every combo box of every dialog and screen, in English and in German, also
// once another item is chosen: the name stays the caption, the value follows.
TEST_F(ComboNamesFixture, EveryComboOfEveryWindowIsNamedAndShowsItsItemAsTheValue) {
    for (int lang : {1, 3}) {
        qvtest::UseAllTexts(lang);
        for (const DialogCase& d : Dialogs()) {
            // Qt's own file dialog: its boxes' captions are Qt's texts, not the language file's.
            if (std::string(d.name) == "export save")
                continue;
            SCOPED_TRACE(std::string(d.name) + " in language " + std::to_string(lang));
            std::unique_ptr<QDialog> dlg = d.make();
            EXPECT_EQ(BadlyReadCombos(dlg.get()), std::vector<std::string>{});
            for (QComboBox* combo : dlg->findChildren<QComboBox*>())
                combo->setCurrentIndex(combo->count() - 1);
            EXPECT_EQ(BadlyReadCombos(dlg.get()), std::vector<std::string>{});
        }
        CMainFrame frame;
        StartFrame(frame);
        for (int slot : {2, 3, 4, 5, 6, 7}) {
            SCOPED_TRACE("slot " + std::to_string(slot) + " in language " + std::to_string(lang));
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, slot);
            EXPECT_EQ(BadlyReadCombos(frame.View(slot)), std::vector<std::string>{});
        }
    }
}
