/*
 * Moves the crosshair over the K-line and intraday charts and keeps its labels, overlay marks,
 * popup windows and hover tips in step. A move by mouse or by bar index first saves the present
 * overlay marks, then sets the shared cursor state (index, point, value source), rebuilds the
 * label texts and boxes, repaints old and new marks and finally updates the popups. The labels
 * read only that state, so it must be complete before they are built. The day recall follows the
 * cursor bar through the same popup update, while hover tips are worked out apart from the
 * crosshair.
 */
#include "chartwindows/ui/MainChartWnd.h"

#include "chartcore/BaseGraphicCtrl.h"
#include "chartcore/data/ChartDataLoaders.h"
#include "chartcore/panes/CandleChartRegion.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "chartcore/panes/PaneStackLayout.h"
#include "chartcore/series/CandleLineObjArr.h"
#include "chartcore/series/ChartObjArr.h"
#include "chartcore/series/ObjArrGroup.h"
#include "chartcore/ui/AxisPainter.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/SeriesPainter.h"
#include "chartwindows/BarTip.h"
#include "chartwindows/RealChartRegion.h"
#include "chartwindows/CursorLabels.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/DataCycle.h"
#include "foundation/util/SettingMirror.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "platform/gui/Wnd.h"
#include "chartcore/RegionOwner.h"
#include "securities/SecKindInfo.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include <QWidget>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// An id other than the three listed gives the close, so an unset or unfamiliar price choice still
// yields a usable price.
float BarPrice(const SHisData& bar, uint32_t id)
{
    switch (id) {
    case 0x40114: return bar.open;
    case 0x40115: return bar.high;
    case 0x40116: return bar.low;
    default: return bar.close;
    }
}

// Wide enough for "25.00亿" and "+10.00%" in the scheme's fonts.
constexpr int kPromptWidth = 84;
// Two columns of "涨幅：+0.10%", twenty rows of 21 pixels.
constexpr int kRecallWidth = 180;
constexpr int kRecallHeight = 20 * 21 + 4;

// Without kind info two decimals are used, the same fallback UpdateLabels takes when there is no
// security at all.
int DecimalsOf(const CSecurities& s)
{
    return s.GetKindInfo() ? s.GetKindInfo()->decimals : 2;
}

} // namespace

// ---- crosshair

CCoordinateAxis* CMainChartWnd::ValueAxisAt(int y, bool* pricePane) const
{
    *pricePane = false;
    // The intraday chart has two areas only: from the top of the volume rectangle downwards
    // everything counts as volume, even below its bottom. An empty volume rectangle leaves the
    // price axis for every y.
    if (IsRealMode()) {
        if (!RealVolumeRect().IsRectEmpty() && y >= RealVolumeRect().top)
            return const_cast<CCoordinateAxis*>(&RealVolume());
        *pricePane = true;
        return const_cast<CCoordinateAxis*>(&RealPrice());
    }
    // Bounded by both the pane count and the rectangles, which need not agree before a layout. A
    // bottom edge belongs to the pane below: with panes 0 to 300 and 300 to 400, y = 300 gives the
    // second.
    for (int i = 0; i < m_kline.count && i < static_cast<int>(m_paneRects.size()); ++i)
        if (y >= m_paneRects[i].top && y < m_paneRects[i].bottom) {
            *pricePane = i == 0;
            return KLinePane(i)->GetValueAxis();
        }
    *pricePane = true;
    // A y in no pane, such as over the time axis, reads on the price axis, so callers always get
    // an axis to convert with.
    return m_pPricePane->GetValueAxis();
}

