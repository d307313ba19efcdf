/*
 * Gives each pane test a small, repeatable chart to work on. SPaneMarket adds one security to a
 * test market, makes day bars from a seed, loads them into the chart list and hands security and
 * list to a CTestPaneOwner. A pane then asks that owner for cycle, cursor and shown bars, and a
 * test steers the pane by writing the owner's public fields. Formulas come from one tree that is
 * shared by the whole program.
 */
#pragma once
// A chart window for pane tests: a generated security with day bars, the
// pane owner the panes ask, and the system formulas (MA, VOL, MACD, ...)
// compiled once from resources/formulas.

#include "chartcore/data/ChartDataList.h"
#include "chartcore/panes/ChartPaneOwner.h"
#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/support/marketgen/TestMarket.h"

#include <memory>
#include <string>
#include <vector>

namespace panetest {

class CTestPaneOwner : public IChartPaneOwner {
public:
    CSecurities* GetSecurity() const override { return security; }
    uint16_t GetDataCycle() const override { return cycle; }
    SChartDataList* GetMainDataList() const override { return list; }
    int GetCursorBarIndex() const override { return cursor; }
    int GetShownBarCount() const override { return shown; }
    int GetEndBarIndex() const override { return end; }
    int GetQuoteDetailMode() const override { return detailMode; }
    bool ShowsDragSlider() const override { return slider; }
    float GetQuoteField(int field, CSecurities*) const override
    {
        return field >= 0 && field < 70 ? quote[field] : 0.0f;
    }
    const std::vector<int>& GetIntradayGridX() const override { return gridX; }
    // Both ends are inclusive: with end 159 and shown 120 the range is 40 to 159. The outputs are
    // written even when nothing is shown; the result is then false.
    bool GetVisibleBarRange(int* first, int* last) const override
    {
        *first = end - shown + 1;
        *last = end;
        return shown > 0;
    }

    CSecurities* security = nullptr;
    SChartDataList* list = nullptr;
    uint16_t cycle = 8;
    int cursor = -1;
    int shown = 0;
    int end = -1;
    int detailMode = 1;
    bool slider = false;
    float quote[70] = {};
    std::vector<int> gridX;
};

// The system formulas, compiled once.
inline CFormulaTree& SystemFormulas()
{
    static std::unique_ptr<CFormulaTree> tree = [] {
        auto t = std::make_unique<CFormulaTree>();
        std::vector<SSystemFormulaSource> sources;
        std::string error;
        ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error);
        std::vector<std::string> failures;
        BuildSystemFormulas(sources, t.get(), &failures);
        return t;
    }();
    return *tree;
}

// The pointer leads into the shared tree, so a test that alters the formula has to put it back, or
// later tests see the change.
inline CFormulaObject* Indicator(const char* name)
{
    return SystemFormulas().FindFormula(name, FML_KIND_INDICATOR);
}

// A stock (or futures contract) with generated day bars as the window's main list.
struct SPaneMarket {
    explicit SPaneMarket(int days = 160, uint64_t seed = 21, const char* code = "SZ000001",
                         const char* name = "平安银行")
    {
        security = market.Add(code, name);
        marketgen::SDayHistoryOptions options;
        options.firstDay = marketgen::ChinaDay(2023, 1, 3);
        options.tradingDays = days;
        options.startPrice = 12.0f;
        options.exRightsChance = 0;
        bars = marketgen::MakeDayHistory(seed, options).bars;
        data.SetCycle(8);
        data.AssignBars(bars);
        owner.security = security;
        // The owner points at this object's own member, so a copied SPaneMarket would still refer
        // to the first one's list.
        owner.list = &data;
        owner.end = data.GetCount() - 1;
        // At most the last 120 bars are in view: 160 bars give end 159 and shown 120, 40 bars are
        // all shown.
        owner.shown = std::min(120, data.GetCount());
    }

    marketgen::CTestMarket market;
    CSecuritiesList& securities = market.list;
    CSecurities* security = nullptr;
    std::vector<SHisData> bars;
    SChartDataList data;
    CTestPaneOwner owner;
};

} // namespace panetest
