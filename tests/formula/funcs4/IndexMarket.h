#pragma once
// The default markets with the Shanghai index and one stock of its market.

#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/TestMarket.h"

struct IndexMarket {
    IndexMarket()
    {
        index = market.Add("SH000001", "上证指数");
        stock = market.Add("SH600205", "测试");
    }
    marketgen::CTestMarket market;
    CSecuritiesList& list = market.list;
    CSecurities* index = nullptr;
    CSecurities* stock = nullptr;
};
