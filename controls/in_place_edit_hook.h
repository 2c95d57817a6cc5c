#pragma once
// Watches every event of the UI thread for the endings of an in-place edit: Enter
// or Escape in the editor, the editor losing the focus to a window outside it, a
// click, a wheel turn or a menu elsewhere. Each ending is sent to the notify
// window (or the owner when there is none) as WM_LISTEDIT_END, wParam 1 accept,
// 0 cancel. One application event filter serves every hook object; it is
// installed with the first object and removed with the last.
//
// "Registered" below means: the widget, or the nearest of its ancestors, is an
// editor of g_mapEditHooks. A pop-up of an editor (a combo box's list, a date
// field's calendar) is inside it, so working in it ends nothing.

#include <QEvent>
#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <map>

#include "platform/win_types.h"

constexpr UINT WM_LISTEDIT_END = WM_USER + 10;

class CInPlaceEditHook {
public:
    // WM_LISTEDIT_END as a sent event: the receiver handles it in event().
    class EndEvent : public QEvent {
    public:
        EndEvent(WPARAM wParam, LPARAM lParam) : QEvent(Type()), m_wParam(wParam), m_lParam(lParam) {}
        static QEvent::Type Type();
        WPARAM m_wParam;
        LPARAM m_lParam;
    };

    CInPlaceEditHook();
    virtual ~CInPlaceEditHook();
    CInPlaceEditHook(const CInPlaceEditHook&) = delete;
    CInPlaceEditHook& operator=(const CInPlaceEditHook&) = delete;

    // Registers the editor; both the editor and the owner must exist.
    BOOL Attach(QWidget* hEditor, QWidget* hOwner, QWidget* hNotify);
    // TRUE when this object held a registered editor.
    BOOL Detach();

    QWidget* GetEditor() const { return m_hEditor; }
    QWidget* GetOwner() const { return m_hOwner; }
    BOOL IsDropDownOpen() const { return m_bDropDown; }

    // The application event filter's work; TRUE consumes the event.
    static BOOL HookProc(QObject* pTarget, QEvent* pEvent);

private:
    static CInPlaceEditHook* RegisteredHook(const QWidget* w);
    void SendEnd(BOOL bAccept);
    BOOL IsPopupOpen() const;
    // FALSE once the editor's destruction has begun: its own class is gone
    // then, and with it its text.
    BOOL IsEditorAlive() const;

    QPointer<QWidget> m_hEditor;
    QPointer<QWidget> m_hOwner;
    QPointer<QWidget> m_hNotify;
    BOOL m_bDropDown = FALSE;
    const QWidget* m_pKey = nullptr; // the editor's map key, kept past its destruction
    const QMetaObject* m_pEditorClass = nullptr;
    QMetaObject::Connection m_destroyed;
};

// Editor -> hook object of every running in-place edit.
extern std::map<const QWidget*, CInPlaceEditHook*> g_mapEditHooks;
// Hook objects alive.
extern int g_nEditHookRefs;
// The application event filter while a hook object is alive, else null.
extern QObject* g_hEditHook;
