#pragma once
// Base of the frame's full-window form views: a fixed-size page over a
// background bitmap, activated and refreshed by the frame.

#include <QImage>
#include <QWidget>

#include "platform/win_types.h"

class CPaneView : public QWidget {
    Q_OBJECT
public:
    // The views' client area, the size of their background bitmaps.
    static constexpr int kWidth = 1014;
    static constexpr int kHeight = 738;

    explicit CPaneView(unsigned backgroundBitmapId, QWidget* parent = nullptr);

    // Called once by the frame after creation.
    virtual void OnInitialUpdate();
    // Called when the view becomes (activate TRUE) or stops being the frame's view.
    virtual void OnActivateView(BOOL activate, CPaneView* activated, CPaneView* deactivated);
    // Frame command 11 while this view is shown; views without one do nothing.
    virtual void Refresh();
    // The frame is closing and every widget still exists (lists save their layout here).
    virtual void OnFrameClosing();

    // Gives the focus to the view's first control, never to the view itself,
    // which a screen reader would announce as a nameless object. The frame
    // calls it for the view it shows.
    void FocusFirstControl();

    const QImage& BackgroundImage() const { return m_background; }
    unsigned BackgroundBitmapId() const { return m_backgroundId; }

protected:
    void LoadBackground();
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

    unsigned m_backgroundId;
    QImage m_background;
};
