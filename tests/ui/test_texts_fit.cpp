// Every label, radio button, group title and push button of the dialogs shows
// its whole text in each of the four languages.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QStyle>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/gradient_label.h"
#include "controls/header_ctrl_ext.h"
#include "controls/list_ctrl_ext.h"
#include "core/data_manager.h"
#include "core/globals.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "tests/test_support.h"
#include "tests/ui/ui_test_support.h"
#include "views/about_dlg.h"
#include "views/add_user_dlg.h"
#include "views/data_save_dlg.h"
#include "views/manual_input_dlg.h"
#include "views/meter_download_dlg.h"
#include "views/print_export_dlg.h"
#include "views/process_dlg.h"
#include "views/tevrin_all_data_view.h"
#include "views/user_settings_dlg.h"

namespace {

// The texts of root's shown widgets that do not fit their widget.
std::vector<std::string> CutTexts(QWidget* root) {
    std::vector<std::string> cut;
    const auto check = [&](QWidget* w, const QString& text, int needed) {
        if (!text.isEmpty() && needed > w->width())
            cut.push_back(text.toStdString() + " (" + std::to_string(needed) + " > " +
                          std::to_string(w->width()) + ")");
    };
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->pixmap().isNull() && !l->wordWrap())
                check(w, l->text(), l->sizeHint().width());
        } else if (qobject_cast<QRadioButton*>(w) || qobject_cast<QCheckBox*>(w)) {
            // The indicator, its gap and the text.
            const bool radio = qobject_cast<QRadioButton*>(w) != nullptr;
            const QStyle* style = w->style();
            const int indicator =
                style->pixelMetric(radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth,
                                   nullptr, w) +
                style->pixelMetric(
                    radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            const QString text = static_cast<QAbstractButton*>(w)->text();
            check(w, text, indicator + w->fontMetrics().horizontalAdvance(text));
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            check(w, g->title(), g->fontMetrics().horizontalAdvance(g->title()) + 16);
        } else if (auto* b = qobject_cast<QPushButton*>(w)) {
            check(w, b->text(), b->fontMetrics().horizontalAdvance(b->text()) + 8);
        }
    }
    return cut;
}

// The headings (line by line) and cells of list's shown columns that its
// columns cut: a section needs the text and the style's margins on both sides.
std::vector<std::string> CutListTexts(CListCtrlExt* list) {
    constexpr int kMargins = 8;
    std::vector<std::string> cut;
    QHeaderView* header = list->GetHeaderCtrl();
    const QFontMetrics headingMetrics(header->font());
    const QFontMetrics cellMetrics(list->font());
    for (int c = 0; c < list->GetColumnCount(); ++c) {
        if (header->isSectionHidden(c))
            continue;
        const int width = header->sectionSize(c);
        const auto check = [&](const QString& text, const QFontMetrics& metrics) {
            const int needed = metrics.horizontalAdvance(text) + kMargins;
            if (!text.isEmpty() && needed > width)
                cut.push_back(text.toStdString() + " (" + std::to_string(needed) + " > " +
                              std::to_string(width) + ")");
        };
        for (const QString& line :
             header->model()->headerData(c, Qt::Horizontal).toString().split(QLatin1Char('\n')))
            check(line, headingMetrics);
        for (int row = 0; row < list->GetItemCount(); ++row)
            check(QStr(list->GetItemText(row, c)), cellMetrics);
    }
    return cut;
}

// Every test reads the program's language files, with user folders of its own;
// the language tables, the user and their data are given back afterwards.
class TextsFit : public ::testing::Test {
protected:
    void SetUp() override {
        qvtest::UseTestFolders(m_env);
        g_dataManager.LoadLanguageList();
    }
    // The user whose dialogs are shown.
    static void UseAnna() {
        g_dataManager.m_vecUserIds = {"anna"};
        g_strCurrentUser = "anna";
    }

    const qvtest::LanguageTablesGuard m_tables;
    qvtest::IsolatedEnvironment m_env;
};

} // namespace

TEST_F(TextsFit, DialogsInEveryLanguage) {
    ASSERT_EQ(g_dataManager.m_vecLanguages.size(), 4u);
    UseAnna();
    const struct {
        const char* name;
        std::function<std::unique_ptr<QWidget>()> make;
    } dialogs[] = {
        {"user settings", [] { return std::make_unique<CUserSettingsDlg>(); }},
        {"add user", [] { return std::make_unique<CAddUserDlg>(); }},
        {"manual input", [] { return std::make_unique<CManualInputDlg>(); }},
        {"data save", [] { return std::make_unique<CDataSaveDlg>(); }},
        {"meter download", [] { return std::make_unique<CMeterDownloadDlg>(); }},
        {"about", [] { return std::make_unique<CAboutDlg>(); }},
    };
    for (int lang = 1; lang <= 4; ++lang) {
        g_dataManager.LoadQuestionTexts(lang);
        g_dataManager.LoadGeneralTexts(lang);
        for (const auto& d : dialogs) {
            SCOPED_TRACE(g_dataManager.m_vecLanguages[static_cast<std::size_t>(lang - 1)] + " " + d.name);
            std::unique_ptr<QWidget> w = d.make();
            w->show();
            EXPECT_EQ(CutTexts(w.get()), std::vector<std::string>{});
        }
    }
}

