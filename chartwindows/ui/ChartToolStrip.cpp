/*
 * Cuts a strip with two buttons and a tab area from the bottom of a region, tells which part a
 * point hits, and paints it. Layout must run first, since hit tests and painting read the
 * rectangles it stores. Four tab rows, indexed by display and by group, share one rectangle; a
 * flag kept per display picks the row that Draw paints.
 */
#include "chartwindows/ui/ChartToolStrip.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GdiObjects.h"
#include "resources/StringTable.h"

#include <algorithm>

namespace {

constexpr int kColourBackground = 0, kPenAxis = 2, kFontIndicator = 2, kColourTabBack = 39;
constexpr COLORREF kShownText = RGB(0, 224, 224), kOtherText = RGB(192, 192, 192);
// The intraday display's captions come from the string table; they read the same.
constexpr unsigned kIdsCommonButton = 63794, kIdsTemplateButton = 63793;

} // namespace

CChartToolStrip::CChartToolStrip()
{
    for (auto& display : m_tabs)
        for (CQVTabRegion& tabs : display)
            tabs.Setup(CRect(), 0, TRUE, 0, CQVTabRegion::kStyleTrapezoid, TRUE, TRUE);
}

// A region of (0, 0, 300, 200) gives top 184: the buttons span x 0 to 32 and 32 to 64, the tab
// area is (64, 183, 300, 200), and the panes end at 184.
CRect CChartToolStrip::Layout(const CRect& region, bool shown)
{
    CRect panes = region;
    // A region exactly as high as the strip is refused too, because nothing would be left for the
    // panes.
    if (!shown || region.IsRectEmpty() || region.Height() <= kHeight) {
        m_commonButton = m_templateButton = m_tabRect = CRect();
    } else {
        const int top = region.bottom - kHeight;
        m_commonButton = CRect(region.left, top, region.left + kButtonWidth, region.bottom);
        m_templateButton = CRect(region.left + kButtonWidth, top, region.left + 2 * kButtonWidth, region.bottom);
        m_tabRect = CRect(region.left + 2 * kButtonWidth, top - 1, region.right, region.bottom);
        panes.bottom = top;
    }
    // Hidden rows get the rectangle as well, so changing the group or the display needs no new
    // layout.
    for (auto& display : m_tabs)
        for (CQVTabRegion& tabs : display) {
            tabs.SetRect(&m_tabRect);
            tabs.LayoutTabs();
        }
    return panes;
}

CChartToolStrip::EHit CChartToolStrip::HitTest(CPoint p) const
{
    if (m_commonButton.PtInRect(p))
        return HIT_COMMON_BUTTON;
    if (m_templateButton.PtInRect(p))
        return HIT_TEMPLATE_BUTTON;
    // The pixel row above the strip lies both in the panes and in this rectangle, so a caller that
    // tests both has to settle which comes first.
    return m_tabRect.PtInRect(p) ? HIT_TABS : HIT_NONE;
}

int CChartToolStrip::TabAt(const CQVTabRegion& tabs, CPoint p)
{
    for (int i = 0; i < tabs.GetTabCount(); ++i)
        if (tabs.Tabs()[size_t(i)].rect.PtInRect(p))
            return i;
    return -1;
}

void CChartToolStrip::SetCaptions(CQVTabRegion& tabs, const std::vector<std::string>& captions, int selected)
{
    const int n = static_cast<int>(captions.size());
    if (tabs.GetTabCount() != n)
        tabs.SetTabCount(n);
    for (int i = 0; i < n; ++i)
        tabs.SetTabText(i, captions[size_t(i)]);
    // Without the inner max, an empty list would give an upper bound of -1, below the lower one,
    // which std::clamp does not allow. With three captions, a selection of 7 becomes 2.
    tabs.SetCurSel(std::clamp(selected, 0, std::max(n - 1, 0)));
    tabs.LayoutTabs();
}

void CChartToolStrip::Draw(CDC* dc, bool realMode, const SChartPaintContext& pc)
{
    if (!IsShown())
        return;
    {
        // Made before the guard, so that it puts the old ones back before they go.
        CPen axis(PS_SOLID, 1, pc.Colour(kPenAxis));
        CFont font;
        // Without a font table the font stays uncreated, and the captions use whatever font the DC
        // already holds.
        if (pc.fonts)
            font.CreateFontIndirect(&pc.fonts[kFontIndicator]);
        CChartDcGuard guard(dc);
        dc->FillSolidRect(m_commonButton, pc.Colour(kColourBackground));
        dc->FillSolidRect(m_templateButton, pc.Colour(kColourBackground));
        dc->SelectObject(&axis);
        // The divider takes the last pixel column of the left button. LineTo leaves out its end
        // point, so the line stops inside the strip.
        dc->MoveTo(m_commonButton.right - 1, m_commonButton.top);
        dc->LineTo(m_commonButton.right - 1, m_commonButton.bottom);
        if (font.IsCreated())
            dc->SelectObject(&font);
        const bool templates = ShowsTemplates(realMode);
        CRect shown = templates ? m_templateButton : m_commonButton;
        // The one-pixel margin keeps the highlight off the divider: for a button from 0 to 32 the
        // fill covers columns 1 to 30, and the line is in column 31.
        shown.DeflateRect(1, 1);
        dc->FillSolidRect(shown, pc.Colour(kColourTabBack));
        // Opaque text would lay a background box over the fills just painted.
        dc->SetBkMode(TRANSPARENT);
        const UINT centred = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
        CRect common = m_commonButton, templ = m_templateButton;
        dc->SetTextColor(templates ? kOtherText : kShownText);
        dc->DrawText(realMode ? LoadResString(kIdsCommonButton) : std::string("指标"), &common, centred);
        dc->SetTextColor(templates ? kShownText : kOtherText);
        dc->DrawText(realMode ? LoadResString(kIdsTemplateButton) : std::string("模板"), &templ, centred);
    }
    // The guard's block has ended, so the row is drawn with the caller's DC state restored, not
    // with this pen and font.
    ShownTabs(realMode).Draw(dc);
}
