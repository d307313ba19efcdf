/*
 * Words the refusal and reads the membership flag; intraday and K-line charts have separate flags,
 * so one does not imply the other.
 */
#include "chartwindows/ChartFormulaRules.h"

#include "formula/FormulaObject.h"
#include "platform/text/Format.h"

std::string CommonIndicatorRefusal(const std::string& formulaName, bool intraday)
{
    return Format("%s已经是%s常用指标", formulaName.c_str(), intraday ? "实时图" : "K线图");
}

bool IsCommonIndicator(const CFormulaObject& formula, bool intraday)
{
    return (intraday ? formula.m_bInIntradayList : formula.m_bInDayList) != 0;
}
