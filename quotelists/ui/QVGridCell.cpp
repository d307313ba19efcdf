/*
 * Paints one grid cell in layers: background or selection, header decoration, image and text, then
 * the grid's own mark through DrawCellExtra. Colours come from the cell itself, from the grid's
 * default cell and from the values the grid pushed in. It paints only inside a CQVGridCtrlBase,
 * whose options choose between filling, gradient and underline for a selected cell.
 */
#include "quotelists/ui/QVGridCell.h"

#include "foundation/util/ui/DrawUtil.h"
#include "platform/gui/GuiApp.h"
#include "quotelists/ui/QVGridCtrlBase.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CQVGridCell, CGridCell)

namespace {

constexpr uint32_t kLimitBits = 0x10 | 0x20;

// Colour 19 less 0x14 as one packed number: 20 off the red byte, borrowing
// from green when red is below 20 (the lighter end of the selection gradient).
COLORREF GradientEnd(COLORREF c) { return static_cast<COLORREF>((c - 0x14u) & 0xFFFFFFu); }

} // namespace

CQVGridCell::CQVGridCell()
    : m_crColourA(GetSysColor(COLOR_BTNHIGHLIGHT)), m_crColourB(GetSysColor(COLOR_3DDKSHADOW)),
      m_crSelectionBack(GetSysColor(COLOR_HIGHLIGHT)), m_crSelectionText(GetSysColor(COLOR_HIGHLIGHTTEXT))
{
}

void CQVGridCell::CopyFrom(const CGridCellBase& source)
{
    CGridCell::CopyFrom(source);
    // A source of another cell type has no colour state, so the present one stays; the grid's
    // GetCell sets it separately after such a copy.
    if (const auto* qv = dynamic_cast<const CQVGridCell*>(&source))
        m_dwColorState = qv->m_dwColorState;
}

