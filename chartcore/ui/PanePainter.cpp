#include "chartcore/ui/PanePainter.h"

#include "chartcore/axes/CoordinateAxis.h"
#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/PaneBarBands.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/PriceMarksPainter.h"
#include "chartcore/ui/QVScrollCtrl.h"
#include "chartcore/ui/SeriesPainter.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/Dc.h"
#include "platform/gui/TextMetrics.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <climits>
#include <optional>

namespace {

constexpr UINT kMessageFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The special groups' icons in the price pane's title, in their order.
struct SGroupIcon {
    int kind;
    const char* letter;
    COLORREF colour;
};
constexpr SGroupIcon kGroupIcons[] = {
    {CCandleChartRegion::kScreeningGroup, "选", RGB(255, 64, 64)},
    {CCandleChartRegion::kTradeSignalGroup, "交", RGB(255, 200, 0)},
    {CCandleChartRegion::kColourCandleGroup, "彩", RGB(255, 0, 255)},
};

// Whether the price pane's title draws an icon (16 pixels high) of a special group.
bool ShowsGroupIcons(CCandleChartRegion& pane)
{
    return std::any_of(std::begin(kGroupIcons), std::end(kGroupIcons),
                       [&](const SGroupIcon& icon) { return pane.GetSpecialGroup(icon.kind) != nullptr; });
}

void BottomBorder(CDC* dc, const CRect& r, const SChartPaintContext& pc)
{
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_AXIS));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(r.right, r.bottom - 1);
    dc->SelectObject(old);
}

void DrawMessage(CDC* dc, const std::string& text, const CRect& area, const SChartPaintContext& pc)
{
    if (text.empty())
        return;
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    CRect rc = area;
    dc->DrawText(text, &rc, kMessageFormat);
}

// Vertical grid lines at the time axis's separator marks of the last paint.
void VerticalGrid(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    CTimeCoordinateAxis* time = pane.GetTimeAxis();
    if (!time || GetMirrorSetting(SET_SHOW_VERT_GRID) == 0)
        return;
    const COLORREF colour = pc.GridColour(time->m_bLightGrid);
    CPen pen(PS_SOLID, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    const CRect& a = pane.m_rcArea;
    for (int i = 0; i < time->MarkCount(); ++i) {
        const int x = time->Marks()[i];
        if (x < a.left || x >= a.right)
            continue;
        if (time->m_bDashedGrid) {
            DrawDotLine(dc, x, a.top, a.bottom - 1, 5, FALSE, colour);
        } else {
            dc->MoveTo(x, a.top);
            dc->LineTo(x, a.bottom - 1);
        }
    }
    dc->SelectObject(old);
}

// The bars the owner shades (the area statistics), behind the series: on
// the price pane whenever there are bands, on the indicator panes when the
// bands are for every pane.
void DrawBarBands(CDC* dc, CIndicatorRegion& pane, bool pricePane, const SChartPaintContext& pc)
{
    const IChartPaneOwner* owner = pane.GetPaneOwner();
    const SPaneBarBands* bands = owner ? owner->GetBarBands() : nullptr;
    const CTimeCoordinateAxis* axis = pane.GetTimeAxis();
    const CRect& area = pane.m_rcArea;
    if (!bands || !axis || area.IsRectEmpty() || (!pricePane && !bands->allPanes))
        return;
    const std::vector<std::pair<int, int>> columns = BarBandColumns(*bands, *axis, area.left, area.right);
    if (columns.empty())
        return;
    const COLORREF colour = pc.Colour(CHART_CLR_HIGHLIGHT);
    CBrush brush;
    if (bands->solid)
        brush.CreateSolidBrush(colour);
    else
        brush.CreateHatchBrush(HS_DIAGCROSS, colour);
    CPen pen(PS_SOLID, 1, pc.Colour(CHART_CLR_BACKGROUND));
    CChartDcGuard guard(dc);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    for (const auto& [left, right] : columns)
        dc->Rectangle(left, area.top, right, area.bottom);
}

void DrawOwnSeries(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    for (CChartObjArr* series : pane.m_arrExtraObjArrs)
        if (series && series->m_nVisibleCount > 0)
            DrawChartSeries(dc, *series, pc);
}

} // namespace

