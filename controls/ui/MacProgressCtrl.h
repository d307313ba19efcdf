#pragma once
// A horizontal progress bar painted as a shaded, rounded bar in one colour
// with its lighter and darker shades. The progress message WM_USER+104 that
// reaches it is sent on to its parent unchanged.

#include "platform/gui/GdiObjects.h"
#include "platform/gui/Wnd.h"

enum : UINT { WM_PROGRESS_STEP = 0x0400 + 104 };

class CMacProgressCtrl : public CWnd {
public:
    CMacProgressCtrl();
    ~CMacProgressCtrl() override;

    void SetRange(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position); // the previous position
    int GetPos() const { return m_nPos; }
    void SetBarColor(COLORREF colour);
    COLORREF GetBarColor() const { return m_crColor; }

    // Each channel grows (or shrinks) by the amount when it stays within
    // 0..255; a channel that would pass the bound keeps its value.
    static COLORREF Lighten(COLORREF colour, BYTE amount);
    static COLORREF Darken(COLORREF colour, BYTE amount);

    // The bar's right edge for a client width: nothing (the left edge) when
    // the bounds are equal or the position is at or below the lower one.
    static int BarRight(int left, int width, int lower, int upper, int position);

    void ComputeShades();
    void CreatePens();
    void DeletePens();

protected:
    void OnPaint() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawShading(CDC& dc, const CRect& bar);

    int m_nLower = 0, m_nUpper = 100, m_nPos = 0;
    COLORREF m_crColor;
    COLORREF m_crL1 = 0, m_crL2 = 0, m_crL3 = 0, m_crD1 = 0, m_crD2 = 0;
    COLORREF m_crS1 = 0, m_crS2 = 0, m_crS3 = 0;
    CPen m_penC, m_penL1, m_penL2, m_penD1, m_penD2, m_penS1, m_penS2, m_penS3;
};
