// The main chart's area statistics: the object kept with the window and the
// bands it gives the panes.

#include "chartwindows/ui/MainChartWnd.h"

IChartAreaStat* CMainChartWnd::AreaStat(bool make)
{
    if (!m_pAreaStat && make)
        m_pAreaStat = MakeChartAreaStat();
    return m_pAreaStat.get();
}

void CMainChartWnd::RecalcAreaStat()
{
    if (m_bShowAreaStat && m_pAreaStat)
        m_pAreaStat->Calculate(GetSecurity(), &m_klineData);
}

const SPaneBarBands* CMainChartWnd::GetBarBands() const
{
    return m_bShowAreaStat && m_pAreaStat ? &m_pAreaStat->Bands() : nullptr;
}
