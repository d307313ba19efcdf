/*
 * Lays out, reads and paints a sheet region that holds the order book of a stock or the quote rows
 * of an index. RecalcLayout takes the area from the container, fixes the number of levels and the
 * row rectangles, and calls Refresh when the security has changed; Refresh puts the current book
 * into m_book. Draw works from those rectangles and that book, so a layout must come first, while
 * the quote cells are read afresh at each paint. Level rows and quote rows put back the font, text
 * colour and background mode they change, so one row does not affect the next.
 */
#include "panels/ui/AskBidChartRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "foundation/util/ui/DrawUtil.h"
#include "panels/QuoteColor.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/SheetPanelWnd.h"
#include "platform/gui/Dc.h"
#include "platform/text/Format.h"
#include "securities/FieldText.h"
#include "securities/MarketObj.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by level - 1, so a level above ten has no label; the row array, with its middle at 10
// and 21 entries, has the same limit.
const char* const kLevelLabels[10] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};

struct SIndexItem {
    const char* label;
    int field; // -1: a count of the market
};
// The order matters: Draw shows the first nine entries as rows 0 to 8, and IndexItem finds the
// last six by position, as three pairs of a market count and a statistics field. An entry inserted
// before them would shift that arithmetic.
const SIndexItem kIndexItems[18] = {
    {"最新指数", 16}, {"指数涨跌", 41}, {"指数涨幅", 42}, {"总成交额", 18}, {"总成交量", 17}, {"昨日收盘", 12},
    {"今日开盘", 13}, {"最高指数", 14}, {"最低指数", 15}, {"委买手数", 45}, {"委卖手数", 46}, {"委    比", 49},
    {"上涨", -1},     {"涨停", -1},     {"平盘", -1},     {"空盘", -1},     {"下跌", -1},     {"跌停", -1},
};

// The outline of a rectangle in the selected pen.
void Outline(CDC* dc, const CRect& r)
{
    DrawRectLines(dc, r.left, r.top, r.right, r.bottom, FALSE, 0, FALSE);
}

// Restores what a drawing routine selected.
struct SDcState {
    // Selecting the chart font also yields the font to restore later. The pen is not covered: code
    // that changes it must put it back itself.
    explicit SDcState(CDC* dc) : dc(dc), font(dc->SelectObject(ChartFont(CHART_FONT_CHART))), text(dc->GetTextColor())
    {
        mode = dc->SetBkMode(TRANSPARENT);
    }
    ~SDcState()
    {
        dc->SetBkMode(mode);
        dc->SetTextColor(text);
        dc->SelectObject(font);
    }
    CDC* dc;
    CFont* font;
    COLORREF text;
    int mode = 0;
};

} // namespace

CAskBidChartRegion::CAskBidChartRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = 26;
    m_strTitle = "买卖盘口";
    m_strShortTitle = "买卖";
    m_strIconLetter = "档";
}

CAskBidChartRegion::~CAskBidChartRegion() = default;

CRect CAskBidChartRegion::AreaFromContainer() const
{
    // The side panel is tried first because it gives this region only its bid/ask part. A null
    // container fails the cast as well and ends in an empty rectangle, at which RecalcLayout
    // stops.
    if (auto* panel = dynamic_cast<CSheetPanelWnd*>(m_pContainer))
        return panel->BidAskArea();
    return m_pContainer ? m_pContainer->RegionArea() : CRect();
}

SQuoteCell CAskBidChartRegion::GetQuoteCell(uint32_t fieldId)
{
    return ReadQuoteCell(GetSecurity(), fieldId);
}

