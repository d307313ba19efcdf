/*
 * Paints a panel of price letters in columns on a shared price scale and handles its mouse and
 * keyboard input. Refresh loads the security's bars, narrows them to a chosen date span if one is
 * set, lets m_profile compute the columns and then fits rows and letters to the panel. Draw works
 * from that geometry and stores each column's left and right pixel edges, which CellTipAt reads
 * later, so tips match what was last painted. Input handlers change settings in m_profile and then
 * refresh, or just repaint when the bars stay the same. Drawn lines and the crosshair are separate
 * state, painted over the letters.
 */
#include "panels/ui/MarketProfileRegion.h"

#include "chartcore/ui/ChartPaintContext.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/util/HitTest.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/ui/RectHit.h"
#include "panels/TpoTimeText.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/TpoColours.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/Dc.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TextMetrics.h"
#include "platform/text/Format.h"
#include "quotelists/ui/SetTimeRangeDlg.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"
#include "securities/history/HisDataList.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kHighlightColour = 22;
constexpr int kLabelColour = 3;
constexpr COLORREF kCrosshairColour = RGB(107, 107, 107);
const char* const kProfileButtons[] = {"时", "格", "半", "日", "周"};
const char* const kHelpText = "F8切换图表周期\r\nF5切换至分析图表\r\n↑↓放大/缩小图表\r\n←→移动图表\r\n";

// The height is passed negated, which asks for that character height rather than a cell height
// including internal leading.
void MakeFont(CFont& font, int height, const char* face)
{
    font.CreateFont(-height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, kStringPrecision, kStrokeClip, 1, kVariableSwiss,
                    face);
}

// Measured from the font description without a device context, so RecalcLayout can call it outside
// a paint.
int TextHeight(const CFont& font)
{
    return TextMetricsProvider().TextExtent(font.LogFont(), "A").cy;
}

int TextWidth(const CFont& font, const std::string& text)
{
    return TextMetricsProvider().TextExtent(font.LogFont(), text).cx;
}

// Every cycle other than 8 and 6 gets the 15 minute name, so a further cycle needs its own case
// here.
const char* ProfileCycleName(uint16_t cycle)
{
    return cycle == 8 ? "日线" : cycle == 6 ? "30分钟" : "15分钟";
}

} // namespace

CMarketProfileRegion::CMarketProfileRegion(CSheetRegionContainer* container) : CSheetRegionBaseWnd(container)
{
    m_wSheetKind = kKind;
    m_strTitle = "四度空间";
    m_strShortTitle = "四度";
    m_strIconLetter = "四";
    m_bListMode = false;
    MakeFont(m_letterFont, 14, "Microsoft Sans Serif");
    MakeFont(m_textFont, 14, "System");
}

// The inner Format builds the pattern for the outer one: with 2 decimals "%%.%df" becomes "%.2f",
// and 12.5 prints as "12.50".
std::string CMarketProfileRegion::PriceText(float value) const
{
    return Format(Format("%%.%df", m_profile.m_wPriceDecimals).c_str(), value);
}

