#pragma once
// A small formula set for the formula tools' tests: indicators in two
// groups and without a group, one system formula, common-list members, one
// newly imported, screening and colour-candle formulas, with modification
// times on some.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "platform/core/ChinaTime.h"

#include <memory>
#include <string>

namespace fmltest {

struct SFixtureFormula {
    int kind;
    const char* name;
    const char* group;
    bool system = false;
    bool day = false;
    bool intraday = false;
    uint32_t time = 0;
};

inline CFormulaObject* AddFormula(CFormulaTree& tree, const SFixtureFormula& formula)
{
    CFormulaObject* f = CFormulaObject::NewOfKind(static_cast<uint32_t>(formula.kind));
    f->m_strName = formula.name;
    f->m_strDescription = std::string(formula.name) + "说明";
    f->m_strGroup = formula.group;
    f->m_bSystem = formula.system ? 1 : 0;
    f->m_bInDayList = formula.day ? 1 : 0;
    f->m_bInIntradayList = formula.intraday ? 1 : 0;
    f->m_dwModifyTime = formula.time;
    return tree.AddFormula(f, formula.kind, false, false);
}

// The set: 趋势 {MACD (system, both lists), MA (day list)}, 量能 {VOL (intraday list)},
// KDJ without group (in "其它"), 选股 kind 1 {突破}, 五彩 kind 3 {红绿}.
inline std::unique_ptr<CFormulaTree> MakeFormulaSet()
{
    auto tree = std::make_unique<CFormulaTree>();
    const uint32_t may1 = static_cast<uint32_t>(FromChinaTime(2024, 5, 1, 10, 0, 0));
    const uint32_t may2 = static_cast<uint32_t>(FromChinaTime(2024, 5, 2, 23, 30, 0));
    const SFixtureFormula formulas[] = {
        {0, "MACD", "趋势", true, true, true, may1},
        {0, "MA", "趋势", false, true, false, may2},
        {0, "VOL", "量能", false, false, true, 0},
        {0, "KDJ", "", false, false, false, 86400},
        {1, "突破", "选股", false, false, false, may1},
        {3, "红绿", "", false, false, false, 0},
    };
    for (const SFixtureFormula& s : formulas)
        AddFormula(*tree, s);
    return tree;
}

} // namespace fmltest
