/*
 * Makes tool windows on demand from registered makers and holds them in slots indexed by kind.
 * Showing one runs from the slot's object through its window to restoring it, so the maker must be
 * registered first.
 */
#include "shell/commands/ToolWindowSingletons.h"

IToolWindow* CToolWindowSingletons::Get(ToolWindowKind kind)
{
    auto& slot = m_windows[Index(kind)];
    // Without a maker the slot stays null and the next call tries again, so a late registration
    // still takes effect.
    if (!slot && m_makers[Index(kind)])
        slot = m_makers[Index(kind)]();
    return slot.get();
}

bool CToolWindowSingletons::Show(ToolWindowKind kind)
{
    IToolWindow* w = Get(kind);
    if (!w || !w->EnsureWindow())
        return false;
    w->Restore();
    return true;
}

bool CToolWindowSingletons::ShowAnew(ToolWindowKind kind)
{
    if (auto& slot = m_windows[Index(kind)]) {
        slot->DestroyWindow();
        slot.reset();
    }
    return Show(kind);
}

void CToolWindowSingletons::CreateToolWindows()
{
    for (ToolWindowKind k : {ToolWindowKind::ScreenSecurities, ToolWindowKind::AlertSecurities,
                             ToolWindowKind::TradeSysTest, ToolWindowKind::CandleCorr, ToolWindowKind::OrderList})
        if (IToolWindow* w = Get(k); w && k == ToolWindowKind::AlertSecurities)
            w->EnsureWindow(); // the alert monitor runs hidden from the start
}

void CToolWindowSingletons::DestroyToolWindows()
{
    for (auto& slot : m_windows)
        if (slot) {
            slot->DestroyWindow();
            slot.reset();
        }
}
