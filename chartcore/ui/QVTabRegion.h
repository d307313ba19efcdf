#pragma once
// A row (or column) of tabs drawn as a region inside another region or a
// view. It keeps the tabs, lays them out over its rectangle, paints them in
// one of its looks (trapezoid or chamfered tabs in a row, a column with plus
// and cross buttons, the gradient row) and reports clicks to its owner
// through a callback: 513 a tab was clicked and selected, 516 a tab was
// right-clicked, 1161 the plus button, 1160 the cross button.

#include "chartcore/BaseChartRegion.h"
#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct STabItem {
    CRect rect;
    std::string caption;
    uint32_t value = 0;
    uint32_t index = 0;
};

// The click of a 513 or 516 message.
struct STabClick {
    UINT flags = 0;
    int x = 0;
    int y = 0;
};

class CQVTabRegion : public CBaseChartRegion {
public:
    enum : UINT { kMsgTabClicked = 513, kMsgTabRightClicked = 516, kMsgCross = 1160, kMsgPlus = 1161 };
    enum : int { kStyleTrapezoid = 0, kStyleChamfered = 1 };
    // context, message, the click (513/516) or null, the screen point (513/516) or null.
    using Callback = void (*)(uintptr_t context, UINT message, const STabClick* click, const CPoint* screen);

    CQVTabRegion() = default;
    // The font the row and column looks draw their captions in.
    static LOGFONT CaptionFont();

    void Setup(const CRect& rect, uintptr_t context, BOOL horizontal, int count, int style, BOOL frame,
               BOOL sizeCap);
    BOOL SetTabCount(int count);
    int GetTabCount() const { return static_cast<int>(m_arrTabs.size()); }
    void SetTabText(int i, const std::string& text, BOOL repaint = FALSE);
    std::string GetTabText(int i) const;
    int SetCurSel(int i);
    int GetCurSel() const { return m_nSelected; }
    int GetRightClicked() const { return m_nRightClicked; }
    void SetRect(const CRect* rect) override;
    void SetCallback(Callback callback, uintptr_t context)
    {
        m_pCallback = callback;
        m_context = context;
    }

    // Called by the owning region with view client coordinates.
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnRButtonDown(UINT flags, int x, int y) override;
    void Draw(CDC* dc) override;

    // Places the tabs (and in the column the two buttons) for the current look.
    void LayoutTabs();
    const std::vector<STabItem>& Tabs() const { return m_arrTabs; }
    const CRect& CrossRect() const { return m_rcCross; }
    const CRect& PlusRect() const { return m_rcPlus; }
    double Slant() const { return m_dSlant; }

    int m_nStyle = kStyleTrapezoid;
    std::string m_strCaption;
    BOOL m_bHorizontal = TRUE;
    BOOL m_bFrame = TRUE;
    BOOL m_bOutline = TRUE;
    BOOL m_bSizeCap = TRUE;
    BOOL m_bGradient = FALSE;
    COLORREF m_crHighlightText = RGB(0, 224, 224);

private:
    void Repaint();
    CPoint ScreenPoint(int x, int y) const;
    // Every tab in order, the selected one last.
    void PaintTabs(CDC* dc, void (CQVTabRegion::*paint)(CDC*, const STabItem&, bool));
    void DrawRow(CDC* dc);
    void DrawColumn(CDC* dc);
    void DrawGradient(CDC* dc);
    void DrawRowTab(CDC* dc, const STabItem& tab, bool selected);
    void DrawColumnTab(CDC* dc, const STabItem& tab, bool selected);
    void DrawGradientTab(CDC* dc, const STabItem& tab, bool selected);

    Callback m_pCallback = nullptr;
    uintptr_t m_context = 0;
    BOOL m_bDrawingSelected = FALSE;
    int m_nSelected = 0;
    int m_nRightClicked = -1;
    double m_dSlant = 16.0;
    std::vector<STabItem> m_arrTabs;
    CRect m_rcCross;
    CRect m_rcPlus;
};
