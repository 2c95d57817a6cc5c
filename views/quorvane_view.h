#pragma once
// The template view: the frame's slot 0, a picture over the whole form, hidden
// for good once the start page is shown.

#include "views/pane_view.h"

class CQuorvaneView : public CPaneView {
    Q_OBJECT
public:
    explicit CQuorvaneView(QWidget* parent = nullptr) : CPaneView(209, parent) {}
};