// Reads m_crossPt, m_range.cursorIndex, m_valueFromBar and m_barValue, so a caller sets all of
// them first. It only computes texts and rectangles; the repaint is left to RepaintOverlay.
void CMainChartWnd::UpdateLabels()
{
    const int h = m_metrics[kMetricTimeAxis];
    const int w = m_metrics[kMetricAxisWidth];
    const int n = m_klineData.GetCount();
    bool pricePane = false;
    CCoordinateAxis* axis = ValueAxisAt(m_crossPt.y, &pricePane);
    // A price taken from a bar is shown as it is: turning its rounded pixel back into a value
    // would give a slightly different number. Outside the price pane the pixel is always
    // converted.
    float value = m_valueFromBar && pricePane ? m_barValue
                                              : static_cast<float>(axis->PixelToValue(static_cast<float>(m_crossPt.y)));
    m_cursorValue = value;
    CSecurities* s = GetSecurity();
    const int decimals = s ? DecimalsOf(*s) : 2;
    const CTimeCoordinateAxis& time = IsRealMode() ? RealTime() : *m_pPricePane->GetOwnTimeAxis();
    if (IsRealMode()) {
        // A minute past the loaded ones still has its clock time.
        const CSecMarket* market = s ? s->GetMarket() : nullptr;
        // Minute numbers start at 1 and indexes at 0, hence the + 1: index 130 with 120 bars
        // loaded asks for minute 131. Without a market the time is 0 and the label reads N/A.
        const uint32_t t = m_range.cursorIndex < n ? m_klineData.BarAt(m_range.cursorIndex).time
                           : market                ? market->GetMinuteTime(uint32_t(m_range.cursorIndex + 1))
                                                   : 0;
        m_timeText = n > 0 && t ? FormatIntradayCursorTime(t) : std::string("N/A");
        if (axis == &RealVolume()) {
            m_valueText = FormatCursorValue(value * 0.1f, 0, false, decimals);
            m_secondText.clear();
        } else {
            m_valueText = FormatCursorValue(value, 0, true, decimals);
            m_secondText = FormatCursorChange(value, m_pRealChart ? m_pRealChart->BasePrice() : 0.0f);
        }
    } else {
        const uint32_t t = n > 0 ? const_cast<CTimeCoordinateAxis&>(time).GetTimeAt(m_range.cursorIndex) : 0;
        m_timeText = FormatKLineCursorTime(t, m_wCycle, n > 0);
        m_valueText = FormatCursorValue(value, axis->m_nUnitExponent, pricePane, decimals);
        m_secondText = FormatCursorBarNumber(m_range.cursorIndex);
    }
    const CRect& ta = time.m_rcAxis;
    const int labelWidth = std::max(w + 24, 96);
    int left = m_crossPt.x + 1;
    // The label sits right of the cursor until it would pass the axis end, then flips to the left.
    // With x = 750, width 96 and right edge 800, 751 + 96 = 847 is too far, so it spans 653 to
    // 749.
    if (left + labelWidth > ta.right)
        left = m_crossPt.x - 1 - labelWidth;
    m_timeLabelRect = CRect(left, ta.top, left + labelWidth, ta.top + h);
    // On the pane's own value axis, or inside the price pane when the
    // details cover the axis.
    const CRect& va = axis->m_rcAxis;
    SValueBoxPlace place;
    place.x = m_crossPt.x;
    place.y = m_crossPt.y;
    place.regionTop = m_rcRegion.top;
    // An axis without width has no usable edges, so the rightmost w pixels of the region stand in
    // for it.
    place.axisLeft = va.Width() > 0 ? va.left : m_rcRegion.right - w;
    place.axisRight = va.Width() > 0 ? va.right : m_rcRegion.right;
    place.insidePrice = !IsRealMode() && m_crosshairOn && GetQuoteDetailMode() == 0;
    // The pane and time axis limits are filled in only for a label placed inside the price pane;
    // the other placement leaves them at their defaults.
    if (place.insidePrice) {
        place.rightAxis = GetMirrorSetting(SET_RIGHT_AXIS) != 0;
        place.paneLeft = m_pPricePane->m_rcArea.left;
        place.paneRight = m_pPricePane->m_rcArea.right;
        place.timeLeft = ta.left;
        place.timeRight = ta.right;
    }
    place.width = w;
    place.lineHeight = h;
    const SLabelBox box = PlaceValueLabelBox(place);
    m_valueLabelRect = CRect(box.left, box.top, box.right, box.bottom);
}

// The caller takes the old marks before it changes any cursor state. Both sets are invalidated:
// the old places to wipe what was drawn there, the new ones to draw it.
void CMainChartWnd::RepaintOverlay(const std::vector<CRect>& before)
{
    for (const CRect& r : before)
        InvalidateOverlay(&r);
    for (const CRect& r : OverlayMarks())
        InvalidateOverlay(&r);
}

std::vector<CRect> CMainChartWnd::OverlayCovers() const
{
    // DrawOverlay fills each title's cover from its first value on before
    // its texts, so a paint of the titles of another bar copies nothing of
    // the picture's there; the head left of it (the security, names and
    // parameters) is the picture's own.
    return OverlayTitlesBar() >= 0 ? TitleCovers(true) : std::vector<CRect>();
}

