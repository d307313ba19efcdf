/*
 * Paints a text in a layout cell whose window kind has no region of its own. Text() asks titleOf()
 * for a title, first from the shared catalogue and then from the table here, and falls back to the
 * kind's number; Draw centres the result in the region's rectangle. RegisterChartcoreRegionKinds
 * hands the region factory the functions that create the empty cell and this placeholder.
 */
#include "chartcore/ui/PlaceholderRegion.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartcore/ui/NullChartRegion.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "shell/layout/RegionKindCatalogue.h"

QV_IMPLEMENT_DYNCREATE(CPlaceholderRegion, CBaseChartRegion)

namespace {

// Titles of the kinds that the add-region menu does not offer.
struct KindTitle {
    uint16_t kind;
    const char* title;
};
const KindTitle kOtherTitles[] = {
    {1, "行情列表"}, {6, "多图组合"}, {18, "盘口矩阵"}, {19, "队列矩阵"}, {24, "扩展买卖盘"},
    {27, "组合单元"}, {34, "证券池"}, {37, "网页浏览"}, {42, "矢量K线"},
};

// The catalogue is searched first, so its title wins if a kind stands in both tables; null means
// neither has it.
const char* titleOf(uint16_t kind)
{
    for (const SRegionKindEntry& e : RegionKindCatalogue)
        if (e.kind == kind)
            return e.shortTitle;
    for (const KindTitle& t : kOtherTitles)
        if (t.kind == kind)
            return t.title;
    return nullptr;
}

} // namespace

std::string CPlaceholderRegion::Text() const
{
    if (const char* title = titleOf(m_wRegionKind))
        return Format("「%s」尚未提供", title);
    return Format("窗口类型%u尚未提供", static_cast<unsigned>(m_wRegionKind));
}

void DrawPlaceholderText(CDC* dc, const CRect& rect, const std::string& text)
{
    // The context belongs to the caller, so its font, colour and background mode are kept here and
    // put back at the end.
    CFont* oldFont = dc->SelectObject(ChartFont(kFontIndicator));
    const COLORREF oldText = dc->SetTextColor(ChartColor(kColorChartText));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect rc = rect;
    dc->DrawText(text, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
}

void CPlaceholderRegion::Draw(CDC* dc)
{
    DrawPlaceholderText(dc, m_rcRegion, Text());
}

void RegisterChartcoreRegionKinds()
{
    RegisterRegionKind(WK_NULL_REGION, [](uintptr_t) -> CBaseChartRegion* { return new CNullChartRegion; });
    SetPlaceholderRegionMaker([](uintptr_t) -> CBaseChartRegion* { return new CPlaceholderRegion; });
}
