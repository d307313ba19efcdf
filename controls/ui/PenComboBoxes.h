#pragma once
// Two flat drop-down lists that picture a pen: CPenThickCB the widths 1 to
// 10, CPenStyleCB the five line styles, each item drawn as a sample line
// (the selected one in the colours given to InitItems). The list is empty
// until InitItems; the first call fills it and selects the first item.

#include <vector>

#include "controls/PenTables.h"
#include "controls/common/QVFlatComboBox.h"

class CPenComboBox : public CQVFlatComboBox {
public:
    // The first call keeps the colours of the selected item and fills the list; later calls do nothing.
    void InitItems(COLORREF selectedBackground, COLORREF selectedLine);
    // The value of the selected item; 1 when none is selected.
    int GetSelValue() const;
    // Selects the first item of that value and gives its index; -1 (and the
    // selection unchanged) when no item has it.
    int SelectValue(int value);

    void DrawCombo(CDC* dc, const CRect& rect, int state) override;
    // Draws one item: index -1 is the empty face.
    void DrawItem(CDC* dc, const CRect& rect, int index, bool selected, bool focused);

    COLORREF m_crSelectedBack = RGB(255, 255, 255);
    COLORREF m_crSelectedLine = RGB(0, 0, 0);
    BOOL m_bFilled = FALSE;

protected:
    explicit CPenComboBox(const std::vector<SPenItem>& items) : m_items(items) {}
    // The sample line of item index across rect.
    virtual void DrawSample(CDC* dc, const CRect& rect, int index, COLORREF colour) = 0;

private:
    void InstallDelegate();
    const std::vector<SPenItem>& m_items;
};

class CPenThickCB : public CPenComboBox {
public:
    CPenThickCB() : CPenComboBox(PenThickItems()) {}

protected:
    void DrawSample(CDC* dc, const CRect& rect, int index, COLORREF colour) override;
};

class CPenStyleCB : public CPenComboBox {
public:
    CPenStyleCB() : CPenComboBox(PenStyleItems()) {}

protected:
    void DrawSample(CDC* dc, const CRect& rect, int index, COLORREF colour) override;
};