// A bar of 0 or more picks the bar directly and a negative one lets x decide; Refresh passes -1 to
// find the bar now under the unchanged point.
void CMainChartWnd::MoveCrosshair(int x, int y, int bar)
{
    const int n = m_klineData.GetCount();
    // Must come before the index and point change, since OverlayMarks answers for the current
    // state and the old marks would otherwise stay on screen.
    const std::vector<CRect> before = OverlayMarks();
    // Formulas see the bar of the previous move: the new one is published at the next.
    PublishCursorBar();
    CTimeCoordinateAxis& time = TimeAxis();
    const int previous = m_range.cursorIndex;
    int index = bar >= 0 ? bar : time.BarAtX(x);
    // With no bars loaded the upper limit is max(-1, 0) = 0, so the index becomes 0 and is not a
    // valid bar; readers still have to compare it with the count.
    m_range.cursorIndex = std::clamp(index, 0, std::max(n - 1, 0));
    m_crossPt = CPoint(x, y);
    // On the intraday chart a given bar sets only the index, and the value still comes from the
    // height of the point.
    m_valueFromBar = bar >= 0 && n > 0 && !IsRealMode();
    if (m_valueFromBar) {
        bool pricePane = false;
        CCoordinateAxis* axis = ValueAxisAt(y, &pricePane);
        m_barValue = BarPrice(m_klineData.BarAt(m_range.cursorIndex), m_cursorPriceId);
        m_crossPt.y = static_cast<int>(std::lround(axis->ValueToPixel(m_barValue)));
    }
    // Tests the point passed in, not m_crossPt, whose y may just have been moved to the bar's
    // price.
    m_crossMarksShown = m_rcRegion.PtInRect(CPoint(x, y));
    UpdateLabels();
    RepaintOverlay(before);
    UpdatePopups();
    // The regions that follow the cursor (the side panel's cost distribution).
    if (m_range.cursorIndex != previous)
        NotifyLinkedRegions();
}

// Places the crosshair on a bar and its price without a mouse point. With no bars, or an intraday
// chart without a security, it returns before touching any state.
void CMainChartWnd::SetCursorBar(int bar)
{
    const int n = m_klineData.GetCount();
    if (n < 1)
        return;
    float v = 0;
    if (IsRealMode()) {
        // Any minute of the trading day; one not loaded yet shows the last price.
        CSecurities* security = GetSecurity();
        if (!security)
            return;
        // The limit is the length of the trading day, not the loaded count: with 240 minutes and
        // 120 bars loaded, 300 becomes 239 and 130 stays.
        bar = std::clamp(bar, 0, std::max(m_realMinutes - 1, 0));
        v = bar < n ? m_klineData.BarAt(bar).close : GetQuoteField(16, security);
    } else {
        bar = std::clamp(bar, 0, n - 1);
        v = BarPrice(m_klineData.BarAt(bar), m_cursorPriceId);
    }
    CCoordinateAxis& axis = IsRealMode() ? RealPrice() : *m_pPricePane->GetValueAxis();
    const int x = TimeAxis().BarX(static_cast<float>(bar));
    const int y = static_cast<int>(std::lround(axis.ValueToPixel(v)));
    const std::vector<CRect> before = OverlayMarks();
    PublishCursorBar();
    m_range.cursorIndex = bar;
    m_crossPt = CPoint(x, y);
    m_crossMarksShown = true;
    // Set for the intraday chart too, unlike in MoveCrosshair, so that the label shows v itself
    // and not the value read back from the rounded y.
    m_valueFromBar = true;
    m_barValue = v;
    UpdateLabels();
    RepaintOverlay(before);
    UpdatePopups();
    // The regions that follow the cursor (the side panel's cost distribution);
    // the keys move the index before they come here.
    NotifyLinkedRegions();
}

void CMainChartWnd::ToggleCrosshair()
{
    // The titles follow through the overlay marks: the kept picture's titles
    // show the bar they were painted for, the overlay draws the new bar's.
    const std::vector<CRect> before = OverlayMarks();
    m_crosshairOn = !m_crosshairOn;
    m_crossMarksShown = true;
    if (!m_crosshairOn) {
        // Switched off, the cursor returns to the last visible bar and is published at once, as no
        // further move would do it and formulas would keep the old bar.
        m_range.cursorIndex = m_range.lastVisible;
        PublishCursorBar();
        if (m_popups) {
            m_popups->HidePrompt();
            m_popups->HideRecall();
        }
    }
    RepaintOverlay(before);
}

