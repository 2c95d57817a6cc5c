// Every stop the focus lands on reads with a name on the accessibility bus, in
// the order Tab takes them, and a combo box reads as its field's caption with
// the item it shows as its value.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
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
#include "tests/ui/dialog_cases.h"
#include "tests/ui/ui_test_support.h"
#include "views/pane_view.h"
#include "views/user_settings_dlg.h"

namespace {

using qvtest::DialogCase;
using qvtest::Dialogs;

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

// Presses Tab (or Shift+Tab, as X sends it) from the focused control until the
// focus is back where it started; the stops in the order reached, the first one first.
std::vector<Stop> WalkRound(QWidget* window, bool back) {
    std::vector<Stop> stops{FocusedStop(window)};
    for (int i = 0; i < 60 && stops.back().control != nullptr; ++i) {
        if (back)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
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
