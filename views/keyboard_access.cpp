#include "views/keyboard_access.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QRect>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

namespace {

const char kOrderName[] = "qv_tab_order";

QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    return w;
}

// A radio button whose group has another button checked is no stop of its own;
// nor is a control in the order that takes the focus only when given it (a
// screen's own tab). Shown within its window, even before the window itself shows.
bool IsStop(QWidget* w) {
    if (!w->isVisibleTo(w->window()) || !w->isEnabled() || !(FocusTarget(w)->focusPolicy() & Qt::TabFocus))
        return false;
    if (auto* radio = qobject_cast<QRadioButton*>(w))
        if (QButtonGroup* group = radio->group())
            return group->checkedButton() == nullptr || group->checkedButton() == radio;
    return true;
}

// Appends the places of `part` (indices into `places`) in rows from the top,
// each row from the left: a place joins the row of the first one above it when
// their tops are less than half the lower one's height apart.
void ReadInRows(const std::vector<QRect>& places, std::vector<std::size_t> part,
                std::vector<std::size_t>& out) {
    std::stable_sort(part.begin(), part.end(),
                     [&](std::size_t a, std::size_t b) { return places[a].top() < places[b].top(); });
    for (std::size_t row = 0; row < part.size();) {
        std::size_t end = row + 1;
        while (end < part.size() && places[part[end]].top() - places[part[row]].top() <
                                        std::min(places[part[row]].height(), places[part[end]].height()) / 2)
            ++end;
        const auto first = part.begin() + static_cast<std::ptrdiff_t>(row);
        const auto last = part.begin() + static_cast<std::ptrdiff_t>(end);
        std::stable_sort(first, last,
                         [&](std::size_t a, std::size_t b) { return places[a].left() < places[b].left(); });
        out.insert(out.end(), first, last);
        row = end;
    }
}

// Appends the places of `part` (indices into `places`) in reading order: cut
// in two at the widest gap a straight line across or upright passes through
// (across on a tie), the part above or to the left first, each part cut again.
// An upright gap narrower than a column's gutter only parts the controls of a
// row: a part that no line cuts but such gaps is read in rows.
void CutInReadingOrder(const std::vector<QRect>& places, std::vector<std::size_t> part,
                       std::vector<std::size_t>& out) {
    constexpr int kColumnGutter = 16;
    struct Cut {
        int gap = -1;
        std::vector<std::size_t> first, second;
    } best;
    for (bool across : {true, false}) {
        auto start = [&](std::size_t i) { return across ? places[i].top() : places[i].left(); };
        auto end = [&](std::size_t i) {
            return across ? places[i].y() + places[i].height() : places[i].x() + places[i].width();
        };
        const int least = across ? 0 : kColumnGutter;
        std::stable_sort(part.begin(), part.end(),
                         [&](std::size_t a, std::size_t b) { return start(a) < start(b); });
        int reach = end(part.front());
        for (std::size_t k = 1; k < part.size(); reach = std::max(reach, end(part[k])), ++k) {
            const int gap = start(part[k]) - reach;
            if (gap >= least && gap > best.gap) {
                const auto at = part.begin() + static_cast<std::ptrdiff_t>(k);
                best = {gap, {part.begin(), at}, {at, part.end()}};
            }
        }
    }
    if (best.gap < 0) {
        ReadInRows(places, part, out);
        return;
    }
    CutInReadingOrder(places, best.first, out);
    CutInReadingOrder(places, best.second, out);
}

// A dialog that closes gives the activation back to the window it was opened
// over. Where a message box of the dialog closed just before, the window
// manager may otherwise leave the focus on no window of the program, and keys
// would do nothing. A window that another one has taken meanwhile keeps it.
void ActivateOwner(QWidget* dialog) {
    QWidget* owner = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    if (owner == nullptr || !owner->isVisible())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active != nullptr && active != dialog && active->isVisible() && !dialog->isAncestorOf(active))
        return;
    owner->activateWindow();
}

// Takes Tab from the controls before they act on it themselves (a date field
// would step to its next part, a list to its next cell).
class TabOrder : public QObject {
public:
    TabOrder(QWidget* screen, const std::vector<QWidget*>& order) : QObject(screen), m_screen(screen) {
        setObjectName(QString::fromLatin1(kOrderName));
        if (screen->isWindow())
            screen->installEventFilter(this);
        for (QWidget* w : order) {
            m_order.push_back(w);
            w->installEventFilter(this);
            if (FocusTarget(w) != w)
                FocusTarget(w)->installEventFilter(this);
        }
    }

    // The first control of the order given that can take the focus.
    QWidget* First() const {
        for (QWidget* w : m_order)
            if (w != nullptr && IsStop(w))
                return w;
        return nullptr;
    }

