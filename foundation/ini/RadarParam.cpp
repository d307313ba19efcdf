#include "foundation/ini/RadarParam.h"

void CRadarParam::SetDefault()
{
    for (int& s : m_nSwitches)
        s = 1;
    m_bAutoStart = 1;
    m_nRiseTest = 1;
    m_fRiseSpeed = 0.6f;
    m_fSingleChange = 1.0f;
    m_fHugeTrade = 300.0f;
    m_fSurgeVolume = 500.0f;
    m_fSurgeRatio = 5.0f;
    m_fHighVolume = 1.0f;
    m_fHighRatio = 1.0f;
    m_fLowVolume = 1.0f;
    m_fLowRatio = 1.0f;
    m_nBigTradeBy = 2;
    m_fBigTradeUnits = 500.0f;
    m_fBigTradeAmount = 100.0f;
    m_fBigTradeShare = 0.1f;
    m_nBigOrderBy = 0;
    m_fBigOrderUnits = 1000.0f;
    m_fBigOrderAmount = 300.0f;
    m_fBigOrderShare = 0.2f;
    m_fOrderAlertUnits = 50.0f;
    m_fLowOpenPercent = 5.0f;
    m_fLowOpenRise = 5.0f;
    m_fHighOpenPercent = 5.0f;
    m_fHighOpenFall = 5.0f;
    m_bWatchBlock = 0;
    m_strBlock.clear();
    m_nKinds = 1023;
    // The mask follows the switches only after a successful load or when the
    // settings dialog stores them: until then the radar reports nothing.
    m_nFlagMask = 0;
    m_bPopup = 0;
    m_nChartRecords = 150;
    m_strNameFilter.clear();
}

void CRadarParam::BuildFlagMask()
{
    m_nFlagMask = 0;
    for (int i = 0; i < SwitchCount; ++i)
        if (m_nSwitches[i] == 1)
            m_nFlagMask |= 1u << i;
}
