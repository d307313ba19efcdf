#pragma once
// The market profile sheet region (kind 36, "四度空间"): the TPO columns of
// the chart's security (half days, days or weeks) as letters over one price
// scale, a caption naming the mode, the span and the grid value, and six
// boxes at its right: "时" (a date range), "格" (the grid value), "半",
// "日", "周" (the modes) and a pen (lines drawn with the left button).
// Up/Down show fewer or more columns, F8 steps the mode, Left/Right move the
// newest column by a period, Esc goes back to the quote list. A double
// click switches a crosshair. The crosshair and the line being dragged are
// state painted with the region; nothing of it is stored.

#include "panels/MarketProfileColumns.h"
#include "panels/ui/ProfileLines.h"
#include "panels/ui/SheetRegionBaseWnd.h"
#include "platform/gui/GdiObjects.h"

#include <array>
#include <string>

class CMarketProfileRegion : public CSheetRegionBaseWnd {
public:
    static constexpr uint16_t kKind = 36;
    static constexpr int kButtonWidth = 16;

    explicit CMarketProfileRegion(CSheetRegionContainer* container = nullptr);

    void Refresh() override;
    void Draw(CDC* dc) override;
    void RecalcLayout() override;
    BOOL HandleKey(UINT vk, UINT flags) override;
    void OnLButtonDblClk(UINT flags, int x, int y) override;
    void OnLButtonDown(UINT flags, int x, int y) override;
    void OnLButtonUp(UINT flags, int x, int y) override;
    void OnMouseMove(UINT flags, int x, int y) override;

    // Draws the column's slots from x; x comes back after its last drawn slot.
    int DrawColumn(CDC* dc, CSDMarketProfileCol& column, int& x);
    void ShowCellTip(int x, int y);
    // The tip's title and text over the point; false off every letter.
    bool CellTipAt(int x, int y, std::string* title, std::string* text) const;
    void MoveCrosshair(int x, int y);
    void HideCrosshair();
    void ToggleCrosshair();
    void DrawCrosshair(CDC* dc, int x, int y, BOOL shown);

    // The caption's text ("四度空间-半日图 (...) 格值:...").
    std::string CaptionText() const;
    // The profile; the mode and grid setters are the buttons'.
    CMarketProfileColumns& Profile() { return m_profile; }
    const CMarketProfileColumns& Profile() const { return m_profile; }
    // The boxes: 0 "时", 1 "格", 2 "半", 3 "日", 4 "周", 5 the pen.
    const CRect& ButtonRect(int i) const { return m_rcButtons[static_cast<size_t>(i)]; }
    int LineCount() const { return m_lines.Count(); }
    bool LineMode() const { return m_bLineMode; }
    bool CrosshairMode() const { return m_bCrosshairMode; }
    bool CrosshairShown() const { return m_bCrosshairShown; }
    float RowHeightF() const { return m_fRowHeight; }
    float LetterWidth() const { return m_fLetterWidth; }
    int BaseY() const { return m_nBaseY; }
    int ColumnsLeft() const { return m_nColumnsLeft; }

private:
    enum : int { kTimeButton, kGridButton, kHalfDayButton, kDayButton, kWeekButton, kPenButton };
    void AskGridValue();
    void ToggleCustomRange();
    void SetCycleFromButton(uint16_t cycle);
    void TogglePen();
    void RefreshAndShow();
    std::string PriceText(float value) const;
    void MakeLetterFont(int height);

    CMarketProfileColumns m_profile;
    CFont m_letterFont;
    CFont m_textFont;
    int m_nSlotsPerColumn = 1;
    float m_fLetterWidth = 0;
    int m_nColumnsLeft = 0;
    int m_nBaseY = 0;
    float m_fRowHeight = 0;
    bool m_bLineMode = false;
    bool m_bCrosshairShown = false;
    bool m_bCrosshairMode = false;
    // The security of the refresh before, by its full code: a change resets the end time.
    std::string m_strPreviousSecurity;
    CProfileLines m_lines;
    CPoint m_crosshair;
    COLORREF m_lineColour = RGB(197, 197, 197);
    CRect m_rcCaptionTitle;
    std::array<CRect, 6> m_rcButtons{};
};
