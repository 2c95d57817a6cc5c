#include "views/tevrin_graph3_view.h"

#include <QComboBox>
#include <QLineEdit>

#include "charts/chart_ctrl.h"
#include "controls/image_button.h"
#include "core/language_tables.h"
#include "platform/qt/platform_qt.h"
#include "res/resource_ids.h"
#include "views/graph_chart_builders.h"
#include "views/keyboard_access.h"

namespace {

const CTevrinGraphView::Layout kLayout = {
    1043,
    1044,
    1039,
    1045,
    1046,
    {1161, 1160, 1159, 1158, 0},
    4,
    1018,
    IDB_TAB_BY_MEALTIME_CURRENT,
    1202,
    1203,
    1169,
    734,
    IDB_GRAPH_MEALTIME_VIEW_BG,
};

} // namespace

CTevrinGraph3View::CTevrinGraph3View(QWidget* parent) : CTevrinGraphView(kLayout, parent) {
    m_pFilter = new QComboBox(this);
    m_pFilter->setObjectName(QStringLiteral("IDC_FILTER"));
    m_pFilter->setEditable(true);
    m_pFilter->setInsertPolicy(QComboBox::NoInsert);
    connect(m_pFilter, QOverload<int>::of(&QComboBox::activated), this,
            [this] { OnMealtimeFilterChanged(); });
    // The field is editable: a typed entry's name chooses that entry, any other
    // text goes back to the chosen one, so the text never names another chart.
    connect(m_pFilter->lineEdit(), &QLineEdit::editingFinished, this,
            &CTevrinGraph3View::OnFilterTextEntered);
    // A click on the chart or the background, which take no keys, takes the
    // focus here: the field is left as by Tab, and its text is settled the same way.
    setFocusPolicy(Qt::ClickFocus);
}

void CTevrinGraph3View::OnFilterTextEntered() {
    const int named = m_pFilter->findText(m_pFilter->currentText(), Qt::MatchFixedString);
    if (named >= 0 && named != m_pFilter->currentIndex()) {
        m_pFilter->setCurrentIndex(named);
        OnMealtimeFilterChanged();
    }
    m_pFilter->setEditText(m_pFilter->itemText(m_pFilter->currentIndex()));
}

void CTevrinGraph3View::OnInitialUpdate() {
    CTevrinGraphView::OnInitialUpdate();
    m_pFilter->setGeometry(609, 130, 120, 30);
    for (const CString* entry : {&g_langByMealtimeSet.m_strTotal, &g_langByMealtimeSet.m_strFasting,
                                 &g_langByMealtimeSet.m_strBeforeMeal, &g_langByMealtimeSet.m_strAfterMeal,
                                 &g_langByMealtimeSet.m_strBedtime})
        m_pFilter->addItem(QStr(*entry));
    SetComboFont(m_pFilter);
    SetControlName(m_pFilter, QStr(g_langTotalSet.m_strBeforeAfterMeal));
    // One stop more, between search and print, where it stands.
    std::vector<QWidget*> order = TabOrder();
    order.insert(order.end() - 1, m_pFilter);
    SetTabOrder(order);
}

void CTevrinGraph3View::ResetSelectors() {
    m_pFilter->setCurrentIndex(GROUP_TOTAL);
}

int CTevrinGraph3View::FillMealtimeChart() {
    RefillUserCombo();
    BuildMealtimeChart(Chart()->Model());
    return 1;
}

void CTevrinGraph3View::DrawChart() {
    const int group = m_pFilter->currentIndex();
    if (group >= GROUP_FASTING && group <= GROUP_BEDTIME) {
        RefillUserCombo();
        BuildMealtimeGroupChart(Chart()->Model(), group);
    } else {
        FillMealtimeChart();
    }
}

void CTevrinGraph3View::OnMealtimeFilterChanged() {
    const int group = m_pFilter->currentIndex();
    if (group < GROUP_TOTAL || group > GROUP_BEDTIME)
        return;
    DrawChart();
    Chart()->Redraw();
}
