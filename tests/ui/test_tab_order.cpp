// One Tab order per screen and dialog, written down here from what each one
// shows: a panel at a time, its rows from the top, each row from the left.
// Tab and Shift+Tab (sent as X sends it) go round it from the control the
// window opens on, and so does Qt's own focus chain, on the large screen and
// on the small one where the window scrolls, whatever radio button is checked.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/main_frame.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/statistics_tables.h"
#include "tests/test_support.h"
#include "tests/ui/dialog_cases.h"
#include "tests/ui/ui_test_support.h"
#include "views/pane_view.h"

namespace {

using Stops = std::vector<std::string>;

// The controls Tab stops on, by name, the one the window opens on first.
struct Order {
    const char* window;
    Stops stops;
};

const Order kDialogs[] = {
    {"meter download",
     {"IDC_PORT_COMBO", "IDC_MODEL_COMBO", "IDC_GET_DATA", "IDC_CANCEL", "IDC_PORT_SEARCH"}},
    {"data save", {"IDC_USER_COMBO", "IDC_SAVE"}},
    // The profile's panel by its parts, each the left column before the right
    // one (name and sex, ID and birth date; the after-meal times, the target
    // range; the language); then the preferences beside it (units and date
    // format side by side, the clock, e-mail, diagnosis); the buttons under both.
    // Of each group of radio buttons the checked one: anna's mg/dL, YYYY-MM-DD
    // and 12 hours.
    {"user settings",
     {"IDC_NAME",          "IDC_SEX",       "IDC_USER_COMBO",    "IDC_BIRTH",    "IDC_BREAKFAST",
      "IDC_LUNCH",         "IDC_DINNER",    "IDC_HIGH",          "IDC_LOW",      "IDC_LANGUAGE",
      "IDC_1102",          "IDC_1107",      "IDC_1104",          "IDC_MAIL_TO",  "IDC_MAIL_FROM",
      "IDC_DIABETES_TYPE", "IDC_DIAGNOSED", "IDC_COMPLICATIONS", "IDC_ADD_USER", "IDC_DELETE_USER",
      "IDC_SAVE",          "IDC_CLOSE"}},
    // User ID and sex, full name and birth date, the buttons.
    {"add user", {"IDC_USER_ID", "IDC_SEX", "IDC_USER_NAME", "IDC_BIRTH", "IDC_ADD", "IDC_CANCEL"}},
    // Date and time, value and meal, the buttons.
    {"manual input", {"IDC_DATE", "IDC_TIME", "IDC_VALUE", "IDC_MEAL", "IDC_ADD", "IDC_CLOSE"}},
    // It opens on the day's list; Close under it, then the row above it.
    {"list of data", {"IDC_LIST", "IDC_CLOSE", "IDC_START", "IDC_END", "IDC_SEARCH", "IDC_TYPE"}},
    // The ticks' row, the period's row, Close at their right, the two lists
    // beside the third chart, the upper one first.
    {"print and export",
     {"IDC_CHECK_1181", "IDC_CHECK_1182", "IDC_CHECK_1183", "IDC_CHECK_1184", "IDC_CHECK_1185", "IDC_PERIOD",
      "IDC_START", "IDC_END", "IDC_SEARCH", "IDC_PRINT", "IDC_CLOSE", "IDC_DAILY_LIST", "IDC_SUMMARY_LIST"}},
    // It opens on OK, the default button, at the right of the row.
    {"about", {"IDOK", "IDC_MANUAL", "IDC_WEB_HOME"}},
    {"process", {"IDC_CLOSE"}},
};

// The navigation column of each Review Data screen, from Home, where the
// screen puts the focus; then the user box and the tabs (the screen's own tab
// is a picture, no stop), the period's row and the list below it.
const struct {
    int slot;
    Stops stops;
} kScreens[] = {
    // The start page's own Home is a picture.
    {FC_SHOW_MAIN, {"IDC_1000", "IDC_1001", "IDC_1005", "IDC_1002"}},
    // The filter above the list, the list, the navigation column.
    {FC_SHOW_DOWNLOAD,
     {"IDC_FILTER", "IDC_LIST", "IDC_1019", "IDC_1020", "IDC_1023", "IDC_1021", "IDC_1022"}},
    {FC_SHOW_ALL_DATA,
     {"IDC_1006", "IDC_1011", "IDC_1014", "IDC_1012", "IDC_1013", "IDC_USER", "IDC_1004", "IDC_1005",
      "IDC_1009", "IDC_1010", "IDC_PERIOD", "IDC_START", "IDC_END", "IDC_1060", "IDC_1007", "IDC_1008",
      "IDC_1167", "IDC_LIST"}},
    {FC_SHOW_SUMMARY,
     {"IDC_1008", "IDC_1015", "IDC_1003", "IDC_1017", "IDC_1016", "IDC_USER", "IDC_1162", "IDC_1164",
      "IDC_1165", "IDC_1166", "IDC_PERIOD", "IDC_START", "IDC_END", "IDC_1060", "IDC_1007", "IDC_1009",
      "IDC_1167", "IDC_LIST"}},
    // The graphs: no list; the period's row ends with search and print.
    {FC_SHOW_GRAPH_BY_DATE,
     {"IDC_1027", "IDC_1028", "IDC_1031", "IDC_1029", "IDC_1030", "IDC_USER", "IDC_1150", "IDC_1147",
      "IDC_1148", "IDC_1149", "IDC_PERIOD", "IDC_1204", "IDC_1205", "IDC_1060", "IDC_1167"}},
    {FC_SHOW_GRAPH_BY_TIME,
     {"IDC_1035", "IDC_1036", "IDC_1031", "IDC_1037", "IDC_1038", "IDC_USER", "IDC_1152", "IDC_1153",
      "IDC_1154", "IDC_1156", "IDC_PERIOD", "IDC_1198", "IDC_1199", "IDC_1060", "IDC_1167"}},
    // The mealtime filter stands between search and print.
    {FC_SHOW_GRAPH_BY_MEALTIME,
     {"IDC_1043", "IDC_1044", "IDC_1039", "IDC_1045", "IDC_1046", "IDC_USER", "IDC_1161", "IDC_1160",
      "IDC_1159", "IDC_1158", "IDC_PERIOD", "IDC_1202", "IDC_1203", "IDC_1060", "IDC_FILTER", "IDC_1167"}},
};

const char* const kScreenNames[] = {"large", "small"};

QScreen* NamedScreen(const char* name) {
    for (QScreen* s : QGuiApplication::screens())
        if (s->name() == QLatin1String(name))
            return s;
    return nullptr;
}

// Opens the window near the top left of the screen, as a window manager would.
bool ShowOn(QWidget* window, const char* screen) {
    window->move(NamedScreen(screen)->availableGeometry().topLeft() + QPoint(20, 20));
    return qvtest::ShowActive(window);
}

QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    return w;
}