void DrawPane(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    if (pane.m_nDisplayState == kPaneHidden)
        return;
    switch (pane.PaneKind()) {
    case ChartPaneKind::Indicator:
        DrawIndicatorPane(dc, pane, pc);
        break;
    case ChartPaneKind::Price:
        DrawPricePane(dc, static_cast<CCandleChartRegion&>(pane), pc);
        break;
    case ChartPaneKind::PriceVolume:
        break;
    }
}

SPaneTitleValues DrawPaneTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc)
{
    SPaneTitleValues values{pane.m_rcTitle.left, pane.m_rcTitle.left};
    if (pane.PaneKind() == ChartPaneKind::Price)
        values = DrawPriceTitle(dc, static_cast<CCandleChartRegion&>(pane), pc);
    else if (pane.PaneKind() == ChartPaneKind::Indicator)
        values = DrawIndicatorTitle(dc, pane, offset, pc);
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(pc.fonts ? pc.fonts[CHART_FONT_INDICATOR] : dc->CurrentLogFont());
    const int margin = std::max<int>(tm.tmHeight, 1);
    return SPaneTitleValues{values.left - margin, values.right + margin};
}

SPaneTitleValues PaneTitleValueColumns(CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    // A context on nothing measures its texts as one on a picture does and
    // sets no pixel; the title sets the same pieces' boxes the paint sets.
    CDC measuring;
    return DrawPaneTitle(&measuring, pane, 0, pc);
}

void DrawIndicatorPane(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    if (pane.m_nDisplayState == kPaneHidden)
        return;
    if (pane.m_bIntradayLayout) {
        DrawIntradayLayout(dc, pane, pc);
        return;
    }
    dc->FillSolidRect(pane.m_rcPane, pc.Colour(CHART_CLR_BACKGROUND));
    DrawBarBands(dc, pane, false, pc);
    BottomBorder(dc, pane.m_rcPane, pc);
    CCoordinateAxis* axis = pane.GetValueAxis();
    DrawValueAxis(dc, *axis, TRUE, pc);
    VerticalGrid(dc, pane, pc);
    if (pane.m_bCandleOverlay)
        DrawMainCandles(dc, pane, pc);
    const std::string message = pane.PaneMessage();
    const auto& groups = pane.Groups();
    if (!groups.empty() && groups.front()->m_pFormula && groups.front()->m_nRunError == 0)
        DrawIndicatorSeries(dc, pane, pc);
    DrawOwnSeries(dc, pane, pc);
    DrawMessage(dc, message, pane.m_rcArea, pc);
    if (pane.m_bSelected)
        DrawSelectionFrame(dc, pane, pc);
}

void DrawIndicatorSeries(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    const SChartDataList* list = pane.GetDataList();
    if (pane.m_rcPane.Height() < 1 || !list || list->GetCount() == 0)
        return;
    for (CObjArrGroup* group : pane.Groups())
        DrawObjArrGroup(dc, *group, pc);
}

namespace {

// The box an indicator title fills, its text moved right by offset.
CRect IndicatorTitleBox(const CIndicatorRegion& pane, int offset)
{
    const int f = pane.m_bIntradayLayout ? 1 : 0;
    CRect title(pane.m_rcTitle.left + offset + 1, pane.m_rcTitle.top + 1, pane.m_rcTitle.right,
                pane.m_rcTitle.bottom - f);
    if (pane.m_bIntradayLayout && pane.m_nLastGridX > 0)
        title.right = pane.m_nLastGridX - 1;
    return title;
}

// Whether the price pane's title paints at all: it names the security.
bool PriceTitleShown(CCandleChartRegion& pane)
{
    return pane.GetPaneOwner() && pane.GetDataList() && pane.GetChartSecurity();
}

// The box the price pane's title fills.
CRect PriceTitleBox(const CCandleChartRegion& pane)
{
    return CRect(pane.m_rcTitle.left + 2, pane.m_rcTitle.top + 1, pane.m_rcTitle.right, pane.m_rcTitle.bottom);
}

} // namespace