// Reloads everything from the security. Compute needs the bars in place, and RecalcLayout needs
// the columns, row count and price range, so that order has to stay. Without a security it returns
// early and leaves the former state alone.
void CMarketProfileRegion::Refresh()
{
    CSecurities* security = GetSecurity();
    if (!security)
        return;
    const std::string code = security->GetFullCode();
    // The first refresh has no previous code to compare with, so an end time set before it is
    // kept.
    if (!m_strPreviousSecurity.empty() && m_strPreviousSecurity != code)
        m_profile.m_tEndTime = 0;
    m_strPreviousSecurity = code;
    const SSecKindInfo* kind = security->GetKindInfo();
    // Two decimals stand in when the security has no kind info.
    m_profile.SetPriceDecimals(kind ? kind->decimals : 2);
    // The mode is derived from the cycle at each refresh, so a change of mode lasts only if it
    // reaches m_wCycle.
    m_profile.m_nMode = CMarketProfileColumns::ModeOfCycle(m_profile.m_wCycle);
    SHisDataRequest request;
    request.cycle = m_profile.m_wCycle;
    request.adjust = 1;
    request.appendToday = 1;
    SHisDataList loaded;
    // The old columns go with the old bars.
    m_profile.SetBars(SHisDataList());
    LoadHisData(*security, loaded, request, true);
    // A bound of 0 means open and is replaced by the first or last loaded time. The count test
    // comes first because both fallbacks index into the list.
    if (m_profile.m_bCustomRange && loaded.GetCount() > 0) {
        SHisDataList range;
        const uint32_t start = m_profile.m_tRangeStart ? m_profile.m_tRangeStart : loaded.GetTimeAt(0);
        const uint32_t end = m_profile.m_tRangeEnd ? m_profile.m_tRangeEnd : loaded.GetTimeAt(loaded.GetCount() - 1);
        loaded.CopyRangeByTime(range, start, end);
        loaded = std::move(range);
    }
    m_profile.SetBars(std::move(loaded));
    m_profile.Compute();
    RecalcLayout();
    // The layout may have changed under the crosshair, so it is placed again at its old point and
    // stays hidden if that point is now outside the data area.
    if (m_bCrosshairMode)
        MoveCrosshair(m_crosshair.x, m_crosshair.y);
    Invalidate();
}

// At least 1, because a height of 0 would make the font mapper pick its default size instead of a
// tiny one.
void CMarketProfileRegion::MakeLetterFont(int height)
{
    MakeFont(m_letterFont, std::max(1, height), "Microsoft Sans Serif");
}

// Sets the caption boxes even with no data, but row and letter sizes only when there are columns.
// Without columns the old sizes remain, and Draw skips the part that uses them.
void CMarketProfileRegion::RecalcLayout()
{
    CSheetRegionBaseWnd::RecalcLayout();
    const CRect& c = m_rcCaption;
    m_rcCaptionTitle = CRect(c.left, c.top, c.right - 6 * kButtonWidth, c.bottom);
    // Six boxes of 16 pixels are packed against the right edge: box 0 runs from right - 96 to
    // right - 80 and box 5 ends at the edge. The title gets what is left of them.
    for (int i = 0; i < 6; ++i)
        m_rcButtons[static_cast<size_t>(i)] =
            CRect(c.right - (6 - i) * kButtonWidth, c.top, c.right - (5 - i) * kButtonWidth, c.bottom);
    if (m_profile.Columns().empty())
        return;
    const int h = TextHeight(m_textFont);
    // The bottom of row 0. Rows are stacked upwards from here, and the space below holds the date
    // labels.
    m_nBaseY = m_rcData.bottom - h - 10;
    const int rows = std::max(1, m_profile.m_nRows);
    // Rows share the height left after the label line, within 2 to 20 pixels. With 400 pixels, a
    // text height of 15 and 50 rows, a row gets (400 - 15 - 15) / 50 = 7.4; with 10 rows the 37 is
    // cut to 20.
    m_fRowHeight = std::clamp(static_cast<float>(m_rcData.bottom - m_rcData.top - h - 15) / rows, 2.0f, 20.0f);
    // Leaves room for the price labels at the left. Draw sets this again from the top label's
    // text, so its value is the one the painted columns use.
    m_nColumnsLeft = m_rcData.left + 10 + TextWidth(m_textFont, PriceText(m_profile.m_fRangeHigh));
    m_nSlotsPerColumn = m_profile.m_wCycle == 8 ? 6 : 9;
    // Each column gets an equal whole number of pixels, split over its slots: 900 pixels for 10
    // columns of 9 slots give 90 a column and 10 a letter.
    const int perColumn = (m_rcData.right - m_nColumnsLeft) / std::max(1, m_profile.m_nMaxColumns);
    m_fLetterWidth = static_cast<float>(perColumn) / m_nSlotsPerColumn;
    // The smaller side of the cell sets the font height, so letters fit both a narrow slot and a
    // low row.
    MakeLetterFont(TruncRow(std::min(m_fLetterWidth, m_fRowHeight)));
}

