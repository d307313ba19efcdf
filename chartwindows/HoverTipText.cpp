/*
 * Builds the hover tip strings from names and flags the caller has already looked up.
 */
#include "chartwindows/HoverTipText.h"

std::string GroupTitleTipTitle(const std::string& name, uint32_t kind, const std::string& kindName,
                               const std::string& paramText, bool hasParams)
{
    std::string title = name;
    // Kind 0 leaves out the parameter values but still gets the double-click hint below when there
    // are parameters.
    if (kind != 0 && hasParams)
        title += paramText;
    title += "-" + kindName;
    if (hasParams)
        title += " (双击修改指标或参数)";
    return title;
}

std::string GroupTitleTipText(const std::string& group, const std::string& notes)
{
    std::string text = "所属公式组:" + group + "\r\n";
    if (!notes.empty())
        text += notes;
    return text;
}

std::string SeriesTipTitle(HoverSeriesKind kind, const std::string& formulaName, bool longSignal)
{
    switch (kind) {
    case HOVER_SCREENING_SIGNAL:
        return longSignal ? "条件选股多头指示信号" : "条件选股空头指示信号";
    case HOVER_TRADING_SIGNAL:
        // The words may stand anywhere in the name, which then is used unchanged.
        return formulaName.find("交易系统") != std::string::npos ? formulaName : formulaName + "交易系统";
    // Price bars take this branch too, along with indicator lines.
    default:
        return formulaName + " 指标";
    }
}
