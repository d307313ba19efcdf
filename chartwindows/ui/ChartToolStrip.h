#pragma once
// The tool strip along the bottom of the main chart: two 32-pixel buttons,
// "指标" and "模板", that choose what the tab area beside them shows for the
// chart's current display (K-line or intraday): the display's common
// indicators or its templates. The strip keeps one tab row per group (each
// display has both) and paints the buttons and the shown row; what a click
// on a tab does is the chart's.

#include "chartcore/ui/QVTabRegion.h"
#include "platform/core/GdiTypes.h"

#include <string>
#include <vector>

class CDC;
struct SChartPaintContext;

class CChartToolStrip {
public:
    static constexpr int kHeight = 16;
    static constexpr int kButtonWidth = 32;
    enum EHit { HIT_NONE, HIT_COMMON_BUTTON, HIT_TEMPLATE_BUTTON, HIT_TABS };

    CChartToolStrip();

    // Shown: the strip takes the lowest 16 pixels of the region (the tab
    // area reaches one pixel higher) and the rest is returned for the panes.
    // Not shown: its rectangles are empty and the panes get the region.
    CRect Layout(const CRect& region, bool shown);
    const CRect& CommonButtonRect() const { return m_commonButton; }
    const CRect& TemplateButtonRect() const { return m_templateButton; }
    const CRect& TabRect() const { return m_tabRect; }
    bool IsShown() const { return !m_tabRect.IsRectEmpty(); }
    EHit HitTest(CPoint p) const;

    // Per display: the tab area shows the templates (else the common indicators).
    bool ShowsTemplates(bool realMode) const { return m_showsTemplates[realMode ? 1 : 0]; }
    void SetShowsTemplates(bool realMode, bool templates) { m_showsTemplates[realMode ? 1 : 0] = templates; }

    CQVTabRegion& Tabs(bool realMode, bool templates) { return m_tabs[realMode ? 1 : 0][templates ? 1 : 0]; }
    CQVTabRegion& ShownTabs(bool realMode) { return Tabs(realMode, ShowsTemplates(realMode)); }
    // The tab of the row under the point (the first, where two overlap), -1 none.
    static int TabAt(const CQVTabRegion& tabs, CPoint p);
    // The row takes the captions; selected is kept within them.
    static void SetCaptions(CQVTabRegion& tabs, const std::vector<std::string>& captions, int selected);

    // The two buttons and the shown row.
    void Draw(CDC* dc, bool realMode, const SChartPaintContext& pc);

private:
    CRect m_commonButton, m_templateButton, m_tabRect;
    bool m_showsTemplates[2] = {false, false};
    CQVTabRegion m_tabs[2][2];
};
