/*
 * Replays the minutes of one past day beside a day chart, as an intraday chart with a scrollable
 * list of times, closes and volumes. ShowAt drives it: LoadDay fills m_day from one-minute bars or
 * requests them, RecalcLayout divides the window, and Paint draws the result. The chart cell has
 * this object as its owner, and LoadAuxDataList and GetQuoteField answer from m_day, so the day
 * must be stored before the cell is loaded. The owner's day recall flag is kept separately from
 * the window's visibility.
 */
#include "panels/ui/RecallDayRealWnd.h"

#include "acquisition/DataRequest.h"
#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartWindowServices.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/MultiChartSingleWnd.h"
#include "panels/ui/ChartPopupSetup.h"
#include "foundation/util/DataCycle.h"
#include "panels/ui/PanelTextFormats.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "securities/HisDataAccess.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>

namespace {

constexpr double kDayRecallOpacity = 245.0 / 255.0;
// Indexes into the ChartColor table, not colour values.
constexpr int kColourRising = 9, kColourFlat = 10, kColourFalling = 11, kColourVolume = 24;

CPoint PointOf(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    return CPoint(p.x(), p.y());
}

} // namespace

CRecallDayRealWnd::CRecallDayRealWnd(CMainChartWnd* owner)
    : m_owner(owner), m_cell(std::make_unique<CMultiChartSingleWnd>())
{
    // The cell shows the recalled day without a caption, its prices at the right.
    m_cell->m_showCaption = FALSE;
    m_cell->m_showLeftAxis = FALSE;
    const CRect empty;
    // The rectangle is empty until RecalcLayout supplies the real one; what matters here is making
    // this object the cell's owner.
    m_cell->SetRect(&empty, this);
    m_cell->Reset();
    m_cell->SetMetrics(m_metrics);
}

// Defined here because the unique_ptr needs the complete CMultiChartSingleWnd type to delete the
// cell.
CRecallDayRealWnd::~CRecallDayRealWnd() = default;

bool CRecallDayRealWnd::Create(QWidget* parent)
{
    if (m_created)
        return true;
    SetUpChartPopup(this, parent, kDayRecallOpacity, "同步历史回忆", true);
    const CRect empty;
    // On failure m_created stays false, so ShowAt keeps the window hidden and a later Create tries
    // again.
    if (!m_scroll.Create(CQVScrollCtrl::kVertical, &empty, this, 0))
        return false;
    m_created = true;
    return true;
}

uint16_t CRecallDayRealWnd::GetDataCycle() const
{
    return CYCLE_REALTIME;
}

CWnd* CRecallDayRealWnd::GetOwnerWnd() const
{
    return CWnd::FromHandle(const_cast<CRecallDayRealWnd*>(this));
}

// Has three outcomes: without Create or on a chart that is not daily, the recall is switched off;
// without minutes for the day, the window disappears but the recall stays on; otherwise the day is
// shown.
void CRecallDayRealWnd::ShowAt(uint32_t dayTime, const CRect& screen)
{
    if (!m_created || m_owner->GetRegionCycle() != CYCLE_DAY) {
        Hide();
        return;
    }
    if (!LoadDay(dayTime)) {
        // The recall stays on while the day's minutes are on their way.
        hide();
        m_owner->SetDayRecallOn(true);
        return;
    }
    m_owner->SetDayRecallOn(true);
    // An empty rectangle means that only the content changes: position and visibility stay as they
    // are.
    if (!screen.IsRectEmpty()) {
        setGeometry(screen.left, screen.top, screen.Width(), screen.Height());
        show();
        raise();
    }
    // Called explicitly because a new day in a window of unchanged size brings no resize event,
    // yet the layout depends on the minute count. It follows setGeometry since it reads the
    // window's size.
    RecalcLayout();
    update();
}

// Differs from the widget's own hide() by also switching the owner's recall flag off, which is why
// ShowAt calls hide() while it waits for data.
void CRecallDayRealWnd::Hide()
{
    hide();
    m_owner->SetDayRecallOn(false);
}

