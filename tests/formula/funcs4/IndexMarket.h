#pragma once
// The default markets with the Shanghai index and one stock of its market.

#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

struct IndexMarket {
    IndexMarket()
    {
        marketgen::AddDefaultMarkets(list);
        index = list.AddSecurity("SH000001", "上证指数");
        stock = list.AddSecurity("SH600205", "测试");
    }
    CSecuritiesList list;
    CSecurities* index = nullptr;
    CSecurities* stock = nullptr;
};
