#pragma once
// The template view: the frame's slot 0, a picture over the whole form, hidden
// for good once the start page is shown.

#include "res/resource_ids.h"
#include "views/pane_view.h"

class CQuorvaneView : public CPaneView {
    Q_OBJECT
public:
    explicit CQuorvaneView(QWidget* parent = nullptr) : CPaneView(IDB_START_PAGE_BG, parent) {}
    // The picture waits for the first paint: at a start the start page covers
    // this view before anything is painted.
    void OnInitialUpdate() override {}
};
