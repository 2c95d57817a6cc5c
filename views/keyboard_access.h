#pragma once
// Reaching a screen's controls from the keyboard and a screen reader: Tab walks
// them in the order the screen is read, not in the order the code made them,
// and each carries the name of the label beside it.

#include <QRect>

#include <cstddef>
#include <vector>

class QString;
class QWidget;

// The order in which these places (rectangles in one window) are read: cut in
// two where a straight line, across or upright, passes between them without
// crossing one, at the widest such gap (across first on a tie), the part above
// before the part below, the left part before the right, each part cut again;
// places no line parts (overlapping ones) are read by their tops, then lefts.
// Side-by-side panels are so read one after the other. The indices of `places`.
std::vector<std::size_t> ReadingOrder(const std::vector<QRect>& places);

// Tab and Shift+Tab walk these controls (children of one screen or dialog) in
// the order they are read where they stand at the time (ReadingOrder, with the
// screen's captions and framed boxes), round from the last to the first. A
// date field or a list is left whole, not stepped through by its parts or
// cells; of a group of radio buttons only the checked one is a stop, and a
// control without Tab focus is none (Tab from it, once given the focus, goes on from its place). A dialog
// opens on the first control of the list given. A later call for the same
// screen replaces the order. A dialog with an order gives the activation back
// to the window it was opened over when it closes.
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
