/*
 * Shows one centred splash window at a time and closes it by timer or by input. ShowSplashScreen
 * creates the window and installs an application-wide event filter, which turns Qt presses into
 * window messages for PreTranslateAppMessage. The timer and the input path both end in
 * HideSplashScreen, and PostNcDestroy then clears the shared pointer, removes the filter and
 * deletes the object. EnableSplashScreen only affects later calls to ShowSplashScreen.
 */
#include "shell/mainframe/SplashWnd.h"

#include "platform/core/MessageBox.h"

#include <QApplication>
#include <QEvent>

namespace {

bool g_enabled = true;
CSplashWnd* g_splash = nullptr;
constexpr int kWidth = 420;
constexpr int kHeight = 200;

// Any key or button press while the splash shows closes it and goes no further.
class CSplashInputFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Returning true stops Qt from delivering the event, so the closing press never reaches
        // the widget it was meant for.
        switch (e->type()) {
        case QEvent::KeyPress: return CSplashWnd::PreTranslateAppMessage(WM_KEYDOWN) != FALSE;
        case QEvent::MouseButtonPress:
        case QEvent::NonClientAreaMouseButtonPress: return CSplashWnd::PreTranslateAppMessage(WM_LBUTTONDOWN) != FALSE;
        default: return false;
        }
    }
};
CSplashInputFilter* g_filter = nullptr;

} // namespace

void CSplashWnd::EnableSplashScreen(bool enable)
{
    g_enabled = enable;
}

CSplashWnd* CSplashWnd::Current()
{
    return g_splash;
}

void CSplashWnd::ShowSplashScreen(CWnd* parent)
{
    if (!g_enabled || g_splash)
        return;
    auto* splash = new CSplashWnd;
    CRect rc(0, 0, kWidth, kHeight);
    if (parent && parent->GetWidget()) {
        const QRect p = parent->GetWidget()->frameGeometry();
        // The rectangle starts at 0,0, so the offset is its final corner: a parent centred at
        // 960,540 gives 750,440. Without a parent widget it stays at 0,0.
        rc.OffsetRect(p.center().x() - kWidth / 2, p.center().y() - kHeight / 2);
    }
    if (!splash->CreateEx(WS_EX_TOOLWINDOW, "", WS_POPUP | WS_VISIBLE, rc, parent, 0)) {
        delete splash;
        return;
    }
    g_splash = splash;
    if (!g_filter && qApp) {
        g_filter = new CSplashInputFilter;
        qApp->installEventFilter(g_filter);
    }
    splash->UpdateWindow();
}

BOOL CSplashWnd::PreTranslateAppMessage(UINT message)
{
    if (!g_splash)
        return FALSE;
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        g_splash->HideSplashScreen();
        return TRUE;
    default: return FALSE;
    }
}

int CSplashWnd::OnCreate()
{
    if (CWnd::OnCreate() == -1)
        return -1;
    SetTimer(1, 2000);
    return 0;
}

void CSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc = GetClientRect();
    dc.FillSolidRect(rc, RGB(0, 0, 64));
    dc.Draw3dRect(rc, RGB(96, 96, 160), RGB(0, 0, 32));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(255, 255, 255));
    dc.DrawText(ProductTitle(), &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CSplashWnd::OnTimer(UINT_PTR)
{
    HideSplashScreen();
}

void CSplashWnd::HideSplashScreen()
{
    // The parent is fetched first because destruction ends in PostNcDestroy, which deletes this
    // object; no member may be used after DestroyWindow.
    CWnd* main = GetParent();
    DestroyWindow();
    if (main)
        main->Invalidate();
}

void CSplashWnd::PostNcDestroy()
{
    if (g_splash == this)
        g_splash = nullptr;
    if (g_filter && !g_splash) {
        qApp->removeEventFilter(g_filter);
        delete g_filter;
        g_filter = nullptr;
    }
    delete this;
}