bool CRecallDayRealWnd::LoadDay(uint32_t dayTime)
{
    CSecurities* security = m_owner->GetSecurity();
    // Cleared before anything can fail, so that an unsuccessful load leaves no minutes of another
    // day behind.
    m_day.Clear();
    m_security = security;
    if (!security)
        return false;
    std::vector<SHisData> bars;
    GetBarsOfDay(*security, CYCLE_MIN1, dayTime, bars);
    if (bars.empty()) {
        // One request per day until its minutes came or another day is asked for.
        const auto& send = ChartWindowServices().requestData;
        if (send && m_requests.ShouldRequest(dayTime)) {
            SDataRequest request;
            request.mode = DATAREQ_HISTORY;
            request.entries.push_back({security->GetFullCode(), CYCLE_MIN1, 0});
            send(request);
        }
        m_cell->Reset();
        return false;
    }
    m_requests.Arrived();
    // Negative volumes become 0; otherwise they would lower the day's total that GetQuoteField
    // adds up.
    for (SHisData& bar : bars)
        bar.volume = std::max(bar.volume, 0.0f);
    m_day.SetCycle(CYCLE_REALTIME);
    m_day.m_arrMinuteItems = DayRecallMinutes(bars);
    m_day.RelinkRecords();
    // The close before the day: the day chart's bar before this day's.
    m_previousClose = 0;
    const SChartDataList& days = m_owner->DataList();
    const int64_t day = ChinaDayNumber(dayTime);
    // Walks back from the newest bar to the first one of an earlier day. For a Monday this finds
    // Friday's bar when the weekend has none. Day numbers are compared, so the time of day within
    // a bar does not matter. If nothing earlier exists, the close stays 0 and ReferencePrice falls
    // back to the day's open.
    for (int i = days.GetCount() - 1; i >= 0; --i)
        if (ChinaDayNumber(days.BarAt(i).time) < day) {
            m_previousClose = days.BarAt(i).close;
            break;
        }
    const int decimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    // Builds a format string to be used later: 2 decimals give "%.2f", 3 give "%.3f".
    m_priceFormat = Format("%%.%df", decimals);
    m_title = DayRecallTitle(security->GetName(), dayTime);
    // The cell is reloaded only now, when m_day, m_security and m_previousClose all describe the
    // new day and its questions to this object can be answered.
    m_cell->Reset();
    m_cell->SetSecurity(security);
    m_cell->SetPaneCycle(CYCLE_REALTIME);
    m_cell->m_bIntraday = TRUE;
    m_cell->LoadCycle(CYCLE_REALTIME);
    m_scroll.SetRange(m_day.GetCount());
    return true;
}

float CRecallDayRealWnd::ReferencePrice() const
{
    // For an empty day this returns the stored close, even 0, because there is no first minute
    // whose open could be used.
    if (m_previousClose > 0 || m_day.GetCount() == 0)
        return m_previousClose;
    return m_day.BarAt(0).open;
}

float CRecallDayRealWnd::GetQuoteField(int field, CSecurities*) const
{
    // The cell's scale and base come from the recalled day, not from today's quote.
    const int n = m_day.GetCount();
    if (n == 0)
        return 0;
    float high = m_day.BarAt(0).high, low = m_day.BarAt(0).low, volume = 0;
    for (int i = 0; i < n; ++i) {
        high = std::max(high, m_day.BarAt(i).high);
        low = std::min(low, m_day.BarAt(i).low);
        volume += m_day.BarAt(i).volume;
    }
    // 12 is the reference price, 13 the open, 14 the high, 15 the low, 16 the last close and 17
    // the summed volume; other fields give 0.
    switch (field) {
    case 12: return ReferencePrice();
    case 13: return m_day.BarAt(0).open;
    case 14: return high;
    case 15: return low;
    case 16: return m_day.BarAt(n - 1).close;
    case 17: return volume;
    default: return 0;
    }
}

bool CRecallDayRealWnd::LoadAuxDataList(uint16_t cycle, CSecurities* security, SChartDataList* out)
{
    // Serves only the realtime cycle of the security last loaded, so a cell asking for something
    // else is not given this day's minutes.
    if (!out || cycle != CYCLE_REALTIME || security != m_security || m_day.GetCount() == 0)
        return false;
    out->Clear();
    out->SetCycle(CYCLE_REALTIME);
    out->m_arrMinuteItems = m_day.m_arrMinuteItems;
    out->RelinkRecords();
    return true;
}

void CRecallDayRealWnd::RecalcLayout()
{
    m_boxes = DayRecallLayout(CRect(0, 0, width(), height()), m_day.GetCount());
    m_cell->SetRect(&m_boxes.chart, this);
    m_cell->RecalcLayout();
    m_scroll.SetRect(&m_boxes.scroll);
    m_scroll.SetPageSize(m_boxes.rowsPerPage);
    m_scroll.SetRange(m_day.GetCount());
    // Set after the page size and range that bound it. Each layout returns the list to firstRow,
    // so a resize or a new day discards the user's scroll position.
    m_scroll.SetScrollPos(m_boxes.firstRow, TRUE);
}

