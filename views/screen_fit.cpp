#include "views/screen_fit.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

// Room left around a control scrolled into view, for its focus frame.
constexpr int kFocusMargin = 4;

// The page the window's controls move to: as large as the window was made,
// painting the window's background under them.
class ScrolledPage : public QWidget {
public:
    ScrolledPage(const QSize& size, CScreenFit::BackgroundPainter background)
        : m_background(std::move(background)) {
        setObjectName(QStringLiteral("ScrolledPage"));
        setFixedSize(size);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!m_background)
            return;
        QPainter p(this);
        m_background(p, rect());
    }

private:
    CScreenFit::BackgroundPainter m_background;
};

// Scrolls only where the fit says: a focus that moves because its control was
// hidden (the frame's screens swapped) does not scroll the page.
class FitArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

protected:
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

QScreen* ScreenOf(QWidget* window) {
    if (QScreen* s = QGuiApplication::screenAt(window->frameGeometry().center()))
        return s;
    if (QScreen* s = window->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

} // namespace

CScreenFit::CScreenFit(QWidget* window, BackgroundPainter background)
    : QObject(window), m_pWindow(window), m_background(std::move(background)) {
    setObjectName(QStringLiteral("ScreenFit"));
    window->installEventFilter(this);
}

CScreenFit* CScreenFit::Watch(QWidget* window, BackgroundPainter background) {
    if (auto* fit = window->findChild<CScreenFit*>(QStringLiteral("ScreenFit"), Qt::FindDirectChildrenOnly))
        return fit;
    return new CScreenFit(window, std::move(background));
}

QScrollArea* CScreenFit::ScrollArea() const {
    return m_pArea.data();
}

QWidget* CScreenFit::ContentHost() const {
    return m_pPage ? m_pPage.data() : m_pWindow;
}

// The frame's design: 1024 by 768 on screen hold 1014 by 738 of client area.
QSize CScreenFit::DecorationAllowance() {
    return QSize(10, 30);
}

bool CScreenFit::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
        m_lastFocusReason = static_cast<QFocusEvent*>(event)->reason();
        break;
    // The user's next key or click ends an arrival: from then on the page
    // follows the focus again.
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        m_bArriving = false;
        break;
    default:
        break;
    }
    if (watched == m_pWindow) {
        if (event->type() == QEvent::Show)
            FitToScreen();
        // The page covers the window and paints its background itself.
        else if (event->type() == QEvent::Paint && m_pPage)
            return true;
    }
    if (event->type() == QEvent::Show && !event->spontaneous() && m_pPage && IsScreen(watched))
        OpenAtTopLeft();
    return QObject::eventFilter(watched, event);
}

// The window itself, or one of the frame's screens: a control of the page that
// covers all of it.
bool CScreenFit::IsScreen(QObject* object) const {
    if (object == m_pWindow)
        return true;
    auto* w = qobject_cast<QWidget*>(object);
    return w != nullptr && w->parentWidget() == m_pPage && w->geometry() == m_pPage->rect();
}

// A screen opens at its top left, whichever control takes the focus as it
// comes (its first, or the one a keyboard user pressed on the screen before).
void CScreenFit::OpenAtTopLeft() {
    m_bArriving = true;
    m_pArea->horizontalScrollBar()->setValue(0);
    m_pArea->verticalScrollBar()->setValue(0);
}