// With a set date span the caption shows the bounds that were asked for, an open one as "未设", not
// the bars found inside them. Otherwise it shows the first and last bar, with a time of day except
// for cycle 8.
std::string CMarketProfileRegion::CaptionText() const
{
    const CMarketProfileColumns& p = m_profile;
    std::string start, end;
    if (p.m_bCustomRange) {
        start = p.m_tRangeStart ? FormatTpoTime(p.m_tRangeStart, "%Y-%m-%d") : "未设";
        end = p.m_tRangeEnd ? FormatTpoTime(p.m_tRangeEnd, "%Y-%m-%d") : "未设";
    } else {
        const char* pattern = p.m_wCycle == 8 ? "%Y-%m-%d" : "%Y-%m-%d %H:%M";
        start = FormatTpoTime(p.m_tFirstBar, pattern);
        end = FormatTpoTime(p.m_tLastBar, pattern);
    }
    return m_strTitle + "-" + CMarketProfileColumns::ModeCaption(CMarketProfileColumns::ModeOfCycle(p.m_wCycle)) +
           " (" + (p.m_bCustomRange ? "设定时段:" : "") + start + " - " + end + ") 格值:" +
           FormatValueByPrecision(p.m_fGridValue, false);
}

// Each object, colour and mode changed on the context is saved first and put back at the end,
// since the context belongs to the caller.
void CMarketProfileRegion::Draw(CDC* dc)
{
    dc->FillSolidRect(m_rcData, ChartColor(0));
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    CFont* oldFont = dc->SelectObject(ChartFont(2));
    CPen* oldPen = dc->SelectObject(ChartPen(2));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(m_rcCaption, ChartColor(CHART_CLR_TAB_BACK));
    // Centred over the title part: the boxes at the right keep their letters.
    dc->DrawText(CaptionText(), m_rcCaptionTitle, kCentre);
    // The title's right edge is the left edge of box 0, and each box's right edge is the next
    // one's left, so six lines separate all the boxes.
    for (int x : {m_rcCaptionTitle.right, m_rcButtons[0].right, m_rcButtons[1].right, m_rcButtons[2].right,
                  m_rcButtons[3].right, m_rcButtons[4].right}) {
        dc->MoveTo(x, m_rcCaption.top);
        dc->LineTo(x, m_rcCaption.bottom);
    }
    dc->MoveTo(m_rcCaption.left, m_rcCaption.bottom);
    dc->LineTo(m_rcCaption.right, m_rcCaption.bottom);
    const uint16_t cycle = m_profile.m_wCycle;
    // The entries follow the order of kProfileButtons. "格" is never lit because it opens a dialog
    // and has no on state.
    const bool lit[] = {m_profile.m_bCustomRange, false, cycle == 5, cycle == 6, cycle == 8};
    for (int i = 0; i < 5; ++i) {
        dc->SetTextColor(ChartColor(lit[i] ? kHighlightColour : 1));
        dc->DrawText(kProfileButtons[i], m_rcButtons[static_cast<size_t>(i)], kCentre);
    }
    dc->SelectObject(&m_textFont);
    {
        // The pen: red while lines are drawn, else in the text colour (a
        // black pen would not show on the dark caption).
        const CRect& b = m_rcButtons[kPenButton];
        CPen pen(PS_SOLID, 2, m_bLineMode ? RGB(255, 0, 0) : ChartColor(1));
        CPen* was = dc->SelectObject(&pen);
        dc->MoveTo(b.left + 3, b.bottom - 3);
        dc->LineTo(b.right - 4, b.top + 3);
        // The pen is local to this block, so it must leave the context before it is destroyed.
        dc->SelectObject(was);
    }
    if (m_profile.Bars().GetCount() > 0 && !m_profile.Columns().empty()) {
        dc->SetTextColor(ChartColor(kLabelColour));
        const int rows = m_profile.m_nRows;
        const float grid = m_profile.m_fGridValue;
        // With several rows a label names the middle of its row: a low of 10.00 and a grid of 0.02
        // give 10.01, 10.03 and so on. A single row is labelled with the low itself.
        const float labelBase = m_profile.m_fRangeLow + (rows > 1 ? grid / 2 : 0.0f);
        // Measured one grid step above the highest printed label, so a price that gains a digit
        // near the top still fits.
        m_nColumnsLeft = m_rcData.left + 10 + TextWidth(m_textFont, PriceText(labelBase + rows * grid));
        for (int i = 0; i < rows; ++i) {
            const CRect label(m_rcData.left, TruncRow(m_nBaseY - (i + 1) * m_fRowHeight), m_nColumnsLeft - 5,
                              TruncRow(m_nBaseY - i * m_fRowHeight));
            dc->DrawText(PriceText(labelBase + i * grid), label, kRight);
        }
        int x = m_nColumnsLeft;
        int lastLabelRight = 0;
        for (const auto& column : m_profile.Columns()) {
            // DrawColumn moves the x it is given past the last drawn slot. It gets a copy, because
            // the next column starts a full column width on, however few slots this one filled.
            int drawnX = x;
            DrawColumn(dc, *column, drawnX);
            if (const SHisData* first = m_profile.ColumnBar(*column, 0)) {
                std::string label = FormatTpoTime(first->time, "%m/%d");
                if (column->m_wCycle == 8)
                    label += "-" + FormatTpoTime(m_profile.Bars().GetTimeAt(column->m_nLastBar), "%m/%d");
                else if (column->m_wCycle == 5)
                    label += ToChinaTime(first->time).hour < 12 ? "(上)" : "(下)";
                dc->SelectObject(&m_textFont);
                dc->SetTextColor(ChartColor(kLabelColour));
                // A date is left out when it would run into the one before. With columns 40 pixels
                // apart and labels 60 wide, a label at 100 ends at 160, so the column at 140 has
                // none and the one at 180 has.
                if (x > lastLabelRight) {
                    dc->TextOut(x, m_nBaseY + 2, label);
                    lastLabelRight = x + TextWidth(m_textFont, label);
                }
            }
            x += TruncRow(m_nSlotsPerColumn * m_fLetterWidth);
        }
    }
    // Lines and crosshair come last so the letters don't cover them.
    m_lines.Draw(dc, m_lineColour);
    if (m_bCrosshairShown)
        DrawCrosshair(dc, m_crosshair.x, m_crosshair.y, TRUE);
    dc->SetBkMode(oldMode);
    dc->SelectObject(oldPen);
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
}

