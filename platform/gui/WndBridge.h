#pragma once
// Internal to the window layer: what a widget class made for a CWnd (the plain
// window widget, the dialog widget) calls to hand its events to the CWnd.

#include <QEvent>
#include <QRegion>
#include <QWidget>

class CWnd;
class QEvent;

struct CWndBridge {
    // True when the event was consumed.
    static bool Event(CWnd* wnd, QEvent* e);
    static void Paint(CWnd* wnd, const QRegion& region);
    static void Gone(CWnd* wnd);
};

// The CWnd a widget made by Create belongs to (null once detached).
CWnd* OwnerOfWidget(const QWidget* w);
void SetOwnerOfWidget(QWidget* w, CWnd* wnd);

// Modifier and button state of the Qt event being translated (GetKeyState).
Qt::KeyboardModifiers CurrentEventModifiers();
Qt::MouseButtons CurrentEventButtons();

// A widget of base class B made for a CWnd: its events (but painting) go to
// the CWnd first, and the CWnd hears when the widget goes.
template <class B>
class CRoutedWidget : public B {
public:
    using B::B;
    ~CRoutedWidget() override
    {
        if (CWnd* o = OwnerOfWidget(this))
            CWndBridge::Gone(o);
    }

protected:
    bool event(QEvent* e) override
    {
        CWnd* o = OwnerOfWidget(this);
        if (o && e->type() != QEvent::Paint && CWndBridge::Event(o, e))
            return true;
        return B::event(e);
    }
};
