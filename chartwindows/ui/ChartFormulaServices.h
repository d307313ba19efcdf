#pragma once
// What the chart's formula commands take from later parts of the program:
// the formula picker, the formula editor and export, and the screening test
// marks on the price pane. Start-up fills them in; a command whose part is
// missing says that it is not provided.

#include <cstdint>
#include <functional>

class CComposeCondition;
class CFormulaObject;
class CMainChartWnd;
class CWnd;

struct SChartFormulaServices {
    // The formula picker over parent in a tree mode (5 indicators, 3 trading
    // systems and colour candles); the chosen formula, null when cancelled.
    std::function<CFormulaObject*(CWnd* parent, uint16_t treeMode)> pickFormula;
    // The formula editor on the formula; its export dialog.
    std::function<void(CFormulaObject* formula, CWnd* parent)> editFormula;
    std::function<void(CFormulaObject* formula, CWnd* parent)> exportFormula;
    // The buy and sell rules of an indicator; true when the user changed them.
    std::function<bool(CFormulaObject* formula, CWnd* parent)> editEntryRule;
    // The screening marks of a composite condition on the chart's price pane
    // (period -1: the test object's own defaults).
    std::function<void(CMainChartWnd& chart, const CComposeCondition* condition, int32_t period, uint32_t mode,
                       float target)>
        showScreenTest;
    // An indicator or screening formula tested on the chart: a temporary
    // condition of the formula with the values (null: its defaults).
    std::function<void(CMainChartWnd& chart, CFormulaObject* formula, const float* values)> testFormula;
};

SChartFormulaServices& ChartFormulaServices();