// Each numbered message of each language shows whole in the Process window's
// label, in a smaller font where the 18-pixel one would need a line too many.
TEST_F(TextsFit, ProcessMessagesInEveryLanguage) {
    for (int lang = 1; lang <= 4; ++lang) {
        g_dataManager.LoadQuestionTexts(lang);
        CProcessDlg dlg;
        for (const CString& text : g_langQuestionSet.m_strText) {
            SCOPED_TRACE(std::to_string(lang) + " " + text);
            dlg.SetMessageText(text);
            const QFontMetrics fm(dlg.Label()->GetLabelFont());
            const QRect needed = fm.boundingRect(QRect(0, 0, dlg.Label()->width(), 10000), Qt::TextWordWrap,
                                                 QString::fromStdString(text));
            EXPECT_LE(needed.height(), dlg.Label()->height());
        }
    }
    // A message that fits keeps the 18-pixel cell.
    g_dataManager.LoadQuestionTexts(1);
    CProcessDlg dlg;
    dlg.SetMessageText("Searching");
    EXPECT_LE(QFontMetrics(dlg.Label()->GetLabelFont()).height(), 18);
    EXPECT_GE(QFontMetrics(dlg.Label()->GetLabelFont()).height(), 17);
}

// The Print & Export dialog's two lists show every line of every heading whole,
// and their headers are tall enough for the lines.
TEST_F(TextsFit, PrintExportHeadingsInEveryLanguage) {
    UseAnna();
    for (int lang = 1; lang <= 4; ++lang) {
        qvtest::LoadAllTexts(lang);
        CPrintExportDlg dlg;
        dlg.show();
        const QList<QHeaderView*> headers = dlg.findChildren<QHeaderView*>();
        ASSERT_FALSE(headers.isEmpty());
        for (QHeaderView* header : headers) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                continue;
            const QFontMetrics fm(header->font());
            for (int s = 0; s < header->count(); ++s) {
                const QString heading = header->model()->headerData(s, Qt::Horizontal).toString();
                SCOPED_TRACE(std::to_string(lang) + " " + heading.toStdString());
                const QStringList lines = heading.split(QLatin1Char('\n'));
                for (const QString& line : lines)
                    EXPECT_LE(fm.horizontalAdvance(line) + 4, header->sectionSize(s));
                EXPECT_LE(static_cast<int>(lines.size()) * fm.height(), header->height());
            }
        }
        // The summary list's row names, in its first column.
        CListCtrlExt* summary = nullptr;
        for (CListCtrlExt* list : dlg.findChildren<CListCtrlExt*>())
            if (list->GetItemCount() == 6) // its six statistics rows; the day list is empty here
                summary = list;
        ASSERT_NE(summary, nullptr);
        for (int row = 0; row < summary->GetItemCount(); ++row) {
            const QString name = QStr(summary->GetItemText(row, 0));
            SCOPED_TRACE(std::to_string(lang) + " " + name.toStdString());
            EXPECT_LE(QFontMetrics(summary->font()).horizontalAdvance(name) + 4, summary->GetColumnWidth(0));
        }
    }
}

// With readings in every time slot, the Print & Export dialog's two lists show
// every heading and every cell whole, the widest range cells ("( 600 ~ 599 )",
// "( 33.3 ~ 33.2 )") among them, in both units and each language.
TEST_F(TextsFit, PrintExportListCellsInEveryLanguageAndUnit) {
    UseAnna();
    g_dataManager.m_profile.SetMissingFileDefaults(); // slots from 0, 5, 7, 11, 12, 15, 19, 21 o'clock
    std::vector<ReadingRecord> readings;
    for (const char* time : {"2200", "2000", "1600", "1300", "1130", "0800", "0600", "0100"})
        for (const char* value : {"600", "599"}) {
            ReadingRecord r;
            r.m_strCode = "001";
            r.m_strDateTime = CString("20110331") + time;
            r.m_nMealCode = 1;
            r.m_strValue = value;
            readings.push_back(r);
        }
    g_dataManager.ReplaceReadings(std::move(readings));
    for (int lang = 1; lang <= 4; ++lang) {
        qvtest::LoadAllTexts(lang);
        for (int mmol = 0; mmol < 2; ++mmol) {
            SCOPED_TRACE(g_dataManager.m_vecLanguages[static_cast<std::size_t>(lang - 1)] +
                         (mmol ? " mmol/L" : " mg/dL"));
            g_dataManager.m_profile.m_bMmol = mmol;
            CPrintExportDlg dlg;
            dlg.show();
            ASSERT_EQ(QStr(dlg.SummaryList()->GetItemText(0, 1)).toStdString(),
                      mmol ? "( 33.3 ~ 33.2 )" : "( 600 ~ 599 )");
            EXPECT_EQ(CutListTexts(dlg.SummaryList()), std::vector<std::string>{});
            EXPECT_EQ(CutListTexts(dlg.DailyList()), std::vector<std::string>{});
        }
    }
}

// The daily table shows every heading whole in each language, also where the
// column widths saved at the last end of the program were those of English.
TEST_F(TextsFit, DailyTableHeadingsInEveryLanguageWhateverWidthsWereSaved) {
    UseAnna();
    for (bool englishSaved : {false, true}) {
        for (int lang = 1; lang <= 4; ++lang) {
            SCOPED_TRACE(g_dataManager.m_vecLanguages[static_cast<std::size_t>(lang - 1)] +
                         (englishSaved ? " after English" : ""));
            if (englishSaved) {
                qvtest::LoadAllTexts(1);
                CTevrinAllDataView english;
                english.OnInitialUpdate();
                english.OnFrameClosing(); // the program ends: the layout is saved
            }
            qvtest::LoadAllTexts(lang);
            CTevrinAllDataView view;
            view.OnInitialUpdate();
            view.show();
            EXPECT_EQ(CutListTexts(view.List()), std::vector<std::string>{});
        }
    }
}
