/*
 * Wires the by-date graph screen: it builds the shared graph frame from its own layout, and each
 * chart draw refills the user combo and then builds the date chart into the chart control's model.
 */
#include "views/tevrin_graph1_view.h"

#include "charts/chart_ctrl.h"
#include "controls/date_time_edit_ctrl.h"
#include "res/resource_ids.h"
#include "views/graph_chart_builders.h"

namespace {

// ownTab is 2, so tabs[2] holds 0 and the frame shows the by-date tab as a picture instead of a
// button.
const CTevrinGraphView::Layout kLayout = {
    1027,
    1028,
    1031,
    1029,
    1030,
    {1150, 1147, 0, 1148, 1149},
    2,
    1016,
    IDB_TAB_BY_DATE_CURRENT,
    1204,
    1205,
    1001,
    604,
    IDB_GRAPH_VIEW_BG,
};

} // namespace

CTevrinGraph1View::CTevrinGraph1View(QWidget* parent) : CTevrinGraphView(kLayout, parent) {}

void CTevrinGraph1View::OnInitialUpdate() {
    CTevrinGraphView::OnInitialUpdate();
    // Only this screen sets the combo font on its pickers too.
    StartPicker()->setFont(ComboFont());
    EndPicker()->setFont(ComboFont());
}

int CTevrinGraph1View::FillDateChart() {
    RefillUserCombo();
    BuildDateChart(Chart()->Model());
    return 1;
}
