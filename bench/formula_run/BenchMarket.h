#pragma once
// The generated market both formula benchmarks of this program run over:
// 5,000 securities x 2,500 day bars, made of 256 distinct histories each
// bound as 5,000 / 256 securities in turn, so that the data (about 18 MB)
// does not sit in the caches.

#include "formula/interp/MarketFormulaRun.h"
#include "marketdata/BarList.h"

#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

namespace bench {

inline constexpr int kSecurities = 5000;
inline constexpr int kBars = 2500;
inline constexpr int kHistories = 256;
inline constexpr int kLanes = 8;

struct SBenchMarket {
    std::vector<std::unique_ptr<SHisDataList>> histories;
    std::vector<SMarketRunItem> items;

    SBenchMarket();
    const SHisDataList& History(int security) const { return *histories[size_t(security % kHistories)]; }
};

const SBenchMarket& GetBenchMarket();

// The bar i of a list, through the list's bar pointers: the form in which
// every caller holds bars.
inline const SHisData& Bar(const SDataList& list, int i)
{
    return *static_cast<const SHisData*>(list.m_arrRecords[size_t(i)]);
}

// Formulas built from the text form of system formulas ("=== NAME" ...);
// null (with the message in error) when the text does not compile.
std::unique_ptr<CFormulaTree> BuildFormulas(const std::string& text, std::string* error);
// Every formula of resources/formulas.
std::unique_ptr<CFormulaTree> BuildSystemFormulaSet(std::string* error);

} // namespace bench