// Returns how many slots held a letter and records the column's pixel edges for CellTipAt.
int CMarketProfileRegion::DrawColumn(CDC* dc, CSDMarketProfileCol& column, int& x)
{
    CFont* oldFont = dc->SelectObject(&m_letterFont);
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    // The highest letter that the column's bar count allows; cells with a later letter are not
    // drawn.
    const int lastLetter = TpoLetterIndex(TpoLetter(column.m_nBarCount - 1));
    column.m_nLeftX = x;
    int drawn = 0;
    const int slotCount = std::min(column.m_nBarCount, CSDMarketProfileCol::kSlots);
    for (int s = 0; s < slotCount; ++s) {
        bool any = false;
        for (int r = 0; r < m_profile.m_nRows; ++r) {
            // A cell packs the letter and a close flag into one number, and 0 means nothing is
            // there. The mask has to take the flag off before the letter is used.
            const uint16_t cell = column.Cell(s, r);
            const char letter = static_cast<char>(cell & kTpoLetterMask);
            if (cell == 0 || TpoLetterIndex(letter) > lastLetter)
                continue;
            dc->SetTextColor((cell & kTpoCloseFlag) ? kCloseColour : ChartColor(1));
            dc->TextOut(x, TruncRow(m_nBaseY - (r + 1) * m_fRowHeight), std::string(1, letter));
            any = true;
        }
        // A slot without letters takes no width, so the next one is drawn in its place.
        if (any) {
            // Truncated at every slot, not once from the column's start. CellTipAt repeats this
            // same step, and the two have to change together or the tips drift away from the
            // letters.
            x = TruncRow(x + m_fLetterWidth);
            ++drawn;
        }
    }
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    column.m_nRightX = x;
    return drawn;
}

