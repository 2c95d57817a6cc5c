#pragma once
// A fixed-size window (the 1024 by 768 frame, the large dialogs) on a screen
// smaller than itself: it opens no larger than the screen's free area, with its
// title bar on the screen, and its content scrolls, so every control can still
// be reached. On a screen large enough nothing changes.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>

#include <functional>

class QPainter;
class QScrollArea;
class QWidget;

class CScreenFit : public QObject {
public:
    // Paints what the window draws under its controls, in the content's own
    // coordinates (client: the whole content).
    using BackgroundPainter = std::function<void(QPainter& painter, const QRect& client)>;

    // Watches the window (a child of it, gone with it); the fit is decided
    // each time the window is about to show. A second call gives the first
    // watcher back.
    static CScreenFit* Watch(QWidget* window, BackgroundPainter background = {});

    // The widget that holds the window's controls: the scrolled page once the
    // window had to be fitted, else the window itself.
    QWidget* ContentHost() const;
    QScrollArea* ScrollArea() const;

    // Room for the window manager's caption and borders, as far as the window
    // does not know them yet (never shown).
    static QSize DecorationAllowance();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CScreenFit(QWidget* window, BackgroundPainter background);
    void FitToScreen();
    void MakeScrolledPage();
    bool IsScreen(QObject* object) const;
    void OpenAtTopLeft();

    QWidget* m_pWindow;
    BackgroundPainter m_background;
    QSize m_fullSize;
    QPointer<QScrollArea> m_pArea;
    QPointer<QWidget> m_pPage;
    // Of the latest focus change, which the change signal does not carry.
    Qt::FocusReason m_lastFocusReason = Qt::OtherFocusReason;
    // A screen has just opened and the user has pressed no key nor button since.
    bool m_bArriving = false;
};
