#pragma once
// The ordinary cell, which keeps its own text, image, data, format, colours,
// font and margin and edits its text in place; and the default cell, whose
// values stand in for everything an ordinary cell leaves at its default marker
// (CLR_DEFAULT colours, -1 format and margin, no font).

#include <memory>

#include "controls/grid/GridCellBase.h"
#include "platform/gui/GdiObjects.h"

class CGridCell : public CGridCellBase {
    QV_DECLARE_DYNCREATE(CGridCell)
public:
    CGridCell();
    ~CGridCell() override;

    void SetText(const std::string& text) override { m_strText = text; }
    void SetImage(int image) override { m_nImage = image; }
    void SetData(LPARAM data) override { m_lParam = data; }
    void SetFormat(UINT format) override { m_nFormat = format; }
    void SetTextClr(COLORREF colour) override { m_crFgClr = colour; }
    void SetBackClr(COLORREF colour) override { m_crBkClr = colour; }
    void SetFont(const LOGFONT* font) override;
    void SetMargin(UINT margin) override { m_nMargin = margin; }
    void SetGrid(CGridCtrl* grid) override { m_pGrid = grid; }
    void SetCoords(int, int) override {}

    const std::string& GetText() const override { return m_strText; }
    int GetImage() const override { return m_nImage; }
    LPARAM GetData() const override { return m_lParam; }
    UINT GetFormat() const override;
    COLORREF GetTextClr() const override { return m_crFgClr; }
    COLORREF GetBackClr() const override { return m_crBkClr; }
    const LOGFONT* GetFont() const override;
    CFont* GetFontObject() const override;
    CGridCtrl* GetGrid() const override { return m_pGrid; }
    CWnd* GetEditWnd() const override { return m_pEditWnd; }
    UINT GetMargin() const override;

    BOOL IsDefaultFont() const override { return m_plfFont == nullptr; }
    BOOL IsEditing() const override { return m_bEditing; }

    void Reset() override;

    BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
    void EndEdit() override;
    void OnEndEdit() override;

protected:
    // Opens the text editor over the cell with the given ES_* style; while the
    // cell is editing, the key goes to the open editor instead.
    BOOL EditText(int row, int col, const CRect& rect, UINT id, UINT ch, DWORD style);
    // Keeps a new in-place editor as the edit window. One that got no window
    // is deleted (nothing else would); the cell then stays editing until the
    // grid ends the edit.
    void KeepEditor(CWnd* editor);

    std::string m_strText;
    LPARAM m_lParam = 0;
    int m_nImage = -1;
    UINT m_nFormat = static_cast<UINT>(-1);
    COLORREF m_crFgClr = CLR_DEFAULT;
    COLORREF m_crBkClr = CLR_DEFAULT;
    // The cell's own font and the font object built from it once, when set.
    std::unique_ptr<LOGFONT> m_plfFont;
    std::unique_ptr<CFont> m_fontObject;
    UINT m_nMargin = static_cast<UINT>(-1);
    BOOL m_bEditing = FALSE;
    CGridCtrl* m_pGrid = nullptr;
    CWnd* m_pEditWnd = nullptr;
};

class CGridDefaultCell : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridDefaultCell)
public:
    CGridDefaultCell();

    void SetData(LPARAM) override {}
    void SetState(UINT) override {}
    UINT GetState() const override { return CGridCell::GetState() | CELLSTATE_READONLY; }
    // Rebuilds the font object and measures the margin and, unless the size is
    // locked, the width and height from the font.
    void SetFont(const LOGFONT* font) override;
    const LOGFONT* GetFont() const override { return m_plfFont.get(); }
    CFont* GetFontObject() const override { return const_cast<CFont*>(&m_Font); }
    UINT GetFormat() const override { return m_nFormat; }
    UINT GetMargin() const override { return m_nMargin; }

    DWORD GetStyle() const { return m_dwStyle; }
    void SetStyle(DWORD style) { m_dwStyle = style; }
    int GetWidth() const { return m_Size.cx; }
    int GetHeight() const { return m_Size.cy; }
    void SetWidth(int width) { m_Size.cx = width; }
    void SetHeight(int height) { m_Size.cy = height; }
    void SetSizeLock(BOOL lock) { m_bSizeLock = lock; }

private:
    CSize m_Size{30, 10};
    CFont m_Font;
    DWORD m_dwStyle = 0;
    BOOL m_bSizeLock = FALSE;
};