// TRUE means the key was used. Escape counts as used even when there is no chart or view to go
// back from.
BOOL CMarketProfileRegion::HandleKey(UINT vk, UINT)
{
    switch (vk) {
    case VK_ESCAPE:
        if (m_pMainChart)
            if (auto* view = dynamic_cast<CChartLogicView*>(m_pMainChart->GetOwner()))
                view->BackToQuoteList(nullptr);
        return TRUE;
    case VK_UP:
    case VK_DOWN:
        // Up asks for fewer columns, which leaves each one wider; Down asks for more.
        m_profile.StepMaxColumns(vk == VK_UP ? -1 : +1);
        RefreshAndShow();
        return TRUE;
    case VK_F8:
        m_profile.StepMode(false);
        RefreshAndShow();
        return TRUE;
    case VK_LEFT:
    case VK_RIGHT:
        m_profile.StepEndTime(vk == VK_RIGHT);
        RefreshAndShow();
        return TRUE;
    default: return FALSE;
    }
}

// Refresh skips its own Invalidate when there is no security, so the repaint here still shows a
// changed setting in the caption.
void CMarketProfileRegion::RefreshAndShow()
{
    Refresh();
    NotifyOwner();
    Invalidate();
}

// A press in the data area never reaches the button tests, and it starts a line only while the pen
// is on.
void CMarketProfileRegion::OnLButtonDown(UINT, int x, int y)
{
    if (InsideWithEdges(m_rcData, x, y)) {
        if (m_bLineMode)
            m_lines.BeginDrag(CPoint(x, y));
        return;
    }
    if (InsideWithEdges(m_rcButtons[kGridButton], x, y))
        AskGridValue();
    else if (InsideWithEdges(m_rcButtons[kTimeButton], x, y))
        ToggleCustomRange();
    else if (InsideWithEdges(m_rcButtons[kHalfDayButton], x, y))
        SetCycleFromButton(5);
    else if (InsideWithEdges(m_rcButtons[kDayButton], x, y))
        SetCycleFromButton(6);
    else if (InsideWithEdges(m_rcButtons[kWeekButton], x, y))
        SetCycleFromButton(8);
    else if (InsideWithEdges(m_rcButtons[kPenButton], x, y))
        TogglePen();
}

void CMarketProfileRegion::AskGridValue()
{
    CTextInputDlg dialog(GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr);
    dialog.m_strCaption = "设置格值";
    dialog.m_strLabel = "请输入格值";
    dialog.m_strValue = FormatValueByPrecision(m_profile.m_fGridValue, false);
    dialog.m_bNumeric = TRUE;
    // The upper bound is passed first, then the lower.
    dialog.SetRange(1000.0f, 0.001f);
    if (dialog.DoModal() != IDOK)
        return;
    m_profile.m_fGridValue = static_cast<float>(std::strtod(dialog.m_strValue.c_str(), nullptr));
    // The bars don't depend on the grid, so the columns are filled again without a reload. The
    // layout follows because it is built on the row count.
    m_profile.FillAllColumns();
    RecalcLayout();
    NotifyOwner();
    Invalidate();
}

// Switching the span on asks for dates, and switching it off clears both bounds without a dialog.
// Cancelling leaves the span off with both bounds at 0, so nothing has to be undone.
void CMarketProfileRegion::ToggleCustomRange()
{
    m_profile.m_tRangeStart = m_profile.m_tRangeEnd = 0;
    if (!m_profile.m_bCustomRange) {
        CSetTimeRangeDlg dialog(GetOwner() ? GetOwner()->GetOwnerWnd() : nullptr, true);
        dialog.m_tStart = m_profile.m_tFirstBar;
        dialog.m_tEnd = m_profile.m_tLastBar;
        if (dialog.DoModal() != IDOK)
            return;
        // An end whose box is not ticked stays open ("未设").
        if (dialog.m_bUseStart)
            m_profile.m_tRangeStart = static_cast<uint32_t>(std::clamp<int64_t>(dialog.m_tStart, 0, UINT32_MAX));
        // Clamped before narrowing to 32 bits: a negative time becomes 0, which reads as an open
        // end, instead of wrapping round to a far future one.
        if (dialog.m_bUseEnd)
            m_profile.m_tRangeEnd = static_cast<uint32_t>(std::clamp<int64_t>(dialog.m_tEnd, 0, UINT32_MAX));
    }
    // An end time reached with the arrow keys belongs to the old span, so it is dropped whether
    // the span goes on or off.
    m_profile.m_tEndTime = 0;
    m_profile.m_bCustomRange = !m_profile.m_bCustomRange;
    RefreshAndShow();
}

