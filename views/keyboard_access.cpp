#include "views/keyboard_access.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include <utility>
#include <vector>

namespace {

const char kOrderName[] = "qv_tab_order";

QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    return w;
}

// Of a group of radio buttons the checked one is the group's stop, the arrow
// keys move within the group; with none checked each is one. Left to itself Qt
// keeps the stop on the button that last had the focus, so a button the
// program checks (a new user's units) would be passed by.
void StopOnChecked(QButtonGroup* group) {
    const QAbstractButton* checked = group->checkedButton();
    for (QAbstractButton* b : group->buttons()) {
        const int policy = checked == nullptr || b == checked ? b->focusPolicy() | Qt::TabFocus
                                                              : b->focusPolicy() & ~Qt::TabFocus;
        b->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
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

// A screen's order, as given. Tab itself follows Qt's chain, which is set from
// it; a date or time field hands Tab on to its window instead of stepping to
// its next part.
class TabOrder : public QObject {
public:
    TabOrder(QWidget* screen, const std::vector<QWidget*>& order)
        : QObject(screen), m_screen(screen), m_order(order.begin(), order.end()) {
        setObjectName(QString::fromLatin1(kOrderName));
        if (screen->isWindow())
            screen->installEventFilter(this);
        for (QWidget* w : order)
            if (qobject_cast<QDateTimeEdit*>(w) != nullptr)
                w->installEventFilter(this);
    }

    // The first control of the order given that Tab stops on, shown within its
    // window (even before the window itself shows).
    QWidget* First() const {
        for (QWidget* w : m_order)
            if (w != nullptr && w->isVisibleTo(w->window()) && w->isEnabled() &&
                (FocusTarget(w)->focusPolicy() & Qt::TabFocus))
                return w;
        return nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_screen) {
            // A dialog is opened from the keyboard as often as not: its focused
            // control shows its focus frame at once (the style draws a combo box's
            // only once the window's focus moved by the keyboard).
            if (event->type() == QEvent::Show)
                m_screen->setAttribute(Qt::WA_KeyboardFocusChange);
            // Closed by the program (OK, cancel), not minimised by the window manager.
            if (event->type() == QEvent::Hide && !event->spontaneous())
                ActivateOwner(m_screen);
            return false;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        // Its parent moves the focus along the chain, as from any other control.
        QCoreApplication::sendEvent(static_cast<QWidget*>(watched)->parentWidget(), event);
        return true;
    }

private:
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

void SetTabOrder(const std::vector<QWidget*>& order) {
    if (order.empty())
        return;
    QWidget* screen = order.front()->parentWidget();
    delete OrderOf(screen);
    auto* tabOrder = new TabOrder(screen, order);
    // Qt's chain takes no control without a focus of its own: a field that
    // hands it to its edit, a screen's own tab the program gives it to. Each
    // goes in its place all the same, its edit with it, for Tab to find it there.
    std::vector<std::pair<QWidget*, Qt::FocusPolicy>> policies;
    for (QWidget* w : order)
        if (w->focusPolicy() == Qt::NoFocus) {
            for (QWidget* p = w; p != nullptr; p = p->focusProxy())
                policies.emplace_back(p, p->focusPolicy());
            w->setFocusPolicy(Qt::ClickFocus);
        }
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The field's own first: Qt passes it on to the edit, which then gets its own back.
    for (const auto& [w, policy] : policies)
        w->setFocusPolicy(policy);
    for (QWidget* w : order)
        if (auto* radio = qobject_cast<QRadioButton*>(w); radio != nullptr && radio->group() != nullptr) {
            QButtonGroup* group = radio->group();
            StopOnChecked(group);
            QObject::connect(radio, &QAbstractButton::toggled, tabOrder, [group] { StopOnChecked(group); });
        }
    // A dialog opens on its first control.
    if (screen->isWindow())
        if (QWidget* first = tabOrder->First())
            first->setFocus();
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
