#pragma once
// The abstract cell of the grid: a state word and the operations the grid calls
// to draw, measure, edit and pass mouse events to a cell. Drawing and measuring
// are shared by every kind of cell; the values come from the derived class,
// falling back on the grid's default cell where a value is left at its default.

#include <string>

#include "controls/grid/GridDefs.h"
#include "platform/core/RuntimeClass.h"
#include "platform/gui/Dc.h"

class CGridCtrl;
class CWnd;

class CGridCellBase : public CObject {
    QV_DECLARE_DYNAMIC(CGridCellBase)
public:
    CGridCellBase() = default;
    ~CGridCellBase() override = default;

    virtual void SetText(const std::string& text) = 0;
    virtual void SetImage(int image) = 0;
    virtual void SetData(LPARAM data) = 0;
    virtual void SetState(UINT state) { m_nState = state; }
    virtual void SetFormat(UINT format) = 0;
    virtual void SetTextClr(COLORREF colour) = 0;
    virtual void SetBackClr(COLORREF colour) = 0;
    virtual void SetFont(const LOGFONT* font) = 0;
    virtual void SetMargin(UINT margin) = 0;
    virtual void SetGrid(CGridCtrl* grid) = 0;
    virtual void SetCoords(int row, int col) = 0;

    virtual const std::string& GetText() const = 0;
    virtual std::string GetTipText() const { return GetText(); }
    virtual int GetImage() const = 0;
    virtual LPARAM GetData() const = 0;
    virtual UINT GetState() const { return m_nState; }
    virtual UINT GetFormat() const = 0;
    virtual COLORREF GetTextClr() const = 0;
    virtual COLORREF GetBackClr() const = 0;
    virtual const LOGFONT* GetFont() const = 0;
    virtual CFont* GetFontObject() const = 0;
    virtual CGridCtrl* GetGrid() const = 0;
    virtual CWnd* GetEditWnd() const = 0;
    virtual UINT GetMargin() const = 0;
    // The grid's default cell for this cell's fixed-row and fixed-column bits.
    virtual CGridCellBase* GetDefaultCell() const;

    virtual BOOL IsDefaultFont() const = 0;
    virtual BOOL IsEditing() const = 0;
    BOOL IsFocused() const { return (m_nState & CELLSTATE_FOCUSED) != 0; }
    BOOL IsFixed() const { return (m_nState & CELLSTATE_FIXED) != 0; }
    BOOL IsFixedCol() const { return (m_nState & CELLSTATE_FIXEDCOL) != 0; }
    BOOL IsFixedRow() const { return (m_nState & CELLSTATE_FIXEDROW) != 0; }
    BOOL IsSelected() const { return (m_nState & CELLSTATE_SELECTED) != 0; }
    BOOL IsReadOnly() const { return (m_nState & CELLSTATE_READONLY) != 0; }
    BOOL IsModified() const { return (m_nState & CELLSTATE_MODIFIED) != 0; }
    BOOL IsDropHighlighted() const { return (m_nState & CELLSTATE_DROPHILITED) != 0; }

    virtual void CopyFrom(const CGridCellBase& source);
    virtual void Reset() { m_nState = 0; }

    // rect is the cell without its right and bottom grid line.
    virtual BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd = TRUE);
    // Prints in colours with the grid's shaded print-out, else black text on white.
    virtual BOOL PrintCell(CDC* dc, int row, int col, CRect rect);
    virtual BOOL GetTextRect(CRect* rect);
    virtual BOOL GetTipTextRect(CRect* rect) { return GetTextRect(rect); }
    virtual CSize GetTextExtent(const std::string& text, CDC* dc = nullptr);
    virtual CSize GetCellExtent(CDC* dc);

    virtual BOOL Edit(int, int, CRect, CPoint, UINT, UINT) { return FALSE; }
    virtual BOOL ValidateEdit(const std::string&) { return TRUE; }
    virtual void EndEdit() {}
    virtual void OnEndEdit() {}

    virtual void OnMouseEnter() {}
    virtual void OnMouseOver() {}
    virtual void OnMouseLeave() {}
    // Points relative to the cell's top-left corner.
    virtual void OnClick(CPoint) {}
    virtual void OnClickDown(CPoint) {}
    virtual void OnRClick(CPoint) {}
    virtual void OnDblClick(CPoint) {}
    virtual BOOL OnSetCursor();

protected:
    UINT m_nState = 0;

private:
    // Measures text with the cell's font without a drawing context.
    CSize MeasureText(const std::string& text) const;
};
