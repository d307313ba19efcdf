/*
 * Stores a grid cell's own values and fills the gaps from the grid's default cell. Format, margin
 * and font are resolved in the getters here; colours are returned raw, so the drawing code must
 * test for CLR_DEFAULT itself. Editing opens one CInPlaceEdit at a time: Edit picks the alignment,
 * EditText creates the window or forwards the key, and OnEndEdit returns the cell to its idle
 * state. The default cell measures its margin and size from its font.
 */
#include "controls/grid/GridCell.h"

#include "controls/grid/GridCtrl.h"
#include "controls/grid/InPlaceEdit.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/TextMetrics.h"

QV_IMPLEMENT_DYNCREATE(CGridCell, CGridCellBase)
QV_IMPLEMENT_DYNCREATE(CGridDefaultCell, CGridCell)

CGridCell::CGridCell() { CGridCell::Reset(); }

CGridCell::~CGridCell() = default;

void CGridCell::Reset()
{
    // The grid pointer is cleared too, so until SetGrid is called again there is no default cell
    // to fall back on.
    CGridCellBase::Reset();
    m_strText.clear();
    m_nImage = -1;
    m_lParam = 0;
    m_bEditing = FALSE;
    m_pGrid = nullptr;
    m_pEditWnd = nullptr;
    m_nFormat = static_cast<UINT>(-1);
    m_crBkClr = CLR_DEFAULT;
    m_crFgClr = CLR_DEFAULT;
    m_nMargin = static_cast<UINT>(-1);
    m_plfFont.reset();
    m_fontObject.reset();
}

void CGridCell::SetFont(const LOGFONT* font)
{
    if (!font) {
        m_plfFont.reset();
        m_fontObject.reset();
        return;
    }
    if (!m_plfFont)
        m_plfFont = std::make_unique<LOGFONT>();
    *m_plfFont = *font;
    if (!m_fontObject)
        m_fontObject = std::make_unique<CFont>();
    m_fontObject->CreateFontIndirect(m_plfFont.get());
}

UINT CGridCell::GetFormat() const
{
    // Without a default cell the marker itself, -1 as an unsigned value, is returned.
    if (m_nFormat == static_cast<UINT>(-1))
        if (const CGridCellBase* def = GetDefaultCell())
            return def->GetFormat();
    return m_nFormat;
}

const LOGFONT* CGridCell::GetFont() const
{
    if (m_plfFont)
        return m_plfFont.get();
    const CGridCellBase* def = GetDefaultCell();
    return def ? def->GetFont() : nullptr;
}

CFont* CGridCell::GetFontObject() const
{
    if (m_fontObject)
        return m_fontObject.get();
    const CGridCellBase* def = GetDefaultCell();
    return def ? def->GetFontObject() : nullptr;
}

UINT CGridCell::GetMargin() const
{
    if (m_nMargin == static_cast<UINT>(-1))
        if (const CGridCellBase* def = GetDefaultCell())
            return def->GetMargin();
    return m_nMargin;
}

BOOL CGridCell::Edit(int row, int col, CRect rect, CPoint, UINT id, UINT ch)
{
    const UINT format = GetFormat();
    // Right alignment wins if both the right and centre bits are set.
    const DWORD style = (format & DT_RIGHT) ? ES_RIGHT : (format & DT_CENTER) ? ES_CENTER : ES_LEFT;
    return EditText(row, col, rect, id, ch, style);
}

BOOL CGridCell::EditText(int row, int col, const CRect& rect, UINT id, UINT ch, DWORD style)
{
    if (m_bEditing) {
        if (m_pEditWnd)
            m_pEditWnd->SendMessage(WM_CHAR, ch);
        return TRUE;
    }
    m_bEditing = TRUE;
    // The editor deletes itself once its window is gone.
    KeepEditor(new CInPlaceEdit(m_pGrid, rect, style, id, row, col, GetText(), ch));
    return TRUE;
}

void CGridCell::KeepEditor(CWnd* editor)
{
    if (editor && !editor->IsWindow()) {
        delete editor;
        editor = nullptr;
    }
    m_pEditWnd = editor;
}

void CGridCell::EndEdit()
{
    // An edit window of another class is left alone here; a cell that uses one has to override
    // this.
    if (auto* edit = dynamic_cast<CInPlaceEdit*>(m_pEditWnd))
        edit->EndEdit();
}

void CGridCell::OnEndEdit()
{
    // Only the cell's link is dropped, as the editor deletes itself.
    m_bEditing = FALSE;
    m_pEditWnd = nullptr;
}

CGridDefaultCell::CGridDefaultCell()
{
    m_nFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    m_crFgClr = CLR_DEFAULT;
    m_crBkClr = CLR_DEFAULT;
    CGridDefaultCell::SetFont(&DefaultGuiLogFont());
}

void CGridDefaultCell::SetFont(const LOGFONT* font)
{
    // A null font is ignored, so the default cell keeps a font for the others to fall back on.
    if (!font)
        return;
    m_Font.CreateFontIndirect(font);
    CGridCell::SetFont(font);
    ITextMetricsProvider& metrics = TextMetricsProvider();
    m_nMargin = static_cast<UINT>(metrics.TextExtent(*font, " ").cx);
    if (!m_bSizeLock) {
        const CSize extent = metrics.TextExtent(*font, " XXXXXXXXXXXX ");
        // The height is one and a half text lines: a 16 pixel line gives 24.
        m_Size = CSize(extent.cx, extent.cy * 3 / 2);
    }
}
