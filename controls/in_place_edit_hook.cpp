#include "controls/in_place_edit_hook.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <vector>

std::map<const QWidget*, CInPlaceEditHook*> g_mapEditHooks;
int g_nEditHookRefs = 0;
QObject* g_hEditHook = nullptr;

namespace {

// The filter on the application object; it only hands the events on.
class EditHookFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        return CInPlaceEditHook::HookProc(watched, event) != FALSE;
    }
};

// Across windows too: a pop-up's parent is the widget that opened it.
bool IsInside(const QWidget* w, const QWidget* ancestor) {
    if (!ancestor)
        return false;
    for (; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

} // namespace

CInPlaceEditHook* CInPlaceEditHook::RegisteredHook(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const auto it = g_mapEditHooks.find(w);
        if (it == g_mapEditHooks.end())
            continue;
        CInPlaceEditHook* hook = it->second;
        // A widget being destroyed still sends events (it gives up the focus):
        // its editor leaves the map as when it is gone.
        if (!hook->IsEditorAlive()) {
            hook->Detach();
            return nullptr;
        }
        return hook;
    }
    return nullptr;
}

QEvent::Type CInPlaceEditHook::EndEvent::Type() {
    static const int type = QEvent::registerEventType();
    return static_cast<QEvent::Type>(type);
}

CInPlaceEditHook::CInPlaceEditHook() {
    if (g_nEditHookRefs == 0 && !g_hEditHook && QCoreApplication::instance()) {
        g_hEditHook = new EditHookFilter;
        QCoreApplication::instance()->installEventFilter(g_hEditHook);
    }
    ++g_nEditHookRefs;
}

CInPlaceEditHook::~CInPlaceEditHook() {
    // A hook that goes while its editor lives must not stay in the map.
    Detach();
    if (--g_nEditHookRefs == 0 && g_hEditHook) {
        if (QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(g_hEditHook);
        delete g_hEditHook;
        g_hEditHook = nullptr;
    }
}

BOOL CInPlaceEditHook::Attach(QWidget* hEditor, QWidget* hOwner, QWidget* hNotify) {
    if (!hEditor || !hOwner)
        return FALSE;
    Detach();
    m_hEditor = hEditor;
    m_hOwner = hOwner;
    m_hNotify = hNotify;
    m_pKey = hEditor;
    m_pEditorClass = hEditor->metaObject();
    g_mapEditHooks[hEditor] = this;
    m_bDropDown = FALSE;
    // By the time destroyed() is emitted the guarded pointer is already null, so
    // the key is kept apart.
    m_destroyed = QObject::connect(hEditor, &QObject::destroyed, [this] { Detach(); });
    return TRUE;
}

BOOL CInPlaceEditHook::Detach() {
    BOOL found = FALSE;
    if (m_pKey) {
        const auto it = g_mapEditHooks.find(m_pKey);
        // Another hook may have taken the editor over since.
        if (it != g_mapEditHooks.end() && it->second == this) {
            g_mapEditHooks.erase(it);
            found = TRUE;
        }
    }
    QObject::disconnect(m_destroyed);
    m_hEditor = nullptr;
    m_hOwner = nullptr;
    m_hNotify = nullptr;
    m_pKey = nullptr;
    m_pEditorClass = nullptr;
    m_bDropDown = FALSE;
    return found;
}

void CInPlaceEditHook::SendEnd(BOOL bAccept) {
    QWidget* target = m_hNotify ? m_hNotify.data() : m_hOwner.data();
    if (!target)
        return;
    EndEvent end(bAccept ? 1 : 0, 0);
    QCoreApplication::sendEvent(target, &end);
}

BOOL CInPlaceEditHook::IsEditorAlive() const {
    return m_hEditor && m_hEditor->metaObject() == m_pEditorClass;
}

BOOL CInPlaceEditHook::IsPopupOpen() const {
    if (!m_hEditor)
        return FALSE;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget* w : windows)
        if (w->windowType() == Qt::Popup && w->isVisible() && IsInside(w, m_hEditor))
            return TRUE;
    return FALSE;
}

BOOL CInPlaceEditHook::HookProc(QObject* pTarget, QEvent* pEvent) {
    // Most events: nothing is being edited, or the target is no widget (the
    // window objects see the input events before their widgets do).
    if (g_mapEditHooks.empty() || !pTarget || !pTarget->isWidgetType())
        return FALSE;
    QWidget* target = static_cast<QWidget*>(pTarget);

    // Every editor that still exists and has no pop-up open ends with accept.
    const auto endAll = [] {
        std::vector<const QWidget*> editors;
        editors.reserve(g_mapEditHooks.size());
        for (const auto& entry : g_mapEditHooks)
            editors.push_back(entry.first);
        // An ending may detach other hooks, so each is looked up again.
        for (const QWidget* editor : editors) {
            const auto it = g_mapEditHooks.find(editor);
            if (it == g_mapEditHooks.end())
                continue;
            CInPlaceEditHook* hook = RegisteredHook(editor);
            if (hook && !hook->m_bDropDown && !hook->IsPopupOpen())
                hook->SendEnd(TRUE);
        }
    };

    switch (pEvent->type()) {
    case QEvent::FocusOut: {
        CInPlaceEditHook* hook = RegisteredHook(target);
        // The application already points at the widget that receives the focus.
        if (hook && !hook->m_bDropDown && !IsInside(QApplication::focusWidget(), hook->m_hEditor))
            hook->SendEnd(TRUE);
        break;
    }
    case QEvent::Show:
    case QEvent::Hide:
        // A pop-up of an editor opening or closing: its drop-down state.
        if (target->windowType() == Qt::Popup) {
            if (CInPlaceEditHook* hook = RegisteredHook(target))
                hook->m_bDropDown = hook->IsPopupOpen();
            else if (pEvent->type() == QEvent::Show && qobject_cast<QMenu*>(target))
                endAll();
        }
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(pEvent)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
            break;
        CInPlaceEditHook* hook = RegisteredHook(target);
        // An open pop-up takes the key itself (it closes).
        if (!hook || hook->IsPopupOpen())
            break;
        hook->SendEnd(key != Qt::Key_Escape);
        // The key has done its work: it must not go on to press a dialog's
        // default button or close the dialog.
        return TRUE;
    }
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(pEvent)->button();
        if ((button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton) &&
            !RegisteredHook(target))
            endAll();
        break;
    }
    case QEvent::Wheel:
        if (!RegisteredHook(target))
            endAll();
        break;
    default:
        break;
    }
    return FALSE;
}
