/*
 * Draws, prints and measures grid cells through virtual getters, so derived classes supply the
 * values and share the layout. Draw works inwards: background, fixed-cell edge, margin, image,
 * sort arrow, then text, each step shrinking the rectangle the next one uses. GetTextRect leaves
 * room for the image on screen, while PrintCell does its own shift. GetCellExtent builds on
 * GetTextExtent and adds the image and borders. A cell needs a grid, and through it a default
 * cell, before it can be drawn or printed.
 */
#include "controls/grid/GridCellBase.h"

#include "controls/grid/GridCtrl.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/ImageList.h"
#include "platform/gui/TextMetrics.h"

QV_IMPLEMENT_DYNAMIC(CGridCellBase, CObject)

namespace {

bool ImageKnown(const CGridCellBase& cell, CSize* size)
{
    const CGridCtrl* grid = cell.GetGrid();
    const CImageList* list = grid ? grid->GetImageList() : nullptr;
    const int image = cell.GetImage();
    // An index outside the list counts as no image, and size is then left untouched.
    if (!list || image < 0 || image >= list->GetImageCount())
        return false;
    *size = list->GetImageSize();
    return true;
}

// The raised look of a fixed cell: light above and left, dark below and right.
void DrawRaisedEdge(CDC* dc, const CRect& rect)
{
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
    CPen* old = dc->SelectObject(&light);
    dc->MoveTo(rect.right, rect.top);
    dc->LineTo(rect.left, rect.top);
    dc->LineTo(rect.left, rect.bottom);
    dc->SelectObject(&dark);
    dc->MoveTo(rect.right, rect.top);
    dc->LineTo(rect.right, rect.bottom);
    dc->LineTo(rect.left, rect.bottom);
    // The old pen goes back first, because light and dark are destroyed on return and must not
    // still be selected.
    dc->SelectObject(old);
}

// Escapement is in tenths of a degree, so 900 is a quarter turn.
bool IsVerticalFont(const LOGFONT* lf) { return lf && (lf->lfEscapement == 900 || lf->lfEscapement == -900); }

} // namespace

CGridCellBase* CGridCellBase::GetDefaultCell() const
{
    const CGridCtrl* grid = GetGrid();
    return grid ? grid->GetDefaultCell(IsFixedRow(), IsFixedCol()) : nullptr;
}

void CGridCellBase::CopyFrom(const CGridCellBase& source)
{
    if (&source == this)
        return;
    SetGrid(source.GetGrid());
    SetText(source.GetText());
    SetImage(source.GetImage());
    SetData(source.GetData());
    SetState(source.GetState());
    SetFormat(source.GetFormat());
    SetTextClr(source.GetTextClr());
    SetBackClr(source.GetBackClr());
    // A null font keeps the copy following its default cell. Format and margin come from getters
    // that, in CGridCell, already resolve the default, so the copy holds them as its own values.
    // The editing state is not copied.
    SetFont(source.IsDefaultFont() ? nullptr : source.GetFont());
    SetMargin(source.GetMargin());
}