// Creates the popups on first need. Before the view has a widget it fails without lasting effect,
// so a later call tries again; callers must check the result before using m_popups.
bool CMainChartWnd::EnsurePopups()
{
    if (m_popups)
        return true;
    CWnd* view = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
    if (!view || !view->GetWidget())
        return false;
    m_popups = MakeChartPopups(this);
    if (!m_popups)
        return false;
    m_popups->Create(view->GetWidget());
    return true;
}

// In screen coordinates, as the popups are placed in them; empty when the view has no widget yet.
CRect CMainChartWnd::ViewScreenRect() const
{
    CWnd* view = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
    QWidget* widget = view ? view->GetWidget() : nullptr;
    if (!widget)
        return CRect();
    const QPoint topLeft = widget->mapToGlobal(QPoint(0, 0));
    return CRect(topLeft.x(), topLeft.y(), topLeft.x() + widget->width(), topLeft.y() + widget->height());
}

// Returns 0 for no bar, which callers take as a reason to hide the recall. That includes a cursor
// index past the loaded bars.
uint32_t CMainChartWnd::DayRecallBarTime() const
{
    const int n = m_klineData.GetCount();
    const int index = m_crosshairOn ? m_range.cursorIndex : m_range.lastVisible;
    return index >= 0 && index < n ? m_klineData.BarAt(index).time : 0;
}

void CMainChartWnd::ShowDayRecall(bool keepPlace)
{
    if (!EnsurePopups())
        return;
    // Remembered for FollowDayRecall, which compares them with the current security and bar to
    // decide whether to hide or show again. HideDayRecall clears them if the checks below fail.
    m_dayRecallSecurity = GetSecurity();
    m_dayRecallTime = DayRecallBarTime();
    // A chart of another cycle, or no bar under the cursor: the recall goes.
    if (m_wCycle != CYCLE_DAY || m_dayRecallTime == 0) {
        HideDayRecall();
        return;
    }
    // The empty rectangle is passed only when the place is to be kept and the recall is already
    // on; otherwise the view's rectangle is given to place it by.
    m_popups->ShowDayRecall(m_dayRecallTime, keepPlace && m_dayRecallOn ? CRect() : ViewScreenRect());
}

void CMainChartWnd::HideDayRecall()
{
    // The state is cleared even without popups, so that FollowDayRecall stops at its first test.
    m_dayRecallOn = false;
    m_dayRecallTime = 0;
    m_dayRecallSecurity = nullptr;
    if (m_popups)
        m_popups->HideDayRecall();
}

void CMainChartWnd::FollowDayRecall()
{
    if (!m_dayRecallOn)
        return;
    // Another security hides the recall and does not move it to the new one's day.
    if (m_wCycle != CYCLE_DAY || GetSecurity() != m_dayRecallSecurity) {
        HideDayRecall();
        return;
    }
    const uint32_t time = DayRecallBarTime();
    // The same day again only while its minutes are still on their way.
    if (time != m_dayRecallTime || (m_popups && !m_popups->DayRecallShown()))
        ShowDayRecall(false);
}

