/*
 * Asks a caller-supplied test about code kinds 1 to 5 and turns the answers into report text. The
 * overload for a formula supplies an interpreter bound to that formula as the test.
 */
#include "formulatools/FormulaCheckReport.h"

#include "formula/FormulaObject.h"
#include "formula/interp/ActionPerformer.h"
#include "platform/text/Format.h"

std::string BuildFormulaCheckReport(const std::string& formulaName, const std::function<bool(int kind)>& hasCodeKind)
{
    std::string report = Format("公式'%s'", formulaName.c_str()) + "\r\n";
    bool found = false;
    if (hasCodeKind(1)) {
        report += "含有未来函数调用\r\n";
        found = true;
    }
    if (hasCodeKind(2)) {
        report += "需要DATA2数据\r\n";
        found = true;
    }
    if (hasCodeKind(3)) {
        report += "含有脚本调用\r\n";
        found = true;
    }
    if (hasCodeKind(4) || hasCodeKind(5))
        report += "使用扩展数据\r\n";
    else if (!found)
        report += "不含未来函数、脚本及DLL调用\r\n";
    return report;
}

std::string BuildFormulaCheckReport(CFormulaObject& formula)
{
    CActionPerformer performer;
    performer.SetFormula(&formula);
    // The lambda holds performer by reference, which is enough because the report is finished
    // before performer goes out of scope.
    return BuildFormulaCheckReport(formula.m_strName, [&](int kind) { return performer.HasCodeKind(kind) != 0; });
}