BOOL CGridCellBase::Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd)
{
    CGridCtrl* grid = GetGrid();
    if (!grid || !dc || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    // Every exit below this point has to restore the saved state, which also puts back the font
    // and text colour.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    CGridCellBase* def = GetDefaultCell();
    if (!def) {
        dc->RestoreDC(saved);
        return FALSE;
    }

    COLORREF text = GetTextClr() == CLR_DEFAULT ? def->GetTextClr() : GetTextClr();
    COLORREF back = def->GetBackClr();
    if (GetBackClr() != CLR_DEFAULT) {
        back = GetBackClr();
        // A cell with its own background is filled even when the caller asked for no erasing.
        eraseBkgnd = TRUE;
    }

    const int lines = grid->GetGridLines();
    if (IsFocused() || IsDropHighlighted()) {
        if (IsSelected()) {
            back = GetSysColor(COLOR_HIGHLIGHT);
            text = GetSysColor(COLOR_HIGHLIGHTTEXT);
            eraseBkgnd = TRUE;
        }
        // The fill leaves out its right and bottom edges, so the rectangle grows by one to cover
        // the last pixel. With grid lines the growth is undone before the focus frame is drawn;
        // without them the frame uses the larger rectangle and it is undone afterwards.
        rect.right++;
        rect.bottom++;
        if (eraseBkgnd)
            dc->FillSolidRect(rect, back);
        if (lines != GRIDLINES_NONE) {
            rect.right--;
            rect.bottom--;
        }
        if (grid->GetFrameFocusCell()) {
            CBrush frame(text);
            dc->FrameRect(rect, &frame);
        }
        dc->SetTextColor(text);
        if (lines == GRIDLINES_NONE) {
            rect.right--;
            rect.bottom--;
        }
    } else if (IsSelected()) {
        rect.right++;
        rect.bottom++;
        dc->FillSolidRect(rect, GetSysColor(COLOR_HIGHLIGHT));
        rect.right--;
        rect.bottom--;
        dc->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
        if (eraseBkgnd) {
            rect.right++;
            rect.bottom++;
            dc->FillSolidRect(rect, back);
            rect.right--;
            rect.bottom--;
        }
        dc->SetTextColor(text);
    }

    if (IsFixed() && lines != GRIDLINES_NONE) {
        const CCellID focus = grid->GetFocusCell();
        // Fixed cells in the focus cell's row or column are drawn sunken, which marks its position
        // in the headings.
        if (grid->GetTrackFocusCell() && grid->IsValid(focus) && (focus.row == row || focus.col == col)) {
            rect.right++;
            rect.bottom++;
            // A sunken inner edge: shadow above and left, highlight below and right.
            dc->Draw3dRect(rect, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNHIGHLIGHT));
            rect.DeflateRect(1, 1);
        } else {
            DrawRaisedEdge(dc, rect);
            rect.DeflateRect(1, 1);
        }
    }

    // On a printer the font already selected in the context stays in use.
    if (!dc->IsPrinting())
        if (CFont* font = GetFontObject())
            dc->SelectObject(font);

    const int margin = static_cast<int>(GetMargin());
    rect.DeflateRect(margin, margin);
    rect.right++;
    rect.bottom++;

    CSize imageSize;
    // An image too large for the cell is not drawn, though GetTextRect still moves the text by its
    // width.
    if (ImageKnown(*this, &imageSize) && imageSize.cx <= rect.Width() && imageSize.cy <= rect.Height())
        grid->GetImageList()->Draw(dc, GetImage(), rect.TopLeft(), ILD_NORMAL);

    if (row == 0 && grid->GetSortColumn() == col) {
        const int mHeight = dc->GetTextExtent("M").cy;
        // With an M 16 high and 20 pixels of height, the arrow is 12 in size and its top lies 14
        // above the bottom. If no positive size is left, or it would fill the width, no arrow is
        // drawn.
        int size = std::min(mHeight - 4, rect.Height() - 4);
        const bool vertical = IsVerticalFont(GetFont());
        if (size > 0 && size + rect.left < rect.right) {
            const int base = rect.bottom - 2 - size;
            const int left = vertical ? rect.left + rect.Width() / 2 - size / 2 : rect.right - size;
            CPen shadow(PS_SOLID, 0, GetSysColor(COLOR_BTNSHADOW));
            CPen light(PS_SOLID, 0, GetSysColor(COLOR_BTNHIGHLIGHT));
            CPen* old = dc->SelectObject(&light);
            // The light outline is drawn first, one pixel right and down, and the shadow outline
            // then goes over it, giving an embossed look.
            if (grid->GetSortAscending()) {
                dc->MoveTo(left + 1, base + size + 1);
                dc->LineTo(left + size / 2 + 1, base + 1);
                dc->LineTo(left + size + 1, base + size + 1);
                dc->LineTo(left + 1, base + size + 1);
                dc->SelectObject(&shadow);
                dc->MoveTo(left, base + size);
                dc->LineTo(left + size / 2, base);
                dc->LineTo(left + size, base + size);
                dc->LineTo(left, base + size);
            } else {
                dc->MoveTo(left + 1, base + 1);
                dc->LineTo(left + size / 2 + 1, base + size + 1);
                dc->LineTo(left + size + 1, base + 1);
                dc->LineTo(left + 1, base + 1);
                dc->SelectObject(&shadow);
                dc->MoveTo(left, base);
                dc->LineTo(left + size / 2, base + size);
                dc->LineTo(left + size, base);
                dc->LineTo(left, base);
            }
            dc->SelectObject(old);
            // The text gives up the arrow's width so that it does not run beneath it. With a
            // vertical font the arrow is centred, and the width is kept.
            if (!vertical)
                rect.right -= size;
        }
    }

    GetTextRect(&rect);
    rect.right++;
    rect.bottom++;
    dc->DrawText(GetText(), &rect, GetFormat() | DT_NOPREFIX);

    dc->RestoreDC(saved);
    return TRUE;
}

