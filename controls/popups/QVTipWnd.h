#pragma once
// The hover tip: a title band and text lines shown after the mouse has rested
// on a point of the owner for the tip delay. Any key, a click, leaving the
// hover rectangle or another tip hides it; at most one tip shows at a time.

#include <string>

#include "platform/gui/Wnd.h"

class CQVTipWnd : public CWnd {
public:
    CQVTipWnd();
    ~CQVTipWnd() override;

    BOOL Create(CWnd* owner);
    // (x, y) in owner client coordinates; lines are separated by "\r\n".
    void RequestTip(int x, int y, const std::string& title, const std::string& text);
    void Hide();
    bool IsShown() const { return IsWindowVisible(); }

    // The program-wide delay in milliseconds (500 at start; the last setter wins).
    static void SetTipDelay(unsigned short ms);
    static unsigned short GetTipDelay();
    // The font the tips draw with (the shell gives font 2 of its shared fonts).
    static void SetTipFont(const LOGFONT& font);
    static CQVTipWnd* CurrentTip();

    BOOL m_bEnabled = FALSE;
    int m_nOffsetX = 10;
    int m_nOffsetY = 5;
    BOOL m_bCenterTitle = FALSE;

    static constexpr UINT_PTR kTipTimer = 1010;
    static constexpr COLORREF kBorderColour = RGB(255, 255, 0);
    static constexpr COLORREF kTitleColour = RGB(16, 132, 198);
    static constexpr COLORREF kBodyColour = RGB(16, 16, 66);

protected:
    void OnPaint() override;
    void OnTimer(UINT_PTR id) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    void OnLButtonDown(UINT flags, CPoint point) override;
    void OnRButtonDown(UINT flags, CPoint point) override;
    void OnMButtonDown(UINT flags, CPoint point) override;
    void OnCancelMode() override;
    void OnDestroy() override;

private:
    void ShowTip();
    void PassClick(UINT msg, UINT flags, CPoint point);

    CWnd* m_pOwner = nullptr;
    std::string m_strTitle;
    std::string m_strText;
    CRect m_rcHover;
    CPoint m_ptLast{-1000000, -1000000};
    int m_nLineHeight = 0;
};