// The name of the control of `root` that holds the focus `now`: the widget
// itself or the outermost control that hands its focus on to it (a date
// field's edit).
std::string ControlName(QWidget* root, QWidget* now) {
    if (now == nullptr)
        return "(no focus)";
    if (!root->isAncestorOf(now))
        return "(outside) " + now->objectName().toStdString() + " " + now->metaObject()->className();
    QWidget* control = now;
    for (QWidget* up = now->parentWidget(); up != nullptr && up != root; up = up->parentWidget())
        if (FocusTarget(up) == now)
            control = up;
    return control->objectName().toStdString();
}

std::string Focused(QWidget* root) {
    return ControlName(root, QApplication::focusWidget());
}

// Qt's own focus chain once round from the focused widget, as Tab follows
// it: each control that takes Tab focus itself or through the widget it hands
// its focus to, shown and enabled, once. Not the part of a control that hands
// its focus back to the control (a date field's edit), nor the control that
// hands it to the widget the round starts from.
Stops ChainRound(QWidget* root) {
    QWidget* start = QApplication::focusWidget();
    if (start == nullptr)
        return {"(no focus)"};
    Stops out;
    QWidget* w = start;
    for (int i = 0; i < 5000; ++i) {
        w = w->nextInFocusChain();
        QWidget* target = FocusTarget(w);
        if ((target->focusPolicy() & Qt::TabFocus) && (target == w || !target->isAncestorOf(w)) &&
            (target != start || w == start) && w->isEnabled() && w->isVisibleTo(start->window())) {
            const std::string name = ControlName(root, target);
            if (out.empty() || out.back() != name)
                out.push_back(name);
        }
        if (w == start)
            return out;
    }
    out.push_back("(the chain did not come round)");
    return out;
}

