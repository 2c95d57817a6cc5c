#include "views/keyboard_access.h"

#include <QString>
#include <QWidget>

namespace {

QWidget* FocusTarget(QWidget* w) {
    while (w->focusProxy() != nullptr)
        w = w->focusProxy();
    return w;
}

} // namespace

void SetTabOrder(const std::vector<QWidget*>& order) {
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        QWidget* target = FocusTarget(w);
        if (previous != nullptr)
            QWidget::setTabOrder(previous, target);
        previous = target;
    }
}

void SetControlName(QWidget* control, const QString& name) {
    for (QWidget* w = control; w != nullptr; w = w->focusProxy())
        w->setAccessibleName(name);
}
