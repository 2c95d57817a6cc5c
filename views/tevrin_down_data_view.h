#pragma once
// The download view: activating it starts the port search and with it the whole
// download; its list shows the readings the last download added, filtered by
// meal code; its Download button cancels a running exchange or starts a new one.

#include "controls/background_painter.h"
#include "core/reading_record.h"
#include "views/pane_view.h"

class CImageButton;
class CListCtrlExt;
class QComboBox;

class CTevrinDownDataView : public CPaneView {
    Q_OBJECT
public:
    static constexpr int IDC_LIST = 1000;
    static constexpr int IDC_HOME = 1019;
    static constexpr int IDC_DOWNLOAD = 1020;
    static constexpr int IDC_MANUAL = 1021;
    static constexpr int IDC_SETUP = 1022;
    static constexpr int IDC_REVIEW = 1023;
    static constexpr int IDC_FILTER = 1058;

    explicit CTevrinDownDataView(QWidget* parent = nullptr);
    ~CTevrinDownDataView() override;

    void OnInitialUpdate() override;
    void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated) override;
    void OnFrameClosing() override;

    int FillList();
    int FilterList(int index);
    void OnTypeSelChange();
    void OnDownloadButton();

    // The meal code the filter's entry stands for ("total" is index 0).
    static int MealCodeForFilter(int index);

    CListCtrlExt* List() const { return m_pList; }
    QComboBox* Filter() const { return m_pFilter; }
    CImageButton* Button(int id) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void AddRow(int row, const ReadingRecord& reading);

    CImageButton* m_pButtons[5];
    QComboBox* m_pFilter;
    CListCtrlExt* m_pList;
    CBackgroundPainter m_painter;
    bool m_bListReady = false;
    bool m_bStateSaved = false;
};