void CRecallDayRealWnd::Paint(CDC* dc)
{
    const SChartPaintContext pc = CurrentChartPaintContext();
    CRect client(0, 0, width(), height());
    dc->FillSolidRect(client, ChartColor(0));
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    client.DeflateRect(1, 1);
    CBrush frame(ChartColor(2));
    dc->FrameRect(client, &frame);
    dc->FillSolidRect(m_boxes.title, ChartColor(39));
    dc->SetTextColor(ChartColor(1));
    dc->DrawText(m_title, m_boxes.title, kPrefixedCentre);
    dc->FillSolidRect(m_boxes.list, ChartColor(0));
    if (m_day.GetCount() > 0)
        m_cell->Draw(dc, pc);
    m_scroll.Draw(dc);
    const int count = m_day.GetCount();
    if (count > 0) {
        const float reference = ReferencePrice();
        // Must stay inside the count > 0 test: std::clamp requires its upper bound not to be below
        // the lower one, and count - 1 would be -1 for an empty day.
        const int first = std::clamp(m_scroll.GetScrollPos(), 0, count - 1);
        // Near the end fewer rows remain than fit: with 240 minutes, a position of 230 and 20 rows
        // per page, 10 are drawn.
        const int rows = std::min(m_boxes.rowsPerPage, count - first);
        const CRect& box = m_boxes.minutes;
        // Time and close share a left column slightly wider than half: a box 200 wide puts its
        // right edge at left + 112, and the volume gets the rest.
        const int aRight = box.left + 2 + box.Width() / 2 + 10;
        // The chart font while a row's time and close fit beside each other,
        // else the smaller one, so that narrow lists stay readable.
        const std::string widest = "00:00 " + Format(m_priceFormat.c_str(), m_day.BarAt(count - 1).close);
        dc->SelectObject(ChartFont(3));
        if (dc->GetTextExtent(widest).cx > aRight - box.left - 2)
            dc->SelectObject(ChartFont(2));
        for (int i = 0; i < rows; ++i) {
            const SHisData& minute = m_day.BarAt(first + i);
            const int top = box.top + i * kDayRecallRowHeight;
            const CRect a(box.left + 2, top, aRight, top + kDayRecallRowHeight);
            const CRect b(aRight + 2, top, box.right - 2, top + kDayRecallRowHeight);
            const ChinaDateTime t = ToChinaTime(minute.time);
            dc->SetTextColor(ChartColor(1));
            dc->DrawText(Format("%02d:%02d", t.hour, t.minute), a, kPrefixedLeft);
            // Each close is compared with the day's reference price, not with the minute before
            // it.
            const int colour = minute.close > reference ? kColourRising
                               : minute.close < reference ? kColourFalling
                                                          : kColourFlat;
            dc->SetTextColor(ChartColor(colour));
            dc->DrawText(Format(m_priceFormat.c_str(), minute.close), a, kPrefixedRight);
            dc->SetTextColor(ChartColor(kColourVolume));
            dc->DrawText(DayRecallVolumeText(minute.volume), b, kPrefixedRight);
        }
    }
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldFont);
}

void CRecallDayRealWnd::paintEvent(QPaintEvent*)
{
    // Painted off-screen, then put up at once.
    QImage image(size(), QImage::Format_RGB32);
    {
        CDC dc(&image);
        Paint(&dc);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CRecallDayRealWnd::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}

// The scroll bar is tried first, then the title. windowHandle() can be null while the widget has
// no native window, so it is checked before the drag starts.
void CRecallDayRealWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const CPoint p = PointOf(event);
    if (m_boxes.scroll.PtInRect(p)) {
        m_scroll.OnLButtonDown(MK_LBUTTON, p.x, p.y);
        update();
    } else if (m_boxes.title.PtInRect(p) && windowHandle()) {
        // The title row drags the window.
        windowHandle()->startSystemMove();
    }
}

void CRecallDayRealWnd::mouseReleaseEvent(QMouseEvent* event)
{
    const CPoint p = PointOf(event);
    // A drag may end outside the bar, so the release is passed on whenever one is running;
    // otherwise the scroll bar would not learn that it ended.
    if (m_scroll.IsDragging() || m_boxes.scroll.PtInRect(p))
        m_scroll.OnLButtonUp(0, p.x, p.y);
}

void CRecallDayRealWnd::mouseMoveEvent(QMouseEvent* event)
{
    const CPoint p = PointOf(event);
    if (m_scroll.IsDragging() || m_boxes.scroll.PtInRect(p)) {
        // The button state is taken from buttons(), because Qt reports no single button for a move
        // event.
        m_scroll.OnMouseMove((event->buttons() & Qt::LeftButton) ? MK_LBUTTON : 0, p.x, p.y);
        update();
    }
}