CRect PaneTitleCover(CIndicatorRegion& pane)
{
    CRect box;
    if (pane.PaneKind() == ChartPaneKind::Price) {
        auto& price = static_cast<CCandleChartRegion&>(pane);
        if (PriceTitleShown(price))
            box = PriceTitleBox(price);
    } else if (pane.PaneKind() == ChartPaneKind::Indicator)
        box = IndicatorTitleBox(pane, 0);
    return box.IsRectEmpty() ? CRect() : box;
}

int PaneTitleReachBottom(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    // The metrics of the titles' font, as the context would give them with
    // that font selected (it measures by the installed provider).
    const TEXTMETRIC tm = TextMetricsProvider().Metrics(pc.fonts ? pc.fonts[CHART_FONT_INDICATOR] : dc->CurrentLogFont());
    const CRect& t = pane.m_rcTitle;
    // One line of texts (and the special groups' icons, 16 high, where the
    // price pane shows them) from a pixel below the strip's top; the price
    // pane's detail line below it. A tick's column pieces just below a strip
    // then draw no title that cannot reach them.
    const bool price = pane.PaneKind() == ChartPaneKind::Price;
    const int line = price && ShowsGroupIcons(static_cast<CCandleChartRegion&>(pane)) ? std::max<int>(tm.tmHeight, 16)
                                                                                      : static_cast<int>(tm.tmHeight);
    int bottom = std::max(t.bottom, t.top + 1 + line);
    if (price)
        if (IChartPaneOwner* owner = pane.GetPaneOwner(); owner && owner->GetQuoteDetailMode() == 1)
            bottom = std::max(bottom, t.top + 4 + 2 * static_cast<int>(tm.tmHeight));
    return bottom;
}

