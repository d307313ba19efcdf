#pragma once
// A small master list for the keyboard tests: Shanghai and Shenzhen shares
// whose codes exercise the leading-zero and fourth-character matches, and
// two indexes.

#include "securities/SecuritiesList.h"
#include "shell/keyboard/KeyboardCandidates.h"
#include "tests/support/marketgen/TestMarket.h"

#include <string>
#include <vector>

class KeyboardMarket {
public:
    KeyboardMarket()
    {
        for (const auto& [code, name] : std::vector<std::pair<std::string, std::string>>{
                 {"SH600000", "浦发银行"}, {"SH600036", "招商银行"}, {"SZ000001", "平安银行"},
                 {"SZ000002", "万科A"},    {"SZ000651", "格力电器"}, {"SZ000063", "中兴通讯"},
                 {"SZ002594", "比亚迪"},   {"SH601006", "大秦铁路"}, {"SZ300750", "宁德时代"},
                 {"SH000001", "上证指数"}, {"SZ399001", "深证成指"}})
            market.Add(code, name);
        sources.securities = &list;
    }

    // The captions of the candidates gathered for c under the mask, in list order.
    std::vector<std::string> Captions(char32_t c, uint32_t mask) const
    {
        CKeyboardCandidates k(sources, mask);
        k.Build(c);
        std::vector<std::string> out;
        for (const SKeyboardItem& i : k.Items())
            out.push_back(i.caption);
        return out;
    }

    marketgen::CTestMarket market;
    CSecuritiesList& list = market.list;
    SKeyboardSources sources;
};
