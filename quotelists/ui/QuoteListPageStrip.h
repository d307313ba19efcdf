#pragma once
// The strip of page tabs at the left of a quote list: one tab per page,
// captioned top to bottom with the page's name, the list's page raised.
// It only lays out, draws and finds tabs; the region decides what a click does.

#include "platform/gui/Geometry.h"

#include <string>
#include <vector>

class CDC;

class CQuoteListPageStrip {
public:
    static constexpr int kWidth = 20;
    static constexpr int kCharHeight = 14;

    // Lays the tabs out from the top of the strip's rectangle; a tab that no
    // longer fits is left out (it stays reachable by page switching).
    void Layout(const CRect& strip, const std::vector<std::string>& names);
    void SetCurrent(int index) { m_nCurrent = index; }
    int GetCurrent() const { return m_nCurrent; }
    // The tab under the point; -1 for none.
    int TabAt(CPoint point) const;
    const CRect& GetRect() const { return m_rcStrip; }
    // The rectangle of tab i (empty for a tab not laid out).
    CRect TabRect(int index) const;
    void Draw(CDC* dc) const;

private:
    CRect m_rcStrip;
    std::vector<std::string> m_names;
    std::vector<CRect> m_tabs;
    int m_nCurrent = -1;
};
