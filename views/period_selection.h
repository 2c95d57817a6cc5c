#pragma once
// The period and user selectors above every statistics screen: a period combo
// box (a length of time ending with the newest reading), a start and an end date
// picker with a search button, and a user combo box. Each one sets the period
// the statistics engine reads, runs CalcStatistics and has the screen refill
// itself from the statistics tables.
//
// Usage, for a screen that owns the controls:
//
//   CPeriodSelection::Options opt;
//   opt.refill = [this] { FillDailyTable(); };   // shows the tables just computed
//   m_pSelection = new CPeriodSelection(this, periodCombo, startPicker, endPicker,
//                                       searchButton, userCombo, opt);
//   m_pSelection->FillPeriodCombo();             // once, after placing the combo box
//   ...
//   // activation and refresh: selectors back to their defaults, default period
//   m_pSelection->ResetRange();
//   m_pSelection->ShowDefaultPeriod();
//   // after a dialog that computed its own period (Print & Export) has closed
//   m_pSelection->RecomputeShownPeriod();
//
// The constructor connects the combo boxes' activated signals (what the user
// does, never the program's own refills) and the search button's click. A null
// user combo box or search button leaves that selector out.

#include <QObject>

#include <functional>

class CDateTimeEditCtrl;
class QAbstractButton;
class QComboBox;
class QWidget;

// Days of a period combo box entry: 7 for index 0 or less (no selection too),
// 14 x i x (i + 1) for 1 to 3, 365 x i - 1095 from 4 on.
int GetPeriodDays(int nIndex);

class CPeriodSelection : public QObject {
    Q_OBJECT
public:
    // The day limit of the views and of the Print & Export dialog.
    static constexpr int kViewDayLimit = 1096;
    // The entry the period combo box returns to ("4 weeks").
    static constexpr int kDefaultPeriodIndex = 1;

    struct Options {
        // Refills the screen from the statistics tables after a computation.
        std::function<void()> refill;
        // The longest accepted span, in whole days, between the two pickers.
        int maxDays = kViewDayLimit;
        // ResetRange refills the user combo box too; false where the screen
        // refills it itself (the summary, in its texts' update).
        bool resetRefillsUsers = true;
    };

    CPeriodSelection(QWidget* owner, QComboBox* period, CDateTimeEditCtrl* start, CDateTimeEditCtrl* end,
                     QAbstractButton* search, QComboBox* user, Options options);

    // Empties the period combo box and adds its seven entries; the combo box is
    // placed and given its font before, since its font is made smaller where
    // an entry would not fit.
    void FillPeriodCombo();
    // Empties the user combo box, adds every user ID in list order and selects
    // the (last) one equal to the current user, else entry 0.
    void FillUserCombo();
    // The pickers from the newest reading's day minus 28 days to that day.
    void ResetPickers();
    // Newest-reading date, pickers, "4 weeks" and, when the options say so, the users.
    void ResetRange();

    // The engine's default period (the 29 days ending with the newest reading's
    // day), without refilling; returns CalcStatistics' result.
    int ComputeDefaultPeriod();
    // ComputeDefaultPeriod, then the refill.
    void ShowDefaultPeriod();
    // Computes again the period this screen showed last (its explicit dates, or
    // the default period) and refills.
    void RecomputeShownPeriod();

    // The handlers of the three selectors. False when nothing changed (a
    // refused period, a user combo box without selection).
    bool OnPeriodChanged();
    bool OnSearch();
    bool OnUserChanged();

    QComboBox* PeriodCombo() const { return m_pPeriod; }
    QComboBox* UserCombo() const { return m_pUser; }
    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }

private:
    void NameSelectors(QAbstractButton* search);
    void ComputeExplicit(int fromYear, int fromMonth, int fromDay, int toYear, int toMonth, int toDay);
    void Refill();
    void ShowBadPeriod(int key);

    QWidget* m_pOwner;
    QComboBox* m_pPeriod;
    CDateTimeEditCtrl* m_pStart;
    CDateTimeEditCtrl* m_pEnd;
    QComboBox* m_pUser;
    Options m_options;
    // The explicit period last computed here; m_bShownExplicit false: the default one.
    bool m_bShownExplicit = false;
    int m_nFrom[3] = {};
    int m_nTo[3] = {};
};