// Sets only the cycle; Refresh derives the mode from it and loads the matching bars. A custom date
// span stays in force.
void CMarketProfileRegion::SetCycleFromButton(uint16_t cycle)
{
    m_profile.m_wCycle = cycle;
    RefreshAndShow();
}

// Putting the pen away also deletes every line drawn so far.
void CMarketProfileRegion::TogglePen()
{
    m_bLineMode = !m_bLineMode;
    if (!m_bLineMode)
        m_lines.Clear();
    NotifyOwner();
    Invalidate();
}

void CMarketProfileRegion::OnLButtonUp(UINT, int x, int y)
{
    // The cursor stayed in the data area while dragging.
    const CPoint end(std::clamp(x, m_rcData.left, m_rcData.right), std::clamp(y, m_rcData.top, m_rcData.bottom));
    if (m_lines.EndDrag(end, m_bLineMode))
        Invalidate();
}

// A drag in progress takes the move for itself, so neither tips nor the crosshair react until it
// ends. Over the title the key help is requested instead of a cell tip.
void CMarketProfileRegion::OnMouseMove(UINT, int x, int y)
{
    if (m_bLineMode &&
        m_lines.DragTo(CPoint(std::clamp(x, m_rcData.left, m_rcData.right), std::clamp(y, m_rcData.top, m_rcData.bottom)))) {
        Invalidate();
        return;
    }
    if (InsideWithEdges(m_rcCaptionTitle, x, y)) {
        if (m_pMainChart)
            m_pMainChart->RequestTip(x, y, "操作说明", kHelpText);
        return;
    }
    if (InsideWithEdges(m_rcData, x, y)) {
        HideCrosshair();
        if (m_bCrosshairMode)
            MoveCrosshair(x, y);
    }
    ShowCellTip(x, y);
}

// ToggleCrosshair only switches the mode, so the crosshair is placed at the clicked point here.
void CMarketProfileRegion::OnLButtonDblClk(UINT, int x, int y)
{
    if (!InsideWithEdges(m_rcData, x, y))
        return;
    ToggleCrosshair();
    if (m_bCrosshairMode)
        MoveCrosshair(x, y);
}

// Works in two ways: with no context it records the state and asks for a repaint, and with one it
// also paints. Draw uses the second way, the mouse handlers the first.
void CMarketProfileRegion::DrawCrosshair(CDC* dc, int x, int y, BOOL shown)
{
    m_bCrosshairShown = shown != 0;
    if (shown)
        m_crosshair = CPoint(x, y);
    if (!dc) {
        // Painted with the region: the next paint shows or leaves it.
        Invalidate();
        return;
    }
    if (!shown)
        return;
    CPen pen(PS_SOLID, 1, kCrosshairColour);
    CPen* was = dc->SelectObject(&pen);
    dc->MoveTo(x, m_rcData.top + 1);
    dc->LineTo(x, m_rcData.bottom - 1);
    dc->MoveTo(m_rcData.left + 1, y);
    dc->LineTo(m_rcData.right - 1, y);
    dc->SelectObject(was);
}

// Repaints only if the crosshair was showing, and keeps its position so that Refresh can place it
// again.
void CMarketProfileRegion::HideCrosshair()
{
    if (m_bCrosshairShown)
        DrawCrosshair(nullptr, m_crosshair.x, m_crosshair.y, FALSE);
}