    // The stop after (or before) `from` in the order the screen is read.
    QWidget* Next(QWidget* from, int step) const {
        const std::vector<QWidget*> placed = ReadingOrder(from);
        const int n = static_cast<int>(placed.size());
        const int at = static_cast<int>(std::find(placed.begin(), placed.end(), from) - placed.begin());
        for (int i = 1; i <= n; ++i) {
            QWidget* w = placed[static_cast<std::size_t>(((at + step * i) % n + n) % n)];
            if (IsStop(w))
                return w;
        }
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A dialog is opened from the keyboard as often as not: its focused
        // control shows its focus frame at once (the style draws a combo box's
        // only once the window's focus moved by the keyboard).
        if (watched == m_screen && event->type() == QEvent::Show)
            m_screen->setAttribute(Qt::WA_KeyboardFocusChange);
        // Closed by the program (OK, cancel), not minimised by the window manager.
        if (watched == m_screen && event->type() == QEvent::Hide && !event->spontaneous())
            ActivateOwner(m_screen);
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const bool back = key->key() == Qt::Key_Backtab ||
                          (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (!back && key->key() != Qt::Key_Tab)
            return false;
        for (QWidget* w : m_order) {
            if (w == nullptr || (w != watched && !w->isAncestorOf(qobject_cast<QWidget*>(watched))))
                continue;
            if (QWidget* next = Next(w, back ? -1 : 1))
                next->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            return true;
        }
        return false;
    }

private:
    // The stops where they stand now (a screen may move its controls), and
    // `from`, the control Tab leaves, stop or not, in the order they are read.
    // The screen's captions and framed boxes are cut with them: they hold a
    // panel of boxes together and keep a field in the row of its caption.
    std::vector<QWidget*> ReadingOrder(QWidget* from) const {
        std::vector<QWidget*> stops;
        std::vector<QRect> places;
        for (QWidget* w : m_order)
            if (w != nullptr && (w == from || IsStop(w))) {
                stops.push_back(w);
                places.emplace_back(w->mapTo(w->window(), QPoint(0, 0)), w->size());
            }
        for (QWidget* w : m_screen->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if ((qobject_cast<QLabel*>(w) != nullptr || qobject_cast<QGroupBox*>(w) != nullptr) &&
                w->isVisibleTo(w->window()))
                places.emplace_back(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        std::vector<QWidget*> out;
        for (std::size_t i : ::ReadingOrder(places))
            if (i < stops.size())
                out.push_back(stops[i]);
        return out;
    }

    QWidget* m_screen;
    std::vector<QPointer<QWidget>> m_order;
};

// A combo box reads as its field's name, with the item it shows as its value.
// (Qt's own interface names a combo box by its item on this platform.)
class NamedComboAccessible : public QAccessibleWidget {
public:
    explicit NamedComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value || (t == QAccessible::Name && Combo()->accessibleName().isEmpty()))
            return Combo()->currentText();
        return QAccessibleWidget::text(t);
    }
    // The pop-up list, then the edit of a box that takes typing.
    int childCount() const override { return Combo()->lineEdit() != nullptr ? 2 : 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(Combo()->view());
        if (index == 1 && Combo()->lineEdit() != nullptr)
            return QAccessible::queryAccessibleInterface(Combo()->lineEdit());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child == nullptr)
            return -1;
        if (child->object() == Combo()->view())
            return 0;
        return Combo()->lineEdit() != nullptr && child->object() == Combo()->lineEdit() ? 1 : -1;
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = Combo()->view()->isVisible();
        s.editable = Combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction())
            Combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* Combo() const { return static_cast<QComboBox*>(object()); }
};

QAccessibleInterface* NamedComboInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object != nullptr && object->isWidgetType())
        return new NamedComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

TabOrder* OrderOf(QWidget* screen) {
    return dynamic_cast<TabOrder*>(
        screen->findChild<QObject*>(QString::fromLatin1(kOrderName), Qt::FindDirectChildrenOnly));
}

} // namespace

std::vector<std::size_t> ReadingOrder(const std::vector<QRect>& places) {
    std::vector<std::size_t> out;
    if (places.empty())
        return out;
    std::vector<std::size_t> all(places.size());
    std::iota(all.begin(), all.end(), std::size_t{0});
    CutInReadingOrder(places, all, out);
    return out;
}

void SetTabOrder(const std::vector<QWidget*>& order) {
    if (order.empty())
        return;
    QWidget* screen = order.front()->parentWidget();
    delete OrderOf(screen);
    new TabOrder(screen, order);
    // Qt's own chain as near as it goes, and a dialog opens on its first control.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(FocusTarget(order[i - 1]), FocusTarget(order[i]));
    if (screen->isWindow())
        order.front()->setFocus();
}

QWidget* FirstInTabOrder(QWidget* screen) {
    TabOrder* order = OrderOf(screen);
    return order != nullptr ? order->First() : nullptr;
}

void NameComboBoxesByTheirFields() {
    // Once, after the application installed Qt's own factories: the one
    // installed last is asked first.
    static const bool installed = (QAccessible::installFactory(&NamedComboInterface), true);
    (void)installed;
}

void SetControlName(QWidget* control, const QString& name) {
    NameComboBoxesByTheirFields();
    for (QWidget* w = control; w != nullptr; w = w->focusProxy()) {
        w->setAccessibleName(name);
        w->setAccessibleDescription(name);
    }
    // A field's own buttons (a date field's drop button) read as the field.
    for (QAbstractButton* b : control->findChildren<QAbstractButton*>())
        if (b->accessibleName().isEmpty())
            b->setAccessibleName(name);
    auto* combo = qobject_cast<QComboBox*>(control);
    if (combo == nullptr)
        return;
    // So does the edit of a combo box that takes typing.
    if (QLineEdit* edit = combo->lineEdit())
        edit->setAccessibleName(name);
    // An interface Qt made for the box before (a screen reader asked while it
    // was being filled) reads it by its item: it makes way for the named one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(combo);
    if (made != nullptr && dynamic_cast<NamedComboAccessible*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}