void PressTab(bool back) {
    // Shift+Tab as X delivers it.
    if (back)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
}

// The controls focused after each of `count` presses of Tab or Shift+Tab.
Stops Press(QWidget* root, std::size_t count, bool back) {
    Stops seen;
    for (std::size_t i = 0; i < count && QApplication::focusWidget() != nullptr; ++i) {
        PressTab(back);
        seen.push_back(Focused(root));
    }
    return seen;
}

// From the focused stop: Qt's chain and Tab go once round the stops, Shift+Tab
// once round the other way.
void ExpectRound(QWidget* root, Stops stops) {
    const auto at = std::find(stops.begin(), stops.end(), Focused(root));
    ASSERT_NE(at, stops.end()) << Focused(root) << " is no stop";
    std::rotate(stops.begin(), at, stops.end());
    Stops forward(stops.begin() + 1, stops.end());
    forward.push_back(stops.front());
    EXPECT_EQ(ChainRound(root), forward) << "Qt's focus chain";
    EXPECT_EQ(Press(root, stops.size(), false), forward) << "Tab";
    EXPECT_EQ(Press(root, stops.size(), true), Stops(stops.rbegin(), stops.rend())) << "Shift+Tab";
}

// The list of data opens on the period's last day, which has the reading.
class TabOrderTest : public qvtest::TwoUsersOneReadingTest {
protected:
    void SetUp() override {
        qvtest::TwoUsersOneReadingTest::SetUp();
        if (NamedScreen("small") == nullptr || NamedScreen("large") == nullptr)
            GTEST_SKIP() << "the test screens need the offscreen platform of the test program";
        g_nSelectedDayRow = PeriodState::m_nDayCount - 1;
    }

    // The frame with its screens made, the first start's settings and the
    // download screen's port search kept away.
    static void StartFrame(CMainFrame& frame) {
        frame.m_runUserSettings = [] {};
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        frame.QuitEvent().Set();
    }
};

// The radio buttons of the user settings, by group.
const std::vector<std::vector<const char*>> kRadioGroups = {
    {"IDC_1102", "IDC_1103"}, {"IDC_1107", "IDC_1108", "IDC_1109"}, {"IDC_1104", "IDC_1105"}};

// The user settings' stops with these buttons checked.
Stops UserSettingsStops(const char* unit, const char* dateFormat, const char* clock) {
    Stops stops = std::find_if(std::begin(kDialogs), std::end(kDialogs), [](const Order& o) {
                      return std::string(o.window) == "user settings";
                  })->stops;
    const auto radios = std::find(stops.begin(), stops.end(), "IDC_1102");
    radios[0] = unit;
    radios[1] = dateFormat;
    radios[2] = clock;
    return stops;
}

