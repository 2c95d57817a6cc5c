#pragma once
// Reaching a screen's controls from the keyboard and a screen reader: Tab walks
// them in the order each screen writes down, the order the screen is read, and
// each carries the name of the label beside it.

#include <vector>

class QString;
class QWidget;

// Tab and Shift+Tab walk these controls (children of one screen or dialog) in
// this order, round from the last to the first: it becomes Qt's own focus
// chain. A date or time field is one stop, not stepped through by its parts;
// of a group of radio buttons only the checked one is a stop, and a
// control without Tab focus is none (Tab from it, once given the focus, goes
// on from its place in the list). A dialog opens on the first control of the
// list. A later call for the same screen replaces the order. A dialog with an
// order gives the activation back to the window it was opened over when it
// closes.
void SetTabOrder(const std::vector<QWidget*>& order);

// The first control of the list given for the screen that can take the focus, or nullptr
// when the screen has no order.
QWidget* FirstInTabOrder(QWidget* screen);

// From now on a combo box reads on the accessibility bus as the name its field
// was given, its shown item as its value. Called once the application object
// exists, before the first combo box is made; SetControlName calls it too.
void NameComboBoxesByTheirFields();

// The control's accessible name and description, also on the child that takes
// its focus, since a screen reader reads the focused widget.
void SetControlName(QWidget* control, const QString& name);