void CAskBidChartRegion::RecalcLayout()
{
    m_rcRegion = AreaFromContainer();
    CSecurities* security = GetSecurity();
    if (m_rcRegion.IsRectEmpty() || !security)
        return;
    const CSecMarket* market = security->GetMarket();
    m_nLevels = ShownBookLevels(market ? market->m_wBidAskLevels : kRecordBookLevels);
    m_bIndex = security->IsIndex();
    const int r = m_nRowHeight;
    const CRect& a = m_rcRegion;
    m_rcCaptionRow = CRect(a.left, a.top, a.right, a.top + r);
    // Cleared first, so that no row of a deeper book or of an index stays behind when fewer rows
    // are set below.
    for (CRect& row : m_rcRows)
        row = CRect();
    if (m_bIndex) {
        for (int i = 0; i < kIndexRows; ++i)
            m_rcRows[i] = CRect(a.left, a.top + (i + 1) * r, a.right, a.top + (i + 2) * r);
    } else {
        // The middle row stands below the caption, the strength row and the asks. With 5 levels,
        // rows 20 high and the area's top at 0 it spans 140 to 160; ask 5 lies at 40 to 60 right
        // under the strength row, ask 1 at 120 to 140, bid 1 at 160 to 180 and bid 5 at 240 to
        // 260.
        const CRect middle(a.left, a.top + (m_nLevels + 2) * r, a.right, a.top + (m_nLevels + 3) * r);
        m_rcRows[kMiddleRow] = middle;
        for (int k = 1; k <= m_nLevels; ++k) {
            CRect bid = middle, ask = middle;
            bid.OffsetRect(0, k * r);
            ask.OffsetRect(0, -k * r);
            m_rcRows[kMiddleRow + k] = bid;
            m_rcRows[kMiddleRow - k] = ask;
        }
    }
    // A new layout of the same security keeps the book of the last refresh,
    // so the changes shown are those between data refreshes.
    if (security != m_pLastSecurity)
        Refresh();
}

// Reads as many levels as the last layout set, and none for an index, which has no level rows.
// Without a security the old book stays. Recording the security here is what keeps RecalcLayout
// from refreshing again at each resize.
void CAskBidChartRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    m_pLastSecurity = security;
    m_bIndex = security->IsIndex();
    m_book.Update(security, ReadOrderBook(security, m_bIndex ? 0 : m_nLevels));
}