// A seeded random run over what moves the focus in a dialog: Tab, Shift+Tab, a
// click into a part of a date or time field, and in the user settings a click
// on a radio button and the arrow keys on one. After each step the focus is
// where the order says: the stop after or before the last, or the one clicked;
// of a group of radio buttons the stop is the one checked.
void ExpectRandomRunKeepsToTheOrder(const Order& d, const char* screen, unsigned seed) {
    const Qt::Key arrows[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right};
    std::unique_ptr<QDialog> dlg = qvtest::MakeDialog(d.window);
    ASSERT_TRUE(ShowOn(dlg.get(), screen));
    std::vector<QDateTimeEdit*> fields;
    for (const std::string& name : d.stops)
        if (auto* f = dlg->findChild<QDateTimeEdit*>(QString::fromStdString(name)))
            fields.push_back(f);
    std::vector<QRadioButton*> radios;
    for (const auto& group : kRadioGroups)
        for (const char* name : group)
            if (auto* r = dlg->findChild<QRadioButton*>(QString::fromLatin1(name)))
                radios.push_back(r);
    Stops stops = d.stops;
    std::size_t at = 0;
    std::mt19937 random(seed);
    for (int step = 0; step < 120; ++step) {
        const unsigned roll = random() % 10;
        std::string did;
        if (roll < 4 || (roll >= 8 && fields.empty() && radios.empty())) {
            PressTab(false);
            at = (at + 1) % stops.size();
            did = "Tab";
        } else if (roll < 8) {
            PressTab(true);
            at = (at + stops.size() - 1) % stops.size();
            did = "Shift+Tab";
        } else if (roll == 8 && !fields.empty()) {
            QDateTimeEdit* field = fields[random() % fields.size()];
            const int charIndex = static_cast<int>(random() % static_cast<unsigned>(field->text().size()));
            qvtest::ClickDateTimeField(field, charIndex);
            at = static_cast<std::size_t>(
                std::find(stops.begin(), stops.end(), field->objectName().toStdString()) - stops.begin());
            did = "a click at " + std::to_string(charIndex) + " of " + field->objectName().toStdString();
        } else if (!radios.empty()) {
            auto* onRadio = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            if (onRadio != nullptr && roll == 9) {
                QTest::keyClick(onRadio, arrows[random() % 4]);
                did = "an arrow key on " + onRadio->objectName().toStdString();
            } else {
                QRadioButton* radio = radios[random() % radios.size()];
                QTest::mouseClick(radio, Qt::LeftButton);
                did = "a click on " + radio->objectName().toStdString();
            }
            // The focus and the check move together within the group.
            auto* now = qobject_cast<QRadioButton*>(QApplication::focusWidget());
            ASSERT_NE(now, nullptr) << "step " << step << ": " << did;
            ASSERT_TRUE(now->isChecked()) << "step " << step << ": " << did;
            const std::string name = now->objectName().toStdString();
            for (const auto& group : kRadioGroups)
                if (std::count(group.begin(), group.end(), name) > 0)
                    for (std::string& stop : stops)
                        if (std::count(group.begin(), group.end(), stop) > 0)
                            stop = name;
            at = static_cast<std::size_t>(std::find(stops.begin(), stops.end(), name) - stops.begin());
        } else {
            continue;
        }
        ASSERT_EQ(Focused(dlg.get()), stops[at]) << "step " << step << ": " << did;
    }
}

} // namespace

TEST_F(TabOrderTest, EveryDialogGoesRoundItsOrderFromItsFirstControlOnBothScreens) {
    for (const char* screen : kScreenNames)
        for (const Order& d : kDialogs) {
            SCOPED_TRACE(std::string(d.window) + " on the " + screen + " screen");
            std::unique_ptr<QDialog> dlg = qvtest::MakeDialog(d.window);
            ASSERT_NE(dlg, nullptr);
            ASSERT_TRUE(ShowOn(dlg.get(), screen));
            EXPECT_EQ(Focused(dlg.get()), d.stops.front()) << "where the dialog opens";
            ExpectRound(dlg.get(), d.stops);
        }
}

TEST_F(TabOrderTest, EveryScreenGoesRoundItsOrderFromItsFirstControlOnBothScreens) {
    for (const char* screen : kScreenNames) {
        CMainFrame frame;
        StartFrame(frame);
        ASSERT_TRUE(ShowOn(&frame, screen));
        for (const auto& s : kScreens) {
            SCOPED_TRACE("slot " + std::to_string(s.slot) + " on the " + screen + " screen");
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, s.slot);
            QWidget* view = frame.View(s.slot);
            EXPECT_EQ(Focused(view), s.stops.front()) << "where the screen puts the focus";
            ExpectRound(view, s.stops);
        }
    }
}

// Each combination of checked buttons, chosen by a click as a user does: the
// checked button of each group is its stop, wherever it stands.
TEST_F(TabOrderTest, TheUserSettingsWithEachRadioButtonChecked) {
    for (const char* screen : kScreenNames)
        for (const char* unit : kRadioGroups[0])
            for (const char* dateFormat : kRadioGroups[1])
                for (const char* clock : kRadioGroups[2]) {
                    SCOPED_TRACE(std::string(unit) + " " + dateFormat + " " + clock + " on the " + screen +
                                 " screen");
                    std::unique_ptr<QDialog> dlg = qvtest::MakeDialog("user settings");
                    ASSERT_TRUE(ShowOn(dlg.get(), screen));
                    for (const char* radio : {unit, dateFormat, clock})
                        QTest::mouseClick(dlg->findChild<QWidget*>(QString::fromLatin1(radio)),
                                          Qt::LeftButton);
                    ASSERT_EQ(Focused(dlg.get()), clock);
                    ExpectRound(dlg.get(), UserSettingsStops(unit, dateFormat, clock));
                }
}