BOOL CQVGridCell::Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd)
{
    auto* grid = dynamic_cast<CQVGridCtrlBase*>(GetGrid());
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    CGridCellBase* def = GetDefaultCell();
    if (!def)
        return FALSE;
    // The refusals above return before this save. From here on the function runs through to
    // RestoreDC, which undoes the font, colour and background mode.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);

    COLORREF text = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
    COLORREF back = def->GetBackClr();
    // A cell with a background of its own is painted even when the caller asked for no erasing.
    if (GetBackClr() != CLR_DEFAULT) {
        back = GetBackClr();
        eraseBkgnd = TRUE;
    }
    const SQuoteGridOptions& options = grid->Options();
    const COLORREF highlight = QuoteListColor(QLC_HIGHLIGHT_BACK);
    // The incoming right and bottom edges belong to the cell, while fills leave out theirs, hence
    // the extra pixel: edges 0 to 59 need a fill from 0 to 60.
    CRect full(rect.left, rect.top, rect.right + 1, rect.bottom + 1);

    // Focus is tested before plain selection. A focused and selected cell gets a one-pixel border
    // in the selection background around the highlight, and its text colour is replaced even if it
    // has its own.
    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            dc->FillSolidRect(full, m_crSelectionBack);
            CRect inner = full;
            inner.DeflateRect(1, 1);
            if (grid->m_bGradientSelection) {
                const COLORREF stops[3] = {QuoteListColor(QLC_AXIS_LINE), QuoteListColor(QLC_AXIS_TEXT),
                                           QuoteListColor(QLC_RISING_BAR)};
                GradientFillStops(dc, inner, stops, 3, 0);
            } else {
                dc->FillSolidRect(inner, highlight);
            }
        } else if (eraseBkgnd) {
            dc->FillSolidRect(full, back);
        }
        if (grid->GetFrameFocusCell()) {
            CBrush frame(back);
            dc->FrameRect(full, &frame);
        }
        text = QuoteListColor(QLC_CHART_TEXT);
    } else if (IsSelected()) {
        // All three must hold: the grid shows list data, the option is on and at least one limit
        // bit is set.
        const bool keepLimitColours = grid->HasListData() && options.highlightLimitPrices &&
                                      (m_dwColorState & kLimitBits) != 0;
        dc->FillSolidRect(full, keepLimitColours ? back : m_crSelectionBack);
        // Cells handed out by CQVGridCtrlBase::GetCell have this flag at 0 and go on to the
        // branches below.
        if (m_bSelectionText) {
            text = m_crSelectionText;
        } else if (grid->m_bGradientSelection) {
            // GradientEnd works on the packed number: with blue 0, green 0x80 and red 0x0A, 0x800A
            // less 0x14 is 0x7FF6, so red becomes 0xF6 and green drops to 0x7F.
            FillGradientRect(dc, TRUE, full, highlight, GradientEnd(highlight), 50);
        } else if (grid->GetShowGridLines() || options.rowStyle == 1) {
            if (!keepLimitColours)
                dc->FillSolidRect(full, highlight);
        } else {
            // LineTo leaves out its end point, so the underline ends at rect.right + 1 to cover
            // the pixel at rect.right. The old pen goes back in before the local one is destroyed.
            CPen pen(PS_SOLID, 1, highlight);
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(rect.left - 1, rect.bottom);
            dc->LineTo(rect.right + 1, rect.bottom);
            dc->SelectObject(old);
        }
    } else if (eraseBkgnd) {
        dc->FillSolidRect(full, back);
    }

    // Header decoration follows the background so that the gradient covers it. Without grid lines
    // only fixed rows get the gradient; a fixed column's cells below them keep the plain
    // background.
    if (IsFixed()) {
        if (grid->GetShowGridLines()) {
            CPen pen(PS_SOLID, 1, grid->GetGridLineColour());
            CPen* old = dc->SelectObject(&pen);
            dc->MoveTo(rect.right, rect.top);
            dc->LineTo(rect.right, rect.bottom);
            dc->LineTo(rect.left - 1, rect.bottom);
            dc->SelectObject(old);
        } else if (IsFixedRow()) {
            FillGradientMirrored(dc, full, QuoteListAuxColor(0), QuoteListAuxColor(22), FALSE, FALSE);
        }
    }

    dc->SetTextColor(text);
    dc->SelectObject(QuoteListFont());
    const int margin = static_cast<int>(GetMargin());
    CRect textRect = full;
    textRect.DeflateRect(margin, 0);
    CSize imageSize;
    // An index outside the image list draws nothing and leaves the text unshifted.
    if (CImageList* images = grid->GetImageList(); images && GetImage() >= 0 && GetImage() < images->GetImageCount()) {
        images->Draw(dc, GetImage(), textRect.TopLeft(), ILD_NORMAL);
        textRect.left += images->GetImageSize().cx + 1;
    }
    // DT_NOPREFIX keeps an "&" in a name visible instead of turning it into an underline.
    const UINT format = GetFormat() | DT_NOPREFIX;
    dc->DrawText(GetText(), &textRect, format);

    // The point just right of the text, where the derived grid may draw a mark.
    const int width = std::min(dc->GetTextExtent(GetText()).cx, textRect.Width());
    // For an area from 10 to 110 and a text 40 wide, x is 50 when left aligned, 80 when centred
    // and 110 when right aligned. The width was capped above, so a clipped text cannot push the
    // mark out of the area.
    int x = textRect.left + width;
    if (format & DT_RIGHT)
        x = textRect.right;
    else if (format & DT_CENTER)
        x = textRect.left + (textRect.Width() + width) / 2;
    const int y = textRect.top + (textRect.Height() - dc->GetTextExtent("A").cy) / 2;
    // The column comes before the row here, the reverse of Draw's own order.
    grid->DrawCellExtra(dc, col, row, x + 1, y, textRect.right, textRect.bottom);

    dc->RestoreDC(saved);
    return TRUE;
}