void CAskBidChartRegion::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcRegion, ChartColor(0));
    CSecurities* security = GetSecurity();
    if (!security || m_rcRegion.IsRectEmpty())
        return;
    // Selected apart from SDcState, so both ways out below have to select oldPen again.
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    SDcState state(dc);
    const int r = m_nRowHeight;
    // Caption: code, name in its block colour, the flag icon.
    Outline(dc, m_rcCaptionRow);
    dc->SelectObject(ChartFont(1));
    dc->SetTextColor(ChartColor(13));
    // The code is set off by four spaces each side; a narrow panel takes
    // spaces away before it cuts the name.
    const std::string& name = security->GetName();
    dc->SelectObject(ChartFont(0));
    const int nameWidth = dc->GetTextExtent(name).cx;
    dc->SelectObject(ChartFont(1));
    std::string code;
    // The code is measured in font 1, selected just above, the name in font 0. If the bare code is
    // 60 wide, a space 5 and the name 80, a caption of 170 refuses 4 spaces (182) and 3 (172) and
    // takes 2 (162). If even no spaces fit, the bare code is kept and the name gets what is left.
    for (int pad = 4; pad >= 0; --pad) {
        const std::string spaces(pad, ' ');
        code = spaces + security->GetCode() + spaces;
        if (dc->GetTextExtent(code).cx + nameWidth + 2 <= m_rcCaptionRow.Width())
            break;
    }
    CRect text = m_rcCaptionRow;
    dc->DrawText(code, &text, kLeft);
    // Must be measured before font 0 is selected, or the name would start at an offset that
    // belongs to another font.
    text.left += dc->GetTextExtent(code).cx;
    dc->SelectObject(ChartFont(0));
    dc->SetTextColor(GetBlockColor(*security, nullptr));
    dc->DrawText(name, &text, kLeft);
    text.left += nameWidth;
    m_nCaptionNameRight = text.left;
    DrawMarketFlagIcon(dc, security->GetFlags(), text.left + 2, m_rcCaptionRow.top);
    dc->SelectObject(ChartFont(CHART_FONT_CHART));
    if (m_bIndex) {
        for (int i = 0; i < kIndexRows; ++i)
            DrawQuoteRow(dc, m_rcRows[i], i);
        dc->SelectObject(oldPen);
        return;
    }
    const CRect& middle = m_rcRows[kMiddleRow];
    const int mid = (m_rcRegion.left + m_rcRegion.right) / 2;
    Outline(dc, middle);
    DrawQuoteRow(dc, CRect(middle.left, middle.top, mid, middle.bottom), 16);
    DrawQuoteRow(dc, CRect(mid, middle.top, middle.right, middle.bottom), 39);
    const CRect strength(m_rcRegion.left, m_rcCaptionRow.bottom, m_rcRegion.right, m_rcCaptionRow.bottom + r);
    // The bar lies along the row's bottom edge, so when it was drawn only the top line is ruled; a
    // full outline would put a line where the bar is.
    if (DrawStrengthBar(dc, strength)) {
        dc->MoveTo(strength.left, strength.top);
        dc->LineTo(strength.right, strength.top);
    } else {
        Outline(dc, strength);
    }
    DrawQuoteRow(dc, CRect(strength.left, strength.top, mid, strength.bottom), 49);
    DrawQuoteRow(dc, CRect(mid, strength.top, strength.right, strength.bottom), 50);
    // The side labels "卖盘" over the asks and "买盘" over the bids.
    const int lineX = m_rcRegion.left + 2 * r - 10;
    const auto sideLabel = [&](int top, int bottom, const char* first, const char* second) {
        dc->MoveTo(lineX, top);
        dc->LineTo(lineX, bottom);
        dc->SetTextColor(ChartColor(1));
        const int h = dc->GetTextExtent(first).cy;
        const int height = bottom - top;
        // Two characters need room around the quarter points. With text 16 high, a block of 100
        // puts them at 17 to 33 and 67 to 83 from its top; below 48 only the first is drawn,
        // centred in the whole block.
        if (height < 3 * h) {
            dc->DrawText(first, CRect(m_rcRegion.left, top, lineX, bottom), kCentre);
            return;
        }
        const int q1 = top + height / 4, q3 = top + height * 3 / 4;
        dc->DrawText(first, CRect(m_rcRegion.left, q1 - h / 2, lineX, q1 + h - h / 2), kCentre);
        dc->DrawText(second, CRect(m_rcRegion.left, q3 - h / 2, lineX, q3 + h - h / 2), kCentre);
    };
    sideLabel(strength.bottom, middle.top, "卖", "盘");
    sideLabel(middle.bottom, m_rcRegion.bottom, "买", "盘");
    for (int k = 1; k <= m_nLevels; ++k) {
        DrawLevelRow(dc, m_rcRows[kMiddleRow + k], k, true);
        DrawLevelRow(dc, m_rcRows[kMiddleRow - k], k, false);
    }
    dc->SelectObject(oldPen);
}

void CAskBidChartRegion::DrawLevelRow(CDC* dc, const CRect& row, int k, bool bidSide)
{
    // A level the book does not hold is left blank, label included, even if the layout has a row
    // for it. Levels count from 1, the arrays from 0.
    if (!GetSecurity() || k < 1 || k > m_book.Current().levels)
        return;
    const int r = m_nRowHeight;
    const int mid = (row.left + row.right) / 2;
    const SBookLevel& level = (bidSide ? m_book.Current().bids : m_book.Current().asks)[static_cast<size_t>(k - 1)];
    SDcState state(dc);
    dc->SetTextColor(ChartColor(1));
    // The label starts two pixels right of the vertical line Draw rules beside the side labels. In
    // a row from 0 to 200 with height 20, label and price share 32 to 98 and 2 to 98, the volume
    // ends at 160 and its change takes the last 40 pixels.
    dc->DrawText(kLevelLabels[k - 1], CRect(row.left + 2 * r - 8, row.top, mid - 2, row.bottom), kLeft);
    dc->SetTextColor(GetQuoteColor(level.price.state));
    dc->DrawText(level.price.text, CRect(row.left + 2, row.top, mid - 2, row.bottom), kRight);
    dc->SetTextColor(ChartColor(bidSide ? 9 : 11));
    dc->DrawText(level.volume.text, CRect(row.right - row.Width() / 2 + 2, row.top, row.right - 40, row.bottom), kRight);
    float change = 0;
    if (!m_book.VolumeChange(bidSide, k, change))
        return;
    dc->SelectObject(ChartFont(8));
    dc->SetTextColor(ChartColor(change > 0 ? 9 : 11));
    dc->DrawText(COrderBookTracker::FormatChange(change), CRect(row.right - 40, row.top, row.right, row.bottom), kRight);
}

