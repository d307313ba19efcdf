#pragma once
// A cell edited by choosing from a fixed list of texts (CBS_DROPDOWNLIST, the
// default) or, with CBS_DROPDOWN, by choosing or typing. An editable cell that
// is not being edited shows a drop-down button at its right edge.

#include <string>
#include <vector>

#include "controls/grid/GridCell.h"
#include "controls/grid/InPlaceList.h"

class CGridCellCombo : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridCellCombo)
public:
    void SetOptions(const std::vector<std::string>& choices) { m_Strings = choices; }
    const std::vector<std::string>& GetOptions() const { return m_Strings; }
    void SetStyle(DWORD style) { m_dwStyle = style; }
    DWORD GetStyle() const { return m_dwStyle; }

    // The open list editor, or null.
    CInPlaceList* GetInPlaceList() const;
    // The typing part of an editable list; null for a drop-down list.
    CWnd* GetEditWnd() const override;
    CSize GetCellExtent(CDC* dc) override;
    // An extent widened by the drop-down button, and at least as high.
    static CSize WithDropButton(CSize size);
    BOOL Edit(int row, int col, CRect rect, CPoint point, UINT id, UINT ch) override;
    void EndEdit() override;
    BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd = TRUE) override;

private:
    std::vector<std::string> m_Strings;
    DWORD m_dwStyle = CBS_DROPDOWNLIST;
};
