#pragma once
// A one-line tooltip-like popup that sizes itself to its text, shows after a
// delay and cancels itself as soon as the mouse is over neither it nor its
// parent (checked every 200 ms). It never takes the focus.

#include <string>

#include "platform/gui/Wnd.h"

class CPopupText : public CWnd {
public:
    enum : UINT { JUSTIFYRIGHT = 0x1 }; // keep the right edge when the text changes

    // A hidden popup of zero size at the screen point.
    BOOL Create(CPoint point, CWnd* parent, UINT style = 0, UINT id = 0);
    // Sets the text and resizes to it (margins of 4 on every side).
    void SetText(const std::string& text);
    // 0 shows at once.
    void ShowDelayed(UINT ms);
    void Cancel();
    BOOL m_bCancelled = FALSE;
    int m_nMarginX = 4;
    int m_nMarginY = 4;

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnLButtonDown(UINT, CPoint) override { Cancel(); }
    void OnRButtonDown(UINT, CPoint) override { Cancel(); }
    void OnMButtonDown(UINT, CPoint) override { Cancel(); }

private:
    static constexpr UINT_PTR kShowTimer = 1;
    static constexpr UINT_PTR kWatchTimer = 2;
    CWnd* m_pParent = nullptr;
    UINT m_style = 0;
    std::string m_text;
};
