#pragma once
// A report list drawn by the program (the news list uses it): a header of
// gradient-filled columns, one alignment per column, a settable row height
// and text colour, and background and text colours per row or per cell.

#include <string>
#include <vector>

#include "controls/HeaderGradient.h"
#include "platform/gui/Wnd.h"

class QTreeWidget;
class QHeaderView;

// The list's header: each column from the start colour down by the step per
// pixel row, its caption in 15-pixel "宋体" placed by the column's alignment
// character; the area right of the last column gets the same gradient.
class CComHeaderCtrl {
public:
    // Paints the whole header of the given width and height (pixels) with
    // the column edges given (each column's left and right, right exclusive).
    void Paint(CDC* dc, int width, int height, const std::vector<std::pair<int, int>>& columns) const;
    // One column rectangle; its rows from top to bottom, both included.
    void PaintColumn(CDC* dc, const CRect& rect, int column) const;
    // The header height for the default height.
    int LayoutHeight(int defaultHeight) const { return static_cast<int>(defaultHeight * m_fHeightFactor); }

    std::vector<std::string> m_arrCaptions;
    std::string m_strAlignments; // one of '0', '1', '2' per column
    SHeaderGradient m_gradient;
    float m_fHeightFactor = 1.0f;
    int m_nFontHeight = 15;
    int m_nFontWidth = 0;
    COLORREF m_crText = RGB(0, 0, 0);
};

struct SComListColour {
    int column = 0;
    int row = 0;
    COLORREF colour = 0;
};

class CComListCtrl : public CWnd {
public:
    CComListCtrl();
    ~CComListCtrl() override;

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    QTreeWidget* GetTree() const;
    QHeaderView* GetHeaderView() const;

    // format HEADER_FORMAT_LEFT, _RIGHT or _CENTER; the index of the column.
    int InsertColumn(int index, const std::string& heading, int format = HEADER_FORMAT_LEFT, int width = -1,
                     int subItem = -1);
    // 0: the default height.
    void SetRowHeight(int pixels);
    int GetRowHeight() const { return m_nRowHeight; }
    void SetTextColor(COLORREF colour);

    int InsertItem(int row, const std::string& text);
    BOOL SetItemText(int row, int column, const std::string& text);
    std::string GetItemText(int row, int column) const;
    int GetItemCount() const;
    BOOL DeleteAllItems();

    // The colour records; the first record that matches a row (and column) wins.
    void AddRowBkColor(int row, COLORREF colour) { m_rowBack.push_back({0, row, colour}); }
    void AddCellBkColor(int row, int column, COLORREF colour) { m_cellBack.push_back({column, row, colour}); }
    void AddRowTextColor(int row, COLORREF colour) { m_rowText.push_back({0, row, colour}); }
    void AddCellTextColor(int row, int column, COLORREF colour) { m_cellText.push_back({column, row, colour}); }

    // Draws one cell over rect.
    void DrawCell(CDC* dc, const CRect& rect, int row, int column, bool selected) const;

    CComHeaderCtrl m_header;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    const SComListColour* Find(const std::vector<SComListColour>& list, int row, int column, bool byCell) const;

    int m_nRowHeight = 0;
    COLORREF m_crText = RGB(0, 0, 0);
    std::vector<SComListColour> m_rowBack;
    std::vector<SComListColour> m_cellBack;
    std::vector<SComListColour> m_rowText;
    std::vector<SComListColour> m_cellText;
};
