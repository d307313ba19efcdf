#pragma once
// The splash window over the main frame while it comes up: the product title
// for two seconds, or until the first key or button press anywhere, which
// then does nothing else.

#include "platform/gui/Wnd.h"

class CSplashWnd : public CWnd {
public:
    static void EnableSplashScreen(bool enable);
    static void ShowSplashScreen(CWnd* parent);
    // True when the message closed the splash (it is then swallowed).
    static BOOL PreTranslateAppMessage(UINT message);
    static CSplashWnd* Current();

protected:
    int OnCreate() override;
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void PostNcDestroy() override;

private:
    CSplashWnd() = default;
    void HideSplashScreen();
};
