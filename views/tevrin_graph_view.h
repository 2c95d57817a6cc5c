#pragma once
// The frame shared by the three graph screens: navigation column, tab strip, user
// and period selectors, date pickers with search, print, the chart, and the
// background. Activation and refresh go back to "4 weeks" and the default period
// and draw the chart; the selectors draw it for the period they compute.

#include <vector>

#include "controls/background_painter.h"
#include "views/pane_view.h"

class CChartCtrl;
class CDateTimeEditCtrl;
class CImageButton;
class CPeriodSelection;
class QComboBox;
class QLabel;

class CTevrinGraphView : public CPaneView {
    Q_OBJECT
public:
    static constexpr int IDC_SEARCH = 1060;
    static constexpr int IDC_PRINT = 1167;
    static constexpr int IDC_USER = 1185;
    static constexpr int IDC_PERIOD = 1095;
    static constexpr int kButtonCount = 11;

    // Which graph a screen is: its control ids, its own tab, its pictures.
    struct Layout {
        int startPage, download, allData, manualInput, userSettings; // navigation column
        int tabs[5];      // all data, summary, by date, by time, by mealtime; 0 for this screen's own tab
        int ownTab;       // 2, 3 or 4: index into tabs
        int ownTabStatic; // its static picture's id
        unsigned ownTabBitmap;
        int startPicker, endPicker, chart;
        int printX;
        unsigned background;
    };

    CTevrinGraphView(const Layout& layout, QWidget* parent);
    ~CTevrinGraphView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) override;
    void Refresh() override;

    // The print button: the Print & Export dialog.
    void OnPrint();

    CImageButton* Button(int id) const;
    QComboBox* PeriodCombo() const { return m_pPeriod; }
    QComboBox* UserCombo() const { return m_pUser; }
    CDateTimeEditCtrl* StartPicker() const { return m_pStart; }
    CDateTimeEditCtrl* EndPicker() const { return m_pEnd; }
    CPeriodSelection* Selection() const { return m_pSelection; }
    CChartCtrl* Chart() const { return m_pChart; }
    QLabel* OwnTab() const { return m_pOwnTab; }

protected:
    // Draws this screen's chart from the statistics as they stand.
    virtual void DrawChart() = 0;
    // Before the default period of an activation or a refresh (the mealtime filter goes back to "total").
    virtual void ResetSelectors() {}
    // The user combo refilled, as every screen chart does first.
    void RefillUserCombo();
    // The controls in the order Tab walks them.
    std::vector<QWidget*> TabOrder() const;
    void paintEvent(QPaintEvent* event) override;

    QFont ComboFont() const;
    // The combo font, sized down where this language's longest entry would be cut.
    void SetComboFont(QComboBox* combo) const;

private:
    void ShowChart();

    Layout m_layout;
    CImageButton* m_pButtons[kButtonCount];
    QLabel* m_pOwnTab;
    QComboBox* m_pPeriod;
    QComboBox* m_pUser;
    CDateTimeEditCtrl* m_pStart;
    CDateTimeEditCtrl* m_pEnd;
    CChartCtrl* m_pChart;
    CPeriodSelection* m_pSelection;
    CBackgroundPainter m_painter;
};
