#pragma once
// A drop-down list of data periods that shows each period by its caption and
// keeps its code as the item's data: a range of periods, the periods a mask
// leaves, or those a formula allows. A changed choice is told to the parent
// as WM_COMMAND CBN_SELCHANGE.

#include <cstdint>

#include "platform/gui/Wnd.h"

class QComboBox;

class CCycleComboBox : public CWnd {
public:
    CCycleComboBox();

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    // Takes over a drop-down list a dialog template made.
    BOOL AttachCombo(QComboBox* combo);
    QComboBox* GetComboBox() const;

    // One item per period from m_nFirstCycle to m_nLastCycle, added to the list.
    BOOL FillRange();
    // Empties the list and adds the periods 1 to 15 whose bit in mask is clear.
    void FillExceptMask(uint16_t mask);
    // The periods a formula allows (its forbidden-period mask); with select,
    // its default period is selected.
    void FillForFormula(uint16_t forbiddenMask, uint16_t defaultCycle, BOOL select);
    // Selects the last item of that period; a period not in the list changes
    // nothing. Gives the item count.
    int SelectCycle(uint16_t code);
    // The selected period, or the day when nothing is selected; also kept in m_nSelectedCycle.
    uint16_t GetSelectedCycle();

    int GetCount() const;
    uint16_t GetItemCycle(int index) const;

    uint16_t m_nFirstCycle = 1;
    uint16_t m_nLastCycle = 16;
    BOOL m_bFilled = FALSE;
    uint16_t m_nSelectedCycle = 8;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;

private:
    // FALSE when the list has no room left.
    bool AddCycle(uint16_t code);
    void ReportChanges();
};
