/*
 * Passes the panes' formula calls straight on to a CActionPerformer and hands out the interpreter
 * in force. The installed pointer is not owned here, so whoever installs an interpreter must keep
 * it alive until another one, or null, replaces it. GetPaneInterpreter looks at that pointer on
 * every call; a reference taken before a change still refers to the earlier interpreter.
 */
#include "chartcore/panes/PaneInterpreter.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"

#include <memory>

void CPerformerPaneInterpreter::SetSecurity(CSecurities* security, uint16_t cycle, uint32_t adjustFlags,
                                            int32_t extra)
{
    m_performer.SetSecurity(security, cycle, adjustFlags, extra);
}

void CPerformerPaneInterpreter::SetDataList(SDataList* list)
{
    m_performer.SetDataList(list);
}

void CPerformerPaneInterpreter::SetFormula(CFormulaObject* formula, const IFormulaOwner* owner)
{
    m_performer.SetFormula(formula, owner);
}

void CPerformerPaneInterpreter::SetParamValues(int count, const float* values)
{
    m_performer.SetParamValues(count, values);
}

void CPerformerPaneInterpreter::SetExtraData(int slot, CSecurities* security, SDataList* list, int firstValid)
{
    m_performer.SetExtraData(slot, security, list, firstValid);
}

int CPerformerPaneInterpreter::Run()
{
    return m_performer.Run();
}

// Counts the outputs the performer's formula declares, not the lines a run produced; without a
// formula it is 0.
int CPerformerPaneInterpreter::GetOutputCount() const
{
    const CFormulaObject* formula = m_performer.GetFormula();
    return formula ? static_cast<int>(formula->Outputs().size()) : 0;
}

CFormulaResultObj* CPerformerPaneInterpreter::GetOutputLine(int i) const
{
    return m_performer.GetOutputLine(i);
}

void CPerformerPaneInterpreter::ClearCode()
{
    m_performer.ClearCode();
}

namespace {

IPaneInterpreter* g_pInstalled = nullptr;

} // namespace

void InstallPaneInterpreter(IPaneInterpreter* interpreter)
{
    g_pInstalled = interpreter;
}

IPaneInterpreter& GetPaneInterpreter()
{
    if (g_pInstalled)
        return *g_pInstalled;
    // The panes' own instance, kept for the program's life (GUI thread only).
    static CActionPerformer* performer = new CActionPerformer(0);
    // Built by the first call that finds nothing installed and reused afterwards.
    static CPerformerPaneInterpreter own(*performer);
    return own;
}
