/*
 * Wires the by-time graph screen, which draws by refilling the user combo and then building the
 * time-slot chart.
 */
#include "views/tevrin_graph2_view.h"

#include "charts/chart_ctrl.h"
#include "res/resource_ids.h"
#include "views/graph_chart_builders.h"

namespace {

// ownTab 3 points at the zero entry in tabs, so this tab becomes a picture.
const CTevrinGraphView::Layout kLayout = {
    1035,
    1036,
    1031,
    1037,
    1038,
    {1152, 1153, 1154, 0, 1156},
    3,
    1017,
    IDB_TAB_BY_TIME_CURRENT,
    1198,
    1199,
    1064,
    604,
    IDB_GRAPH_VIEW_BG,
};

} // namespace

CTevrinGraph2View::CTevrinGraph2View(QWidget* parent) : CTevrinGraphView(kLayout, parent) {}

int CTevrinGraph2View::FillTimeSlotChart() {
    RefillUserCombo();
    BuildTimeSlotChart(Chart()->Model());
    return 1;
}
