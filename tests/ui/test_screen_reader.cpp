// What a screen reader reads: the download's progress window its message, its
// Close button takes Enter, and every chart is named by its title in the
// user's language.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <string>
#include <vector>

#include "app/main_frame.h"
#include "charts/chart_ctrl.h"
#include "controls/gradient_label.h"
#include "controls/shade_button_ex.h"
#include "core/frame_messages.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/print_export_dlg.h"
#include "views/process_dlg.h"
#include "views/tevrin_graph_view.h"

namespace {

// The static texts a screen reader finds among the window's children.
std::vector<std::string> StaticTexts(QWidget* window) {
    std::vector<std::string> out;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window);
    for (int i = 0; iface != nullptr && i < iface->childCount(); ++i)
        if (QAccessibleInterface* child = iface->child(i))
            if (child->role() == QAccessible::StaticText)
                out.push_back(child->text(QAccessible::Name).toStdString());
    return out;
}

std::string AccessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface != nullptr ? iface->text(QAccessible::Name).toStdString() : std::string("(no interface)");
}

class ScreenReaderFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(qvtest::TwoUsersOneReading(m_env)); }
    void TearDown() override {
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }
    qvtest::IsolatedEnvironment m_env;
    qvtest::LanguageTablesGuard m_tables;
    qvtest::ReportGlobals m_globals;
    qvtest::ModalAnswerer m_answerer;
};

} // namespace

// The download's end as a blind user hears it: the message is a static text of
// the window, named by the text it shows, whichever text came last and
// whether the window shows or not. (Offscreen there is no accessibility bus,
// so the announcement of each change is not recorded here.)
TEST_F(ScreenReaderFixture, TheProcessMessageReadsAsTheTextItShows) {
    qvtest::LoadAllTexts(3);
    CProcessDlg dlg;
    EXPECT_EQ(StaticTexts(&dlg), std::vector<std::string>{""});
    const struct {
        const char* text;
        bool shown;
    } steps[] = {
        {"Datenempfang abgeschlossen, Gültigkeit wird geprüft", false},
        {"Der Datenempfang ist abgeschlossen.", true},
        {"Der Datenempfang ist abgeschlossen.", true},
        {"Keine neuen Daten vom Messgerät.", true},
        {"Der Datenempfang vom Messgerät wird gestartet.", false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.text);
        dlg.setVisible(s.shown);
        dlg.SetMessageText(s.text);
        EXPECT_EQ(StaticTexts(&dlg), std::vector<std::string>{s.text});
        EXPECT_EQ(AccessibleName(dlg.Label()), s.text);
    }
    dlg.hide();
}

// The Close button takes Enter as it takes Space; Esc hides the window from
// anywhere in it. A modifier with Enter is no press.
TEST_F(ScreenReaderFixture, EnterSpaceAndEscOnTheProcessWindowsCloseButton) {
    CProcessDlg dlg;
    dlg.SetMessageText("Receiving data is completed.");
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool hides;
    } keys[] = {
        {Qt::Key_Return, Qt::NoModifier, true},       {Qt::Key_Enter, Qt::KeypadModifier, true},
        {Qt::Key_Space, Qt::NoModifier, true},        {Qt::Key_Escape, Qt::NoModifier, true},
        {Qt::Key_Return, Qt::ControlModifier, false}, {Qt::Key_Return, Qt::AltModifier, false},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::to_string(k.key) + " " + std::to_string(k.modifiers));
        ASSERT_TRUE(qvtest::ShowActive(&dlg));
        dlg.CloseButton()->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(dlg.CloseButton()->hasFocus());
        QTest::keyClick(dlg.CloseButton(), k.key, k.modifiers);
        EXPECT_EQ(dlg.isVisible(), !k.hides);
        // Hidden, the window keeps its text for the next message.
        EXPECT_EQ(dlg.Message(), "Receiving data is completed.");
        dlg.hide();
    }
}

// The chart of each graph screen and of Print & Export reads as its title, in
// the language the chart is drawn in.
TEST_F(ScreenReaderFixture, EveryChartIsNamedByItsTitle) {
    const struct {
        int lang;
        const char* byDate;
        const char* byTime;
        const char* byMealtime;
    } languages[] = {
        {1, "Blood glucose results graph by date", "Blood glucose results graph by time",
         "Blood glucose results graph by mealtime"},
        {3, "Blutzuckerwerte nach Datum", "Blutzuckerwerte nach Tageszeit", "Blutzuckerwerte nach Mahlzeit"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.lang);
        qvtest::LoadAllTexts(l.lang);
        CMainFrame frame;
        frame.m_runUserSettings = [] {};
        frame.SendMessage(WM_FRAME_STARTUP, 0, 0);
        const struct {
            int slot;
            const char* title;
        } screens[] = {{4, l.byDate}, {5, l.byTime}, {6, l.byMealtime}};
        for (const auto& s : screens) {
            frame.SendMessage(WM_FRAME_COMMAND, FRAME_COMMAND_KEY, s.slot);
            auto* view = qobject_cast<CTevrinGraphView*>(frame.View(s.slot));
            ASSERT_NE(view, nullptr) << s.slot;
            EXPECT_EQ(AccessibleName(view->Chart()), s.title) << s.slot;
        }
        CPrintExportDlg dlg;
        EXPECT_EQ(AccessibleName(dlg.Chart(CPrintExportDlg::CHART_BY_DATE)), l.byDate);
        EXPECT_EQ(AccessibleName(dlg.Chart(CPrintExportDlg::CHART_BY_TIME)), l.byTime);
        EXPECT_EQ(AccessibleName(dlg.Chart(CPrintExportDlg::CHART_BY_MEAL)), l.byMealtime);
    }
}
