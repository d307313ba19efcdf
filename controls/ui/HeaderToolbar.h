#pragma once
// A tool bar drawn as the header of a pane: its background is one band as
// wide as its parent's client area, in a solid colour or a horizontal
// gradient, optionally with a bitmap, and a caption with a drop shadow. The
// owner (a derived bar) sets the fields directly.

#include "platform/gui/GdiObjects.h"
#include "platform/gui/ToolBar.h"

#include <QImage>
#include <memory>
#include <string>

class CHeaderToolbar : public CToolBar {
public:
    CHeaderToolbar();
    ~CHeaderToolbar() override;

    // The colour of column x of a gradient over width columns: each channel
    // start * (width - x) / width + end * x / width, each product divided on its own.
    static COLORREF GradientColumn(COLORREF start, COLORREF end, int x, int width);

    // Paints the header band into dc over rc (the header rectangle).
    void DrawHeader(CDC* dc, const CRect& rc);
    const CRect& HeaderRect() const { return m_rcHeader; }

    CBrush m_brBackground;
    COLORREF m_crGradientStart = 0x808080;
    COLORREF m_crGradientEnd = 0;
    int m_nFillMode = 0; // 0 solid (the brush), 1 horizontal gradient
    std::string m_strCaption;
    COLORREF m_crText = 0xFFFFFF;
    COLORREF m_crShadow = 0;
    std::string m_strFontFace = "Verdana";
    int m_nFontSize = 140; // tenths of a point
    UINT m_nTextFormat = 0; // added to DT_SINGLELINE | DT_VCENTER
    int m_nTextMargin = 5;
    int m_nHeaderHeight = 0;
    std::unique_ptr<QImage> m_pBitmap; // owned; null for none
    BOOL m_bStretch = FALSE;
    BOOL m_bVerticalCentre = FALSE;
    int m_nBitmapAlign = 0; // 0 left, 1 centre, 2 right
    BOOL m_bNoBorder = FALSE;

protected:
    void OnSize(UINT type, int cx, int cy) override;
    void OnPaint() override;

private:
    CRect m_rcHeader;
};
