/*
 * Holds the state of a long operation for the whole program and steps its progress; a stepper
 * keeps the pointer it finds at construction, so that object must outlive it.
 */
#include "securities/DataThreadCalc.h"

namespace {

std::atomic<CDataThreadCalc*> g_calc{nullptr};

} // namespace

CDataThreadCalc* CDataThreadCalc::GetGlobal()
{
    return g_calc.load();
}

void CDataThreadCalc::SetGlobal(CDataThreadCalc* calc)
{
    g_calc.store(calc);
}

CDataStepper::CDataStepper(int count) : m_pCalc(CDataThreadCalc::GetGlobal())
{
    if (m_pCalc && m_pCalc->m_pProgress) {
        m_pCalc->m_pProgress->SetRange(0, count);
        m_pCalc->m_pProgress->SetPos(0);
    }
}

bool CDataStepper::Next()
{
    if (!m_pCalc)
        return true;
    if (IDataProgressBar* bar = m_pCalc->m_pProgress) {
        bar->OffsetPos(1);
        bar->PumpWaitingMessages();
    }
    // Read after pumping, so a click just handled counts.
    return m_pCalc->m_bCancel == 0;
}
