#pragma once
// A master list with the default markets whose securities carry realtime
// records held here (cleared), so tests set quotes slot by slot.

#include "securities/DefaultMarkets.h"
#include "securities/RealData.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <deque>

class CQuotedSecurities {
public:
    CQuotedSecurities()
    {
        for (auto& def : BuildDefaultMarketDefinitions(0, 0))
            list.AddMarket(*def);
    }
    CSecurities* Add(const char* fullCode, const char* name)
    {
        CSecurities* s = list.AddSecurity(fullCode, name);
        m_records.emplace_back();
        m_records.back().Clear();
        s->BindRealData(&m_records.back());
        return s;
    }

    CSecuritiesList list;

private:
    std::deque<SRealData> m_records; // never move
};
