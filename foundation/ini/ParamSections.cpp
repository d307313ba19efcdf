/*
 * Fills the parameter objects with fixed starting values, and builds the backup folder's path from
 * the program folder at run time.
 */
#include "foundation/ini/ParamSections.h"

#include "foundation/util/PathUtil.h"

void CMovingCostParam::SetDefault()
{
    m_nDisplayKind = 0;
    m_nCalcCount = 100;
    m_nCalcMethod = 0;
    m_bFineCalc = 0;
    m_fDecay = 1.0f;
    m_nBoldBelow = 10;
    m_fDefaultTurnover = 0.01f;
    m_bHasFloatShares = 1;
    m_bSplitDisplay = 0;
    // COLORREF keeps red in the low byte, so these are red (0x0000FF), yellow (0x00FFFF), blue
    // (0xFF0000) and cyan (0xFFFF00).
    m_crColors[0] = 255;
    m_crColors[1] = 65535;
    m_crColors[2] = 16711680;
    m_crColors[3] = 16776960;
    // Assignment replaces the whole list, so calling this again restores four periods and does not
    // append.
    m_arrFlameDays = {5, 30, 60, 120};
    m_arrActivityDays = {5, 30, 60, 120};
}

void CSaveChartParam::SetDefault()
{
    m_nWidth = 640;
    m_nHeight = 480;
    m_nColors = 1;
    m_bCompress = 0;
    m_strFolder = "C:";
}

void CCloseWorkParam::SetDefault()
{
    m_strMarkets = "SH,SZ";
    m_bSaveExtData = 1;
    m_bSaveMin1 = 1;
    m_bSaveMin5 = 1;
    m_bSaveDay = 1;
    m_bSaveTicks = 1;
}

void CLytSetParam::SetDefault()
{
    m_bOpenLayout = 0;
    m_strLayout.clear();
    m_strScheme.clear();
    m_strLastCode.clear();
    m_strLayoutCode.clear();
}

void COtherParams::SetDefault()
{
    m_bDoubleClickLinks = 0;
    m_bAskPassword = 0;
    m_strPassword.clear();
}

std::string CBackupParam::DefaultFolder()
{
    return GetAppDirectory() + "/BackUp/";
}

void CBackupParam::SetDefault()
{
    m_bCompress = 0;
    m_strFolder = DefaultFolder();
    m_nKinds = 0;
    m_nLastTime = 0;
}