void CScreenFit::FitToScreen() {
    QScreen* screen = ScreenOf(m_pWindow);
    if (screen == nullptr)
        return;
    const QSize full = m_pPage ? m_fullSize : m_pWindow->size();
    // The caption and borders as the window knows them; before the window
    // manager framed it, as much room as the frame's design leaves them.
    const QPoint knownInset = m_pWindow->geometry().topLeft() - m_pWindow->frameGeometry().topLeft();
    QSize decoration = m_pWindow->frameGeometry().size() - m_pWindow->geometry().size();
    QPoint inset = knownInset;
    if (decoration.width() <= 0 && decoration.height() <= 0) {
        decoration = DecorationAllowance();
        inset = QPoint(decoration.width() / 2, decoration.height() - decoration.width() / 2);
    }
    const QRect area = screen->availableGeometry();
    const QSize room = area.size() - decoration;
    if (!m_pPage && full.width() <= room.width() && full.height() <= room.height())
        return;

    if (!m_pPage) {
        m_fullSize = full;
        MakeScrolledPage();
    }
    // A scroll bar along one side takes room from the other.
    const int bar = m_pWindow->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pWindow);
    int w = std::min(m_fullSize.width(), room.width());
    int h = std::min(m_fullSize.height(), room.height());
    if (w < m_fullSize.width())
        h = std::min(h + bar, room.height());
    if (h < m_fullSize.height())
        w = std::min(w + bar, room.width());
    m_pWindow->setFixedSize(w, h);
    m_pArea->setGeometry(0, 0, w, h);

    // The title bar on the screen: the window's frame inside the free area.
    const QRect frame(m_pWindow->geometry().topLeft() - inset, QSize(w, h) + decoration);
    const int x = std::clamp(frame.x(), area.left(), std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(), std::max(area.top(), area.bottom() + 1 - frame.height()));
    // A window already made takes its position as its client area's, less
    // the frame it knows of: the client goes where the frame leaves it room.
    m_pWindow->move(QPoint(x, y) + inset - knownInset);
}

void CScreenFit::MakeScrolledPage() {
    QWidget* focus = m_pWindow->focusWidget();
    std::vector<QWidget*> controls;
    for (QObject* o : m_pWindow->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isWindow())
            controls.push_back(w);
    }

    m_pArea = new FitArea(m_pWindow);
    m_pArea->setObjectName(QStringLiteral("ScreenFitArea"));
    m_pArea->setFrameShape(QFrame::NoFrame);
    m_pArea->setWidgetResizable(false);
    m_pArea->setFocusPolicy(Qt::NoFocus);
    m_pPage = new ScrolledPage(m_fullSize, m_background);
    m_pPage->setPalette(m_pWindow->palette());
    m_pPage->setAutoFillBackground(m_pWindow->autoFillBackground());
    // The page in the window first: controls moved within one window keep
    // their Tab order.
    m_pArea->setWidget(m_pPage);
    for (QWidget* w : controls) {
        const bool hidden = w->isHidden();
        const QRect place = w->geometry();
        w->setParent(m_pPage);
        w->setGeometry(place);
        w->setVisible(!hidden);
    }
    m_pArea->show();
    if (focus != nullptr)
        focus->setFocus();

    // Tab or a mnemonic may give the focus to a control out of view: the whole
    // control comes into view, or its top left when it is larger. A control
    // clicked shows where it is and stays there, under the pointer; so does
    // the one that gets the focus back with its window (a dialog closed), and
    // the one that takes it as its screen opens.
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!m_pArea || !m_pPage || now == nullptr || !m_pPage->isAncestorOf(now) || m_bArriving ||
            m_lastFocusReason == Qt::MouseFocusReason || m_lastFocusReason == Qt::ActiveWindowFocusReason)
            return;
        // The control whose part took the focus (a date field's edit).
        QWidget* control = now;
        for (QWidget* up = now->parentWidget(); up != nullptr && up != m_pPage; up = up->parentWidget()) {
            QWidget* target = up;
            while (target->focusProxy() != nullptr)
                target = target->focusProxy();
            if (target == now)
                control = up;
        }
        const QRect place(control->mapTo(m_pPage, QPoint(0, 0)), control->size());
        const int xMargin = place.width() / 2 + kFocusMargin;
        const int yMargin = place.height() / 2 + kFocusMargin;
        m_pArea->ensureVisible(place.center().x(), place.center().y(), xMargin, yMargin);
    });
}
