// What is typed in mmol/L, a reading or a limit, is shown again as it was typed.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTime>
#include <QTimeEdit>

#include <string>
#include <vector>

#include "controls/date_time_ctrl.h"
#include "controls/image_button.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/newest_reading.h"
#include "core/statistics_tables.h"
#include "tests/core/recording_frame.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/data_list_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/user_settings_dlg.h"

namespace {

// anna's one reading: 31 March 2011, 06:00, 80 mg/dL.
const char* const kAnnasReading = "0101201103310600080000";

class TypedMmolRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(qvtest::TwoUsersOneReading(m_env));
        UserProfile& p = g_dataManager.m_profile;
        p.m_bMmol = 1;
        p.m_nDateFormat = 0;
        p.m_b24Hour = 1;
        ASSERT_TRUE(g_dataManager.SaveUserInfo());
        m_savedRow = g_nSelectedDayRow;
    }
    void TearDown() override {
        g_nSelectedDayRow = m_savedRow;
        qvtest::ClearDataManager();
        unsetenv("XDG_RUNTIME_DIR");
    }

    static void retype(QLineEdit* edit, const char* text) {
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    std::string annaFile() const { return g_strUserDataDir + "/anna.vxr"; }

    qvtest::IsolatedEnvironment m_env;
    qvtest::RecordingFrame m_frame;
    int m_savedRow = 0;
};

// Tenths whose fraction was lost on the way in, and two that kept it: the value
// stored (typed x 18.02, to the nearest whole mg/dL) and what the list of data
// shows of it.
TEST_F(TypedMmolRoundTrip, AReadingTypedInShowsInTheListOfDataAsTyped) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {
        {"5.6", "101"}, {"6.7", "121"}, {"9.1", "164"}, {"16.7", "301"}, {"1.0", "018"}, {"33.2", "598"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        qvtest::WriteWholeFile(annaFile(), kAnnasReading);
        g_dataManager.LoadReadings();

        CManualInputDlg input;
        ASSERT_TRUE(qvtest::ShowActive(&input));
        qvtest::TypeDate(input.DateCtrl(), "2011-03-05");
        input.TimeCtrl()->setTime(QTime(9, 0));
        retype(input.ValueEdit(), c.typed);
        {
            qvtest::ModalAnswerer yes; // the confirmation, then the report
            QTest::mouseClick(input.AddButton(), Qt::LeftButton);
        }
        EXPECT_EQ(qvtest::ReadWholeFile(annaFile()),
                  std::string("1210201103050900") + c.stored + "100" + kAnnasReading);

        // 1 to 10 March: 5 March is the day's fourth row (the start is not counted).
        qvtest::ShowPeriod(2011, 3, 1, 2011, 3, 10);
        g_nSelectedDayRow = 3;
        CDataListDlg list;
        ASSERT_EQ(list.List()->GetItemCount(), 1);
        EXPECT_EQ(list.List()->GetItemText(0, 3), c.typed);
        PeriodState::m_bExplicit = 0;
    }
}

// Limits typed in mmol/L are saved as the nearest whole mg/dL and open again as typed.
TEST_F(TypedMmolRoundTrip, LimitsTypedInOpenAgainAsTyped) {
    const struct {
        const char *high, *low;
        const char *storedHigh, *storedLow; // as the profile writes them, "%3d"
    } cases[] = {
        {"6.7", "5.6", "121", "101"},
        {"16.7", "3.9", "301", " 70"},
        {"9.1", "4.5", "164", " 81"},
        {"33.2", "1.1", "598", " 20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.high) + " / " + c.low);
        {
            qvtest::ModalAnswerer answerer; // the confirmation, then the report
            CUserSettingsDlg dlg;
            ASSERT_TRUE(qvtest::ShowActive(&dlg));
            retype(dlg.HighEdit(), c.high);
            retype(dlg.LowEdit(), c.low);
            QTest::mouseClick(dlg.Button(CUserSettingsDlg::IDC_SAVE), Qt::LeftButton);
            ASSERT_EQ(dlg.result(), QDialog::Accepted) << ::testing::PrintToString(answerer.texts());
        }
        const std::vector<std::string> f =
            qvtest::ProfileFields(qvtest::ReadWholeFile(g_strUserDataDir + "/anna.info"));
        ASSERT_EQ(f.size(), 50u);
        EXPECT_EQ(f[49], c.storedHigh);
        EXPECT_EQ(f[48], c.storedLow);

        CUserSettingsDlg again;
        EXPECT_EQ(again.HighEdit()->text().toStdString(), c.high);
        EXPECT_EQ(again.LowEdit()->text().toStdString(), c.low);
    }
}

} // namespace