namespace {

// Where a title's paint starts: its whole box (null), or the part from its
// first value on, over a kept picture of the same title that shows the same
// left of it (another bar's values under the crosshair).
struct STitleFrom {
    int x = INT_MIN;
    CRect cover; // the title's cover from x on
};

// The indicator title's texts in its box, the box filled first unless the
// caller filled it already (the price title fills its whole strip); returns
// the x of the first value and the x right of the texts. From a value on
// (from), only the cover from there is filled and drawn; nothing, and no
// value, when the first value no longer starts at from's x.
std::optional<SPaneTitleValues> DrawIndicatorTitleTexts(CDC* dc, CIndicatorRegion& pane, int offset, bool fill,
                                                        const SChartPaintContext& pc, const STitleFrom* from)
{
    const int f = pane.m_bIntradayLayout ? 1 : 0;
    const CRect title = IndicatorTitleBox(pane, offset);
    if (title.IsRectEmpty()) {
        pane.m_nTitleValuesFrom = INT_MIN;
        if (from)
            return std::nullopt;
        return SPaneTitleValues{title.left, title.left};
    }
    if (fill && !from)
        dc->FillSolidRect(title, pc.Colour(CHART_CLR_BACKGROUND));
    pane.m_nTitleCursor = pane.TitleCursorIndex();
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    int x = title.left;
    const int limit = pane.m_rcTitle.right;
    int firstValue = INT_MAX;
    bool drawing = from == nullptr;
    for (CObjArrGroup* group : pane.Groups()) {
        const std::string name = group->GetFormulaName();
        const int w = dc->GetTextExtent(name).cx;
        group->m_rcTitleName = CRect(x + 2, title.top, x + w + 4, title.bottom - f);
        dc->SetTextColor(pc.Colour(CHART_CLR_TEXT));
        CRect rc = group->m_rcTitleName;
        if (drawing)
            dc->DrawText(name, &rc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
        x += w + 4;
        const std::string params = CIndicatorRegion::ParamText(*group);
        if (!params.empty()) {
            const int pw = dc->GetTextExtent(params).cx;
            group->m_rcTitleParams = CRect(x, title.top, x + pw + 2, title.bottom - f);
            CRect prc = group->m_rcTitleParams;
            if (drawing)
                dc->DrawText(params, &prc, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
            x += pw + 4;
        } else {
            x += 5;
        }
        if (pane.m_nTitleCursor < 0)
            continue;
        firstValue = std::min(firstValue, x);
        if (!drawing) {
            // The kept picture shows this title's head as this paint would.
            if (x != from->x)
                break;
            dc->FillSolidRect(CRect(x, from->cover.top, from->cover.right, from->cover.bottom),
                              pc.Colour(CHART_CLR_BACKGROUND));
            drawing = true;
        }
        for (CChartObjArr* series : group->m_arrObjArrs) {
            if (x >= limit)
                break;
            const std::string value = series->GetValueText(pane.m_nTitleCursor);
            if (value.empty())
                continue;
            dc->SetTextColor(series->m_crColour);
            dc->TextOut(x, title.top, value);
            x += dc->GetTextExtent(value).cx + 2;
        }
    }
    if (!drawing)
        return std::nullopt;
    pane.m_nTitleValuesFrom = firstValue == INT_MAX ? INT_MIN : firstValue;
    return SPaneTitleValues{std::min(firstValue, x), x};
}

} // namespace

SPaneTitleValues DrawIndicatorTitle(CDC* dc, CIndicatorRegion& pane, int offset, const SChartPaintContext& pc)
{
    return *DrawIndicatorTitleTexts(dc, pane, offset, true, pc, nullptr);
}

void DrawIntradayLayout(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    IChartPaneOwner* owner = pane.GetPaneOwner();
    if (!owner)
        return;
    const std::vector<int>& grid = owner->GetIntradayGridX();
    if (grid.empty())
        return;
    CChartDcGuard guard(dc);
    const COLORREF axisColour = pc.Colour(CHART_CLR_AXIS);
    CPen pen(PS_SOLID, 1, axisColour);
    dc->SelectObject(&pen);
    const CRect& a = pane.m_rcArea;
    const CRect& r = pane.m_rcPane;
    for (size_t i = 0; i < grid.size(); ++i) {
        if (i % 2 == 0) {
            dc->MoveTo(grid[i], a.bottom);
            dc->LineTo(grid[i], a.top);
        } else {
            DrawDotLine(dc, grid[i], a.top, a.bottom, 3, FALSE, axisColour);
        }
    }
    const int m0 = std::max(pane.Metric(kMetricTitle), 1);
    int n = std::min(a.Height() / (2 * m0), 10);
    if (n % 2)
        --n;
    n = std::max(n, 1);
    const int step = a.Height() / n;
    pane.m_nFirstGridX = grid.front();
    pane.m_nLastGridX = grid.back();
    CSecurities* security = owner->GetSecurity();
    const bool fine = security && security->GetKindInfo() && security->GetKindInfo()->decimals > 3;
    CChartTextTools tools(dc, pc, axisColour, CHART_FONT_CHART, pc.Colour(CHART_CLR_AXIS_TEXT));
    const int h = dc->GetTextExtent("0.00%").cy;
    CCoordinateAxis* axis = pane.GetValueAxis();
    for (int i = 0; i <= n; ++i) {
        const int y = r.bottom - i * step;
        const float value = i == n ? axis->GetMax() : static_cast<float>(axis->PixelToValue(static_cast<float>(y)));
        const std::string label =
            value > 10.0f ? FormatValueByMagnitude(value, 10000, 1000) : Format(fine ? "%.4f" : "%.3f", value);
        if (i > 0) {
            CRect rc(r.left + 2, y - h / 2, pane.m_nFirstGridX - 2, y + h / 2);
            dc->DrawText(label, &rc, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
        if (i < n)
            DrawDotLine(dc, pane.m_nFirstGridX, y, pane.m_nLastGridX, 3, TRUE, axisColour);
    }
    dc->SelectObject(&pen);
    dc->MoveTo(pane.m_nFirstGridX, pane.m_rcTitle.bottom);
    dc->LineTo(pane.m_nLastGridX + 1, pane.m_rcTitle.bottom);
    dc->MoveTo(r.left, r.bottom - 1);
    dc->LineTo(pane.m_nFirstGridX, r.bottom - 1);
    dc->MoveTo(r.right, r.bottom - 1);
    dc->LineTo(pane.m_nLastGridX, r.bottom - 1);
    pane.m_rcLeftLabels = CRect(r.left, r.top, pane.m_nFirstGridX, r.bottom);
    pane.m_rcRightLabels = CRect(pane.m_nLastGridX, r.top, r.right, r.bottom);
    DrawIndicatorSeries(dc, pane, pc);
    DrawRectDiagonals(dc, CRect(pane.m_nFirstGridX - 12, r.top + 2, pane.m_nFirstGridX - 2, r.top + 12));
    if (pane.m_bSelected)
        DrawSelectionFrame(dc, pane, pc);
}

void DrawSelectionFrame(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    if (pane.m_rcPane.Height() < 5)
        return;
    CBrush brush(pc.Colour(pane.m_bSelected ? CHART_CLR_AXIS : CHART_CLR_BACKGROUND));
    auto frame = [&](CRect rc) {
        rc.DeflateRect(2, 1, 1, 1);
        dc->FrameRect(rc, &brush);
    };
    if (pane.m_bIntradayLayout) {
        frame(pane.m_rcLeftLabels);
        frame(pane.m_rcRightLabels);
    } else {
        frame(pane.GetValueAxis()->m_rcAxis);
    }
}

void DrawMainCandles(CDC* dc, CIndicatorRegion& pane, const SChartPaintContext& pc)
{
    auto* main = dynamic_cast<CCandleChartRegion*>(pane.GetMainPane());
    if (!main || !main->GetCandles())
        return;
    CCandleLineObjArr& source = *main->GetCandles();
    if (source.BarCount() == 0)
        return;
    CCoordinateAxis axis;
    axis.SetScaleType(AXIS_SCALE_EQUAL, 0);
    axis.SetPlacement(pane.GetValueAxis()->GetPlacement());
    axis.m_nStartMargin = pane.GetValueAxis()->m_nStartMargin;
    axis.m_nEndMargin = pane.GetValueAxis()->m_nEndMargin;
    axis.m_rcPlot = pane.GetValueAxis()->m_rcPlot;
    axis.m_rcGrid = pane.m_rcArea;
    axis.SetAxisRect(pane.GetValueAxis()->m_rcAxis);
    CCandleLineObjArr candles(&pane);
    candles.SetDataList(source.GetDataList());
    candles.SetAxes(&axis, pane.GetTimeAxis());
    candles.m_nChartType = source.m_nChartType;
    candles.SetValidRange(0, source.BarCount() - 1);
    candles.CalcVisibleRangeSkipEmpty();
    float high = 0, low = 0;
    if (!candles.GetValueRange(&high, &low))
        return;
    axis.SetValueRange(high, low, TRUE, TRUE);
    DrawChartSeries(dc, candles, pc);
}

void MeasureQuoteBoxText(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    const CSize size = dc->GetTextExtent("最高价");
    pane.m_nQuoteTextHeight = size.cy;
    pane.m_nQuoteTextWidth = size.cx;
}

void DrawPriceSlider(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    IChartPaneOwner* owner = pane.GetPaneOwner();
    if (!owner || !owner->ShowsDragSlider() || pane.m_rcSlider.Width() < 10)
        return;
    CQVScrollCtrl slider;
    slider.SetStyle(0);
    slider.SetRect(&pane.m_rcSlider);
    slider.SetRange(pane.m_nBarCount);
    slider.SetPageSize(pane.m_nSliderPage);
    slider.SetScrollPos(pane.SliderPosition());
    slider.Draw(dc);
}

void DrawPricePane(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    dc->FillSolidRect(pane.m_rcPane, pc.Colour(CHART_CLR_BACKGROUND));
    BottomBorder(dc, pane.m_rcPane, pc);
    DrawTimeAxis(dc, *pane.GetTimeAxis(), TRUE, pc);
    DrawValueAxis(dc, *pane.GetValueAxis(), TRUE, pc);
    // Above a lower pane's time axis the price pane draws its own vertical grid.
    if (!pane.m_bTimeAxisBottom)
        VerticalGrid(dc, pane, pc);
    CCandleLineObjArr* candles = pane.GetCandles();
    const SChartDataList* list = pane.GetDataList();
    if (list)
        DrawBarBands(dc, pane, true, pc);
    if (list && candles && !pane.HidesCandles()) {
        candles->CalcVisibleRangeSkipEmpty();
        DrawPriceLayersUnderCandles(dc, pane, pc);
        DrawPriceSlider(dc, pane, pc);
        DrawChartSeries(dc, *candles, pc);
        DrawExtremeLabels(dc, *candles, pc);
    }
    const auto& groups = pane.Groups();
    std::string message;
    if (!groups.empty()) {
        if (groups.front()->m_pFormula && groups.front()->m_nRunError == 0)
            DrawIndicatorSeries(dc, pane, pc);
        else if (!groups.front()->m_pFormula)
            message = "指标已经从系统中删除";
    }
    DrawOwnSeries(dc, pane, pc);
    if (list)
        DrawPriceMarksOverSeries(dc, pane, pc);
    for (CObjArrGroup* marks : {pane.GetScreenGroup(), pane.GetTradeGroup()})
        if (marks)
            for (CChartObjArr* series : marks->m_arrObjArrs)
                DrawChartSeries(dc, *series, pc);
    DrawMessage(dc, message, pane.m_rcArea, pc);
    // The cycle label in the corner under the value axis; its line, text and
    // arrow all lie inside its box.
    const CRect& box = pane.m_rcCycleLabel;
    CRect clip, part;
    if (!box.IsRectEmpty() && (dc->GetClipBox(&clip) == NULLREGION || part.IntersectRect(clip, box))) {
        CChartDcGuard guard(dc);
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
        dc->MoveTo(box.left, box.top);
        dc->LineTo(box.right, box.top);
        IChartPaneOwner* owner = pane.GetPaneOwner();
        CRect rc(box.left, box.top + 1, box.right - 8, box.bottom);
        dc->DrawText(CycleLabel(owner ? owner->GetDataCycle() : pane.m_wDataCycle), &rc, kMessageFormat);
        // The corner is the period button: a press opens the periods.
        const int cx = box.right - 7, cy = (box.top + box.bottom) / 2;
        const CPoint arrow[3] = {CPoint(cx - 3, cy - 1), CPoint(cx + 3, cy - 1), CPoint(cx, cy + 2)};
        CBrush brush(pc.Colour(CHART_CLR_TEXT));
        dc->SelectObject(&brush);
        dc->Polygon(arrow, 3);
    }
}

namespace {

// The icon of each special group the pane shows, 16 pixels wide from x: a
// framed letter in the group's colour; the box is the group's title piece,
// which the chart's right click and tips hit. Returns the x after them;
// without draw, only the boxes are placed.
int DrawSpecialGroupIcons(CDC* dc, CCandleChartRegion& pane, int x, int top, bool draw)
{
    for (const SGroupIcon& icon : kGroupIcons) {
        CObjArrGroup* group = pane.GetSpecialGroup(icon.kind);
        if (!group)
            continue;
        const CRect box(x + 1, top, x + 17, top + 16);
        group->m_rcTitleName = box;
        group->m_rcTitleParams = CRect();
        x += 18;
        if (!draw)
            continue;
        CChartDcGuard guard(dc);
        CPen pen(PS_SOLID, 1, icon.colour);
        dc->SelectObject(&pen);
        dc->MoveTo(box.left, box.top);
        dc->LineTo(box.right - 1, box.top);
        dc->LineTo(box.right - 1, box.bottom - 1);
        dc->LineTo(box.left, box.bottom - 1);
        dc->LineTo(box.left, box.top);
        dc->SetTextColor(icon.colour);
        dc->SetBkMode(TRANSPARENT);
        CRect text = box;
        dc->DrawText(icon.letter, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    return x;
}

// The price pane's title, whole or from its first value on (from); nothing,
// and no value, where that part cannot be painted alone.
std::optional<SPaneTitleValues> DrawPriceTitleFrom(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc,
                                                   const STitleFrom* from)
{
    IChartPaneOwner* owner = pane.GetPaneOwner();
    CSecurities* security = pane.GetChartSecurity();
    if (!PriceTitleShown(pane)) {
        pane.m_nTitleValuesFrom = INT_MIN;
        if (from)
            return std::nullopt;
        return SPaneTitleValues{pane.m_rcTitle.left, pane.m_rcTitle.left};
    }
    // The detail line shows the bar's prices from the strip's left.
    if (from && owner->GetQuoteDetailMode() == 1)
        return std::nullopt;
    const CRect title = PriceTitleBox(pane);
    if (!from)
        dc->FillSolidRect(title, pc.Colour(CHART_CLR_BACKGROUND));
    int x = title.left;
    int lineHeight = 0;
    {
        CChartDcGuard guard(dc);
        CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
        auto piece = [&](const std::string& text, COLORREF colour, int gap) {
            dc->SetTextColor(colour);
            if (!from)
                dc->TextOut(x, title.top, text);
            const CSize size = dc->GetTextExtent(text);
            lineHeight = std::max(lineHeight, static_cast<int>(size.cy));
            x += size.cx + gap;
        };
        piece(security->GetName() + "(", pc.Colour(CHART_CLR_TEXT), 0);
        piece(CycleName(pane.GetChartCycle()), RGB(255, 0, 255), 0);
        piece(")", pc.Colour(CHART_CLR_TEXT), 2);
        if (!pane.Overlays().empty()) {
            x += 3;
            piece("叠加", pc.Colour(CHART_CLR_TEXT), 2);
            for (size_t k = 0; k < pane.Overlays().size(); ++k)
                if (CSecurities* overlay = pane.Overlays()[k]->m_pSecurity)
                    piece("[" + overlay->GetName() + "]", pc.Colour(CHART_CLR_LINE1 + static_cast<int>(k)), 2);
        }
    }
    x = DrawSpecialGroupIcons(dc, pane, x, title.top, !from);
    // The indicator's part lies inside the strip filled above, right of the
    // pieces drawn so far.
    const std::optional<SPaneTitleValues> part =
        DrawIndicatorTitleTexts(dc, pane, x - pane.m_rcTitle.left + 2, false, pc, from);
    if (!part)
        return std::nullopt;
    const SPaneTitleValues values = *part;
    if (owner->GetQuoteDetailMode() != 1)
        return SPaneTitleValues{values.left, std::max(x, values.right)};
    CChartDcGuard guard(dc);
    CChartTextTools tools(dc, pc, pc.Colour(CHART_CLR_AXIS), CHART_FONT_INDICATOR, pc.Colour(CHART_CLR_TEXT));
    x = title.left;
    const int y = title.top + lineHeight + 3;
    for (const SDetailPiece& p : pane.DetailLine()) {
        dc->SetTextColor(p.entry >= 0 ? pc.Colour(p.entry) : pc.Colour(CHART_CLR_TEXT));
        dc->TextOut(x, y, p.text);
        x += dc->GetTextExtent(p.text).cx + p.gapAfter;
    }
    // The detail line shows the bar's prices from the strip's left.
    return SPaneTitleValues{title.left, std::max(x, values.right)};
}

} // namespace

SPaneTitleValues DrawPriceTitle(CDC* dc, CCandleChartRegion& pane, const SChartPaintContext& pc)
{
    return *DrawPriceTitleFrom(dc, pane, pc, nullptr);
}

CRect PaneTitleValuesCover(CIndicatorRegion& pane)
{
    const CRect cover = PaneTitleCover(pane);
    const int from = pane.m_nTitleValuesFrom;
    if (cover.IsRectEmpty() || from <= cover.left || from >= cover.right)
        return cover;
    if (pane.PaneKind() == ChartPaneKind::Price)
        if (IChartPaneOwner* owner = pane.GetPaneOwner(); !owner || owner->GetQuoteDetailMode() == 1)
            return cover;
    return CRect(from, cover.top, cover.right, cover.bottom);
}

void DrawPaneTitleValues(CDC* dc, CIndicatorRegion& pane, const CRect& valuesCover, const SChartPaintContext& pc)
{
    const CRect cover = PaneTitleCover(pane);
    if (valuesCover != cover && !valuesCover.IsRectEmpty()) {
        const STitleFrom from{valuesCover.left, valuesCover};
        std::optional<SPaneTitleValues> drawn;
        if (pane.PaneKind() == ChartPaneKind::Price)
            drawn = DrawPriceTitleFrom(dc, static_cast<CCandleChartRegion&>(pane), pc, &from);
        else if (pane.PaneKind() == ChartPaneKind::Indicator)
            drawn = DrawIndicatorTitleTexts(dc, pane, 0, true, pc, &from);
        if (drawn)
            return;
    }
    // Filled and drawn whole, over whatever the kept picture shows.
    DrawPaneTitle(dc, pane, 0, pc);
}