TEST_F(TabOrderTest, RandomRunsOfTabsShiftTabsClicksAndArrowsKeepToTheOrder) {
    for (const char* screen : kScreenNames)
        for (const Order& d : kDialogs)
            for (unsigned seed : {1u, 2u, 3u}) {
                SCOPED_TRACE(std::string(d.window) + " on the " + screen + " screen, seed " +
                             std::to_string(seed));
                ExpectRandomRunKeepsToTheOrder(d, screen, seed);
            }
}

// After Add User the settings show the new user at once with the new-user
// defaults mmol/L, YYYY-MM-DD and 24 hours: those buttons are the stops at
// once, though Tab had passed anna's mg/dL and 12 hours before.
TEST_F(TabOrderTest, AfterAddUserTheNewUsersCheckedButtonsAreStopsAtOnce) {
    for (const char* screen : kScreenNames) {
        SCOPED_TRACE(screen);
        const QString id = QStringLiteral("new_") + QString::fromLatin1(screen);
        std::unique_ptr<QDialog> dlg = qvtest::MakeDialog("user settings");
        ASSERT_TRUE(ShowOn(dlg.get(), screen));
        const Stops anna = UserSettingsStops("IDC_1102", "IDC_1107", "IDC_1104");
        Press(dlg.get(), anna.size(), false);
        for (int i = 0; i < 30 && Focused(dlg.get()) != "IDC_ADD_USER"; ++i)
            PressTab(false);
        int added = 0;
        m_answerer.setHandler([&](QWidget* w) {
            if (w->objectName() != QLatin1String("CAddUserDlg") || added++ > 0)
                return false;
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("IDC_USER_ID")), id);
            QTest::keyClicks(w->findChild<QLineEdit*>(QStringLiteral("IDC_USER_NAME")),
                             QStringLiteral("New"));
            qvtest::ClickLater(w->findChild<QAbstractButton*>(QStringLiteral("IDC_ADD")));
            return true;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        m_answerer.setHandler(nullptr);
        ASSERT_EQ(added, 1);
        // The window manager gives the settings the activation back.
        ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
        ASSERT_EQ(g_strCurrentUser, id.toStdString());
        ASSERT_TRUE(dlg->findChild<QRadioButton*>(QStringLiteral("IDC_1103"))->isChecked());
        ASSERT_TRUE(dlg->findChild<QRadioButton*>(QStringLiteral("IDC_1105"))->isChecked());
        ASSERT_EQ(Focused(dlg.get()), "IDC_ADD_USER");
        ExpectRound(dlg.get(), UserSettingsStops("IDC_1103", "IDC_1107", "IDC_1105"));
    }
}

// Qt's own file dialog keeps Qt's order: Tab goes once round its stops and
// Shift+Tab the same round back.
TEST_F(TabOrderTest, TheExportsFileDialogGoesOneRoundEachWay) {
    std::unique_ptr<QDialog> dlg = qvtest::MakeDialog("export save");
    ASSERT_TRUE(qvtest::ShowActive(dlg.get()));
    std::vector<QWidget*> forward{QApplication::focusWidget()};
    for (int i = 0; i < 60; ++i) {
        PressTab(false);
        if (QApplication::focusWidget() == forward.front())
            break;
        forward.push_back(QApplication::focusWidget());
    }
    ASSERT_EQ(QApplication::focusWidget(), forward.front()) << "the round does not close";
    std::vector<QWidget*> sorted = forward;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "a stop met twice";
    std::vector<QWidget*> back;
    for (std::size_t i = 0; i < forward.size(); ++i) {
        PressTab(true);
        back.push_back(QApplication::focusWidget());
    }
    std::reverse(back.begin(), back.end() - 1);
    std::rotate(back.begin(), back.end() - 1, back.end());
    EXPECT_EQ(back, forward);
}
