#pragma once
// What chart painters take from the program's drawing resources: the colour
// table (the 42 colours of the current scheme, by entry) and the nine fonts.
// The panes pass one in: the program's windows that of the current scheme
// (CurrentChartPaintContext), tests and benchmarks the built-in one.

#include "platform/gui/Dc.h"

// Colour-table entries the chart painters use.
enum ChartColourEntry : int {
    CHART_CLR_BACKGROUND = 0,  // 背景
    CHART_CLR_TEXT = 1,        // 图形文字
    CHART_CLR_AXIS = 2,        // 坐标轴线
    CHART_CLR_AXIS_TEXT = 3,   // 坐标数字
    CHART_CLR_RISING = 4,      // 阳线
    CHART_CLR_FALLING = 5,     // 阴线
    CHART_CLR_BARS = 6,        // 美国线
    CHART_CLR_LIST_RISE = 9,   // 列表上涨字
    CHART_CLR_LIST_FLAT = 10,  // 列表平盘字
    CHART_CLR_LIST_FALL = 11,  // 列表下跌字
    CHART_CLR_HIGHLIGHT = 19,  // 高亮背景色
    CHART_CLR_LINE1 = 23,      // 指标线1
    CHART_CLR_LINE2 = 24,      // 指标线2
    CHART_CLR_TAB_BACK = 39,   // 标签背景
};

// Fonts of the chart texts.
enum ChartFontEntry : int { CHART_FONT_INDICATOR = 2, CHART_FONT_CHART = 3, CHART_FONT_LIST = 6 };

struct SChartPaintContext {
    const COLORREF* colours = nullptr; // 42 entries
    const LOGFONT* fonts = nullptr;    // 9 entries

    COLORREF Colour(int entry) const { return colours ? colours[entry] : 0; }
    // The grid colour: the axis colour, or with light grid lines that colour
    // three fifths of the way to the background.
    COLORREF GridColour(bool light) const;
};

// The built-in current scheme ("标准2") and fonts.
const SChartPaintContext& BuiltinChartPaintContext();

// Saves the selected pen, brush and font, the text colour and the background
// mode of a context, and restores them when it goes. What it keeps are the
// context's own copies (GdiObjects.h), good when the objects the caller
// selected are long gone.
class CChartDcGuard {
public:
    explicit CChartDcGuard(CDC* dc)
        : m_dc(dc), m_pen(dc->GetCurrentPen()), m_brush(dc->GetCurrentBrush()), m_font(dc->GetCurrentFont()),
          m_text(dc->GetTextColor()), m_bkMode(dc->GetBkMode())
    {
    }
    ~CChartDcGuard()
    {
        m_dc->SelectObject(m_pen);
        m_dc->SelectObject(m_brush);
        m_dc->SelectObject(m_font);
        m_dc->SetTextColor(m_text);
        m_dc->SetBkMode(m_bkMode);
    }
    CChartDcGuard(const CChartDcGuard&) = delete;
    CChartDcGuard& operator=(const CChartDcGuard&) = delete;

private:
    CDC* m_dc;
    CPen* m_pen;
    CBrush* m_brush;
    CFont* m_font;
    COLORREF m_text;
    int m_bkMode;
};

// A solid one-pixel pen and a chart font selected into a context, with the
// text colour and a transparent background: what axes and labels draw with.
// Declare a CChartDcGuard before it to have the context restored.
class CChartTextTools {
public:
    CChartTextTools(CDC* dc, const SChartPaintContext& pc, COLORREF penColour, int fontEntry, COLORREF textColour)
        : m_pen(PS_SOLID, 1, penColour)
    {
        if (pc.fonts)
            m_font.CreateFontIndirect(&pc.fonts[fontEntry]);
        dc->SelectObject(&m_pen);
        if (m_font.IsCreated())
            dc->SelectObject(&m_font);
        dc->SetTextColor(textColour);
        dc->SetBkMode(TRANSPARENT);
    }
    CChartTextTools(const CChartTextTools&) = delete;
    CChartTextTools& operator=(const CChartTextTools&) = delete;

private:
    CPen m_pen;
    CFont m_font;
};