BOOL CGridCellBase::PrintCell(CDC* dc, int, int, CRect rect)
{
    CGridCtrl* grid = GetGrid();
    CGridCellBase* def = GetDefaultCell();
    if (!grid || !dc || !def || rect.Width() <= 0 || rect.Height() <= 0)
        return FALSE;
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    COLORREF text = RGB(0, 0, 0);
    if (grid->GetShadedPrintOut()) {
        // CLR_DEFAULT here means no fill. A fixed cell takes its own or the default cell's colour,
        // while an ordinary cell is filled only if its own colour differs from the default one.
        COLORREF back = CLR_DEFAULT;
        if (IsFixed())
            back = GetBackClr() != CLR_DEFAULT ? GetBackClr() : def->GetBackClr();
        else if (GetBackClr() != CLR_DEFAULT && GetBackClr() != def->GetBackClr())
            back = GetBackClr();
        // A cell's own text colour counts only together with its own background; otherwise the
        // default cell's text colour is used.
        text = GetBackClr() != CLR_DEFAULT && GetTextClr() != CLR_DEFAULT ? GetTextClr() : def->GetTextClr();
        if (back != CLR_DEFAULT)
            dc->FillSolidRect(CRect(rect.left, rect.top, rect.right + 1, rect.bottom + 1), back);
    }
    dc->SetTextColor(text);
    if (CFont* font = GetFontObject())
        dc->SelectObject(font);
    if (IsFixed() && grid->GetGridLines() != GRIDLINES_NONE) {
        DrawRaisedEdge(dc, rect);
        rect.DeflateRect(1, 1);
    }
    const int margin = static_cast<int>(GetMargin());
    rect.DeflateRect(margin, 0);
    CSize imageSize;
    if (ImageKnown(*this, &imageSize)) {
        grid->GetImageList()->Draw(dc, GetImage(), rect.TopLeft(), ILD_NORMAL);
        rect.left += imageSize.cx + margin;
    }
    dc->DrawText(GetText(), &rect, GetFormat() | DT_NOPREFIX);
    dc->RestoreDC(saved);
    return TRUE;
}

BOOL CGridCellBase::GetTextRect(CRect* rect)
{
    CSize imageSize;
    // With a 16 pixel image and a margin of 4, the text starts 21 further right. The result is
    // TRUE with or without an image.
    if (rect && ImageKnown(*this, &imageSize))
        rect->left += imageSize.cx + 1 + static_cast<int>(GetMargin());
    return TRUE;
}

CSize CGridCellBase::MeasureText(const std::string& text) const
{
    const LOGFONT* lf = GetFont();
    return TextMetricsProvider().TextExtent(lf ? *lf : LOGFONT(), text);
}

CSize CGridCellBase::GetTextExtent(const std::string& text, CDC* dc)
{
    CGridCellBase* def = GetDefaultCell();
    if (text.empty()) {
        // An empty cell measures as the default cell's size, so it does not collapse to nothing.
        auto* d = dynamic_cast<CGridDefaultCell*>(def);
        return d ? CSize(d->GetWidth(), d->GetHeight()) : CSize(0, 0);
    }
    CFont* old = nullptr;
    CFont* font = GetFontObject();
    if (dc && font)
        old = dc->SelectObject(font);
    const UINT format = GetFormat();
    CSize size;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
        int widest = 0;
        size_t start = 0;
        // The condition allows start to equal the size, so a text ending in a newline is measured
        // with an empty last line before the loop stops.
        while (start <= text.size()) {
            const size_t end = text.find('\n', start);
            const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            widest = std::max(widest, dc ? dc->GetTextExtent(line).cx : MeasureText(line).cx);
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        // The widest line plus one pixel is given as the width, so that the calculation breaks
        // lines at the newlines and adds no wraps.
        CRect rc(0, 0, widest + 1, 0);
        CDC measure;
        CDC* m = dc ? dc : &measure;
        if (!dc && font)
            measure.SelectObject(font);
        m->DrawText(text, &rc, format | DT_CALCRECT);
        size = CSize(rc.Width(), rc.Height());
    } else {
        size = dc ? dc->GetTextExtent(text) : MeasureText(text);
    }
    if (dc && old)
        dc->SelectObject(old);
    const int margin = static_cast<int>(GetMargin());
    size.cx += 2 * margin;
    size.cy += 2 * margin;
    if (IsVerticalFont(GetFont())) {
        // Turned text swaps its sides. A 60 by 16 text with margin 4 is 68 by 24, becomes 24 by
        // 68, and ends as 24 by 84.
        std::swap(size.cx, size.cy);
        size.cy += 4 * margin;
    }
    return size;
}

CSize CGridCellBase::GetCellExtent(CDC* dc)
{
    CSize size = GetTextExtent(GetText(), dc);
    CSize imageSize;
    if (ImageKnown(*this, &imageSize)) {
        const int margin = static_cast<int>(GetMargin());
        int imageWidth = imageSize.cx;
        // The gap between image and text is added only if the text is wider than its two margins.
        if (size.cx > 2 * margin)
            imageWidth += margin;
        size.cx += imageWidth;
        size.cy = std::max(size.cy, imageSize.cy + 2 * margin);
    }
    // Example: a 60 by 16 text with margin 4 and a 16 by 16 image gives 88 by 24, then 89 by 25,
    // and 90 by 26 for a fixed cell.
    size.cx += 1;
    size.cy += 1;
    if (IsFixed()) {
        size.cx++;
        size.cy++;
    }
    return size;
}

BOOL CGridCellBase::OnSetCursor()
{
    SetCursor(LoadCursor(IDC_ARROW));
    return TRUE;
}
