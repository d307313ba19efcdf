#pragma once
// A cell that shows links in the link colour and opens the link under a click
// in the browser. A word counts as a link when it starts with one of the known
// prefixes ("www.", "http:", "mailto:" ...); only web links (http, https, and
// "www." words as http) are ever opened. The cell is not edited in place.

#include <string>

#include "controls/grid/GridCell.h"

class CGridURLCell : public CGridCell {
    QV_DECLARE_DYNCREATE(CGridURLCell)
public:
    CGridURLCell();

    // TRUE when a word of the text starts with a link prefix.
    static BOOL HasUrl(const std::string& text);
    // The link word under a point relative to the cell, from the rectangle last drawn.
    BOOL OverUrl(const CPoint& pointInCell, std::string& url);
    static HCURSOR GetHandCursor();

    BOOL Draw(CDC* dc, int row, int col, CRect rect, BOOL eraseBkgnd = TRUE) override;
    BOOL Edit(int, int, CRect, CPoint, UINT, UINT) override { return FALSE; }
    void OnClick(CPoint pointInCell) override;
    BOOL OnSetCursor() override;

    COLORREF m_clrUrl;
    BOOL m_bLaunchUrl = TRUE;

private:
    CRect m_Rect;
};
