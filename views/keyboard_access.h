#pragma once
// Reaching a screen's controls from the keyboard and a screen reader: Tab walks
// them in the order of the screen's template, not in the order the code made
// them, and each carries the name of the label beside it.

#include <vector>

class QString;
class QWidget;

// Chains the controls for Tab in this order. A control that hands its focus to
// a child (a date field to its edit) is chained by that child.
void SetTabOrder(const std::vector<QWidget*>& order);

// The control's accessible name, also on the child that takes its focus, since
// a screen reader reads the focused widget.
void SetControlName(QWidget* control, const QString& name);