void CMainChartWnd::UpdatePopups()
{
    // Comes before the returns below because the day recall does not depend on the crosshair: with
    // it off, the last visible bar is followed.
    FollowDayRecall();
    // Popups are not created merely to be hidden: with the crosshair off and none made yet there
    // is nothing to do.
    if (!m_popups) {
        if (!m_crosshairOn || !EnsurePopups())
            return;
    }
    if (!m_crosshairOn || !m_crossMarksShown) {
        m_popups->HidePrompt();
        m_popups->HideRecall();
        return;
    }
    CWnd* view = GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr;
    if (!view || !view->GetWidget())
        return;
    QWidget* widget = view->GetWidget();
    const CRect& area = IsRealMode() ? RealPriceRect() : m_pPricePane ? m_pPricePane->m_rcArea : m_rcRegion;
    const QPoint corner = widget->mapToGlobal(QPoint(area.left + 2, area.top + 2));
    // The window takes its own height from its rows.
    m_popups->ShowPrompt(CRect(corner.x(), corner.y(), corner.x() + kPromptWidth, corner.y() + 1));
    // "分笔成交再现" over the intraday chart of a security that is not an index:
    // beside the cursor, below the top of the price axis.
    CSecurities* security = GetSecurity();
    if (!IsRealMode() || GetMirrorSetting(SET_TICK_REPLAY) == 0 || !security || security->IsIndex()) {
        m_popups->HideRecall();
        return;
    }
    const int n = m_klineData.GetCount();
    // The count turns an index into a minute number only for loaded bars: with 120 loaded, index
    // 119 gives 120, and index 120 is passed on as 120.
    const int minute = m_range.cursorIndex < n ? m_range.cursorIndex + 1 : m_range.cursorIndex;
    const QPoint at = widget->mapToGlobal(QPoint(m_crossPt.x + 2, RealPrice().m_rcAxis.top + 2));
    m_popups->ShowRecall(CRect(at.x(), at.y(), at.x() + kRecallWidth, at.y() + kRecallHeight), minute);
}

// A bad index or a missing security returns false before title and text are written. They are also
// left filled, with a false result, when just one of them is empty.
bool CMainChartWnd::BarTip(int index, std::string* title, std::string* text) const
{
    const int n = m_klineData.GetCount();
    CSecurities* security = GetSecurity();
    if (index < 0 || index >= n || !security)
        return false;
    const SHisData& bar = m_klineData.BarAt(index);
    SBarTipValues v;
    v.dateLine = FormatKLineCursorTime(bar.time, m_wCycle, true);
    v.open = bar.open;
    v.high = bar.high;
    v.low = bar.low;
    v.close = bar.close;
    v.volume = bar.volume;
    v.amount = bar.amount;
    v.decimals = DecimalsOf(*security);
    // The quote's field is read for the last bar alone, since a live quote says nothing about
    // earlier bars; 0 is passed for those.
    const float quotePrevious = index == n - 1 && security->GetRealData() ? security->GetRealFieldValue(12) : 0.0f;
    // The first bar has no predecessor, so its own close is passed as the previous one.
    v.base = BarTipBase(index, n, bar.close, index > 0 ? m_klineData.BarAt(index - 1).close : bar.close, quotePrevious);
    *title = security->GetName();
    *text = FormatBarTipText(v);
    return !title->empty() && !text->empty();
}

void CMainChartWnd::HoverTip(int x, int y)
{
    // A bar of the price pane under the point: between its high and low, a
    // pixel of slack for thin bars.
    m_tipTitle.clear();
    m_tipText.clear();
    // The first source that answers wins and the rest are not asked, so a mark, title, series or
    // gap under the point takes precedence over the bar's own tip.
    if (PriceMarkTip(x, y, &m_tipTitle, &m_tipText) || GroupTitleTip(x, y, &m_tipTitle, &m_tipText) ||
        SeriesTip(x, y, &m_tipTitle, &m_tipText) || GapTip(x, y, &m_tipTitle, &m_tipText)) {
        if (m_tipSink)
            m_tipSink(m_tipContext, x, y, m_tipTitle, m_tipText);
        return;
    }
    if (m_paneRects.empty() || !m_pPricePane || !m_paneRects[0].PtInRect(CPoint(x, y)) || m_klineData.GetCount() == 0)
        return;
    const CTimeCoordinateAxis& time = TimeAxis();
    const int index = time.BarAtX(x);
    // BarAtX may answer for the empty space beyond the bars, so the index is checked against the
    // count as well as the visible range before BarAt reads it.
    if (index < m_range.firstVisible || index > m_range.lastVisible || index >= m_klineData.GetCount())
        return;
    const SHisData& bar = m_klineData.BarAt(index);
    const CCoordinateAxis& axis = *m_pPricePane->GetValueAxis();
    const float top = axis.ValueToPixel(bar.high), bottom = axis.ValueToPixel(bar.low);
    // The min and max make the test hold whichever way the axis runs. A bar whose high and low
    // both fall on pixel 100 answers from 99 to 101.
    if (y < std::min(top, bottom) - 1 || y > std::max(top, bottom) + 1)
        return;
    if (BarTip(index, &m_tipTitle, &m_tipText) && m_tipSink)
        m_tipSink(m_tipContext, x, y, m_tipTitle, m_tipText);
}
