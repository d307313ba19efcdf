// The box line's figures: the range between its two ends decides the box
// and the text it carries, whichever end was placed first.

#include "drawings/PaintObject.h"

#include "chartcore/axes/TimeCoordinateAxis.h"
#include "chartcore/data/ChartDataList.h"
#include "drawings/BoxLineStatistics.h"
#include "drawings/PaintObjectKinds.h"
#include "securities/Securities.h"

#include <algorithm>

bool CPaintObject::SettleDrawing()
{
    // A box line's points are its range's figures, not where the mouse was.
    return m_nKind != PAINT_BOX_LINE || BoxLineStatistics();
}

BOOL CPaintObject::BoxLineStatistics()
{
    if (!m_pSecurity || !m_pBars || m_pBars->GetCount() == 0 || m_nAnchorCount < 2)
        return FALSE;
    SBoxLineStatistics s;
    if (!ComputeBoxLineStatistics(*m_pBars, m_pSecurity->GetFloatShares(), m_fBarPos[0], m_fBarPos[1], &s))
        return FALSE;
    m_fBarPos[0] = static_cast<float>(s.first);
    m_fBarPos[1] = static_cast<float>(s.last);
    m_fValue[0] = s.highest;
    m_fValue[1] = s.lowest;
    m_bValuePending[0] = m_bValuePending[1] = 0;
    m_strText = BoxLineText(s);
    m_nParamCount = std::max(m_nParamCount, 2);
    m_fParam[0] = s.weightedAverage;
    m_fParam[1] = s.averageClose;
    if (m_pTimeAxis)
        AnchorsToScreen(TRUE, FALSE);
    return TRUE;
}
