#pragma once
// What the back-test tests share: a bar source over fixed bars, formulas
// compiled from source text, and bars made by hand.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "screening/ScreenRun.h"
#include "securities/Securities.h"
#include "tradesystest/TradeSysBaseModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tradetest {

inline constexpr uint32_t kFirstDay = 1577862000; // 2020-01-01 15:00 China time
inline constexpr uint32_t kDay = 86400;

// The system's Python, which has the Debian numpy and pandas, ahead of any
// other python3 on the path.
inline std::string PythonCommand()
{
    std::ifstream system("/usr/bin/python3");
    return system.good() ? "/usr/bin/python3" : "python3";
}

class CFixtureBars : public IScreenBarSource {
public:
    bool LoadBars(CSecurities& security, uint16_t period, SHisDataList& out) override
    {
        loads.fetch_add(1);
        auto it = history.find(&security);
        if (it == history.end())
            return false;
        out.SetCycle(period);
        out.Assign(it->second);
        return true;
    }
    std::map<const CSecurities*, std::vector<SHisData>> history;
    std::atomic<int> loads{0};
};

// Bars one day apart from kFirstDay; open, high, low, close as given and
// the volume as the signal code the formulas read.
struct SBar {
    float open, high, low, close, volume = 0;
};
inline std::vector<SHisData> MakeBars(const std::vector<SBar>& rows)
{
    std::vector<SHisData> bars;
    for (size_t i = 0; i < rows.size(); ++i) {
        SHisData b;
        b.time = kFirstDay + uint32_t(i) * kDay;
        b.open = rows[i].open;
        b.high = rows[i].high;
        b.low = rows[i].low;
        b.close = rows[i].close;
        b.volume = rows[i].volume;
        bars.push_back(b);
    }
    return bars;
}
// Flat bars at a price, with volumes as given.
inline std::vector<SHisData> FlatBars(float price, const std::vector<float>& volumes)
{
    std::vector<SBar> rows;
    for (float v : volumes)
        rows.push_back({price, price, price, price, v});
    return MakeBars(rows);
}

// Compiles "=== NAME / kind: ... / source:" text into a tree of its own.
inline std::unique_ptr<CFormulaTree> CompileFormulas(const std::string& text)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    const int failed = BuildSystemFormulas(sources, tree.get(), &failures);
    std::string all;
    for (const std::string& f : failures)
        all += f + "\n";
    EXPECT_EQ(failed, 0) << all;
    return tree;
}
inline std::unique_ptr<CFormulaTree> SystemTradingSystems()
{
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas/tradesys.txt");
    std::stringstream text;
    text << file.rdbuf();
    return CompileFormulas(text.str());
}

// A model bound to formula name of kind (2 a trading system) on day bars,
// with no fees unless a test sets them.
inline void BindModel(CTradeSysBaseModel& model, const CFormulaTree& tree, const std::string& name, int kind)
{
    const CFormulaObject* formula = tree.FindFormula(name, kind);
    ASSERT_NE(formula, nullptr) << name;
    model.m_buyCondition.SetFormula(formula, 8);
    model.m_buyCondition.m_nKind = kind;
    for (int p = 0; p < formula->GetParamCount(); ++p)
        model.m_fParamValues[p] = formula->m_params[p].m_fDefault;
    model.m_dwEndDate = kFirstDay + 100000 * kDay;
    ASSERT_TRUE(model.BindFormula(formula));
}

} // namespace tradetest