void CAskBidChartRegion::IndexItem(int item, std::string& title, uint32_t& state, std::string& text)
{
    title = kIndexItems[item].label;
    state = 0;
    text.clear();
    if (kIndexItems[item].field >= 0) {
        const SQuoteCell cell = GetQuoteCell(static_cast<uint32_t>(kIndexItems[item].field));
        state = cell.state;
        text = cell.text;
        return;
    }
    // Rising, flat and falling: the market's counts; limit-up, untraded and
    // limit-down: the index's statistics fields.
    static const uint32_t kStates[3] = {0x02, 0x08, 0x04};
    static const uint32_t kFields[3] = {355, 354, 356};
    // Items 12 to 17 form three pairs, even ones a count and odd ones a statistics field. Item 15
    // gives group 1 and is odd, so it shows field 354 in the colour of state 0x08; item 16 gives
    // group 2 and is even, so it shows m_nFalling.
    const int group = (item - 12) / 2;
    state = kStates[group];
    if ((item - 12) % 2 == 0) {
        const uint32_t counts[3] = {m_nRising, m_nFlat, m_nFalling};
        text = Format("%d", static_cast<int>(counts[group]));
    } else if (CSecurities* security = GetSecurity()) {
        text = Format("%d", static_cast<int>(security->GetRealFieldValue(kFields[group])));
    }
}

void CAskBidChartRegion::DrawQuoteRow(CDC* dc, CRect rect, int item)
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    rect.DeflateRect(2, 0);
    // Read again from the security, because it decides what item means: a field id for a stock, a
    // position in kIndexItems for an index. The caller's number must match that kind.
    m_bIndex = security->IsIndex();
    std::string title, text;
    uint32_t state = 0;
    if (!m_bIndex) {
        const SQuoteCell cell = GetQuoteCell(static_cast<uint32_t>(item));
        title = cell.title;
        state = cell.state;
        text = cell.text;
    } else if (item >= 0 && item < 18) {
        IndexItem(item, title, state, text);
    } else {
        return;
    }
    SDcState saved(dc);
    dc->SetTextColor(ChartColor(1));
    dc->DrawText(title, rect, kLeft);
    dc->SetTextColor(GetQuoteColor(state));
    dc->DrawText(text, rect, kRight);
}

BOOL CAskBidChartRegion::DrawStrengthBar(CDC* dc, const CRect& rect)
{
    const SOrderBook& book = m_book.Current();
    if (!GetSecurity() || book.levels < 2)
        return FALSE;
    double total = 0;
    for (int i = 0; i < book.levels; ++i)
        total += book.bids[static_cast<size_t>(i)].volume.value + book.asks[static_cast<size_t>(i)].volume.value;
    // Written as a negation so that a total that is not a number is refused along with zero,
    // before it is used as a divisor.
    if (!(total > 0))
        return FALSE;
    int x = rect.left;
    const auto side = [&](const std::array<SBookLevel, kRecordBookLevels>& levels, COLORREF colour) {
        for (int i = 0; i < book.levels; ++i) {
            const double v = levels[static_cast<size_t>(i)].volume.value;
            if (!(v > 0))
                continue;
            // Each level gets its share of the width, bids first and asks after them. In a bar 200
            // wide, 100 of a total of 1000 gives 20 pixels, painted from x + 1 to x + 19 so that
            // neighbours stay apart. A share of 1 rounds to 0 but is still painted one pixel wide.
            const int w = static_cast<int>(rect.Width() * v / total + 0.5);
            dc->FillSolidRect(CRect(x + 1, rect.bottom - 1, std::max(x + w - 1, x + 2), rect.bottom + 1), colour);
            x += w;
        }
    };
    side(book.bids, ChartColor(9));
    side(book.asks, ChartColor(11));
    return TRUE;
}