void CMarketProfileRegion::MoveCrosshair(int x, int y)
{
    HideCrosshair();
    if (InsideWithEdges(m_rcData, x, y))
        DrawCrosshair(nullptr, x, y, TRUE);
}

// Switching on shows nothing until MoveCrosshair is called with a point. Only switching off
// notifies the owner.
void CMarketProfileRegion::ToggleCrosshair()
{
    m_bCrosshairMode = !m_bCrosshairMode;
    if (m_bCrosshairMode) {
        HideCrosshair();
        return;
    }
    HideCrosshair();
    NotifyOwner();
}

// Walks the painted columns again to find the letter under the point. Title and text are written
// only on a hit.
bool CMarketProfileRegion::CellTipAt(int x, int y, std::string* title, std::string* text) const
{
    if (m_profile.Bars().GetCount() < 1 || m_profile.Columns().empty())
        return false;
    for (const auto& column : m_profile.Columns()) {
        if (x < column->m_nLeftX || x > column->m_nRightX || column->m_nBarCount < 1)
            continue;
        int slotX = column->m_nLeftX;
        const int slotCount = std::min(column->m_nBarCount, CSDMarketProfileCol::kSlots);
        for (int s = 0; s < slotCount; ++s) {
            bool any = false;
            for (int r = 0; r < m_profile.m_nRows; ++r) {
                const uint16_t cell = column->Cell(s, r);
                if (cell == 0)
                    continue;
                any = true;
                // The same top as DrawColumn gives the letter, so the box covers what is on
                // screen.
                const int top = TruncRow(m_nBaseY - (r + 1) * m_fRowHeight);
                const CRect box(slotX, top, TruncRow(slotX + m_fLetterWidth), TruncRow(top + m_fRowHeight));
                if (!InsideWithEdges(box, x, y))
                    continue;
                const char letter = static_cast<char>(cell & kTpoLetterMask);
                const SHisData* first = m_profile.ColumnBar(*column, 0);
                // The letter's index is the bar's position within the column, which turns the cell
                // back into a time. With no bar there the time stays blank.
                const SHisData* bar = m_profile.ColumnBar(*column, TpoLetterIndex(letter));
                *title = Format("每个分区含%d组%s数据", 1, ProfileCycleName(m_profile.m_wCycle));
                std::string period;
                if (column->m_wCycle == 8)
                    period = FormatTpoTime(first->time, "%Y/%m/%d") + "-" +
                             FormatTpoTime(m_profile.Bars().GetTimeAt(column->m_nLastBar), "%Y/%m/%d");
                else
                    period = FormatTpoTime(first->time, "%Y/%m/%d") +
                             (column->m_wCycle == 5 ? (ToChinaTime(first->time).hour < 12 ? "(上午)" : "(下午)") : "");
                const char* pattern = m_profile.m_wCycle == 8 ? "%Y/%m/%d" : "%m/%d %H:%M";
                // Counts whole rows up from the base. With base 400, y 385, rows of 10, a low of
                // 10.00 and a grid of 0.02, the 1.5 rows become 1 and the tip shows 10.02 to
                // 10.04.
                const float p = m_profile.m_fRangeLow +
                                TruncRow((m_nBaseY - y) / std::max(m_fRowHeight, 1.0f)) * m_profile.m_fGridValue;
                *text = period + "\r\n" +
                        Format("当前分区%c: %s\r\n", letter, bar ? FormatTpoTime(bar->time, pattern).c_str() : "") +
                        Format("当前价格区间:%.4f-%.4f\r\n", p, p + m_profile.m_fGridValue);
                return true;
            }
            // The first empty slot ends the search in this column, which relies on slots being
            // filled from the left without gaps.
            if (!any)
                break;
            slotX = TruncRow(slotX + m_fLetterWidth);
        }
    }
    return false;
}

void CMarketProfileRegion::ShowCellTip(int x, int y)
{
    std::string title, text;
    if (CellTipAt(x, y, &title, &text) && m_pMainChart)
        m_pMainChart->RequestTip(x, y, title, text);
}
