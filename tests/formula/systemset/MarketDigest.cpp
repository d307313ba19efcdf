#include "MarketDigest.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "securities/Securities.h"

#include "tests/support/marketgen/MarketGen.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

uint64_t Mix(uint64_t hash, const void* data, size_t n)
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        hash ^= p[i];
        hash *= 0x100000001b3ull;
    }
    return hash;
}

} // namespace

CDigestMarket::CDigestMarket()
{
    std::string error;
    if (!ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &m_sources, &error))
        return;
    m_pTree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    if (BuildSystemFormulas(m_sources, m_pTree.get(), &failures) != 0)
        return;
    marketgen::AddDefaultMarkets(m_list);
    m_pBinding = std::make_unique<CTestFormulaBinding>();
    m_pBinding->list = &m_list;
    m_pBinding->tree = m_pTree.get();
    marketgen::SDayHistoryOptions options;
    options.firstDay = marketgen::ChinaDay(2015, 1, 5);
    options.tradingDays = kBars;
    // The market's index first, so that formulas reading the index find bars.
    CSecurities* index = m_list.AddSecurity("SH000001", "上证指数");
    std::vector<CSecurities*> all = marketgen::PopulateSecurities(m_list, 38, kSecurities - 1);
    all.insert(all.begin(), index);
    for (size_t i = 0; i < all.size(); ++i) {
        if (!all[i])
            continue;
        std::vector<SHisData> bars = marketgen::MakeDayHistory(900 + i, options).bars;
        m_pBinding->SetBars(all[i], 8, bars);
        auto list = std::make_unique<SHisDataList>();
        list->SetCycle(8);
        list->Assign(std::move(bars));
        m_securities.push_back(all[i]);
        m_bars.push_back(std::move(list));
    }
    m_bReady = m_securities.size() == size_t(kSecurities);
}

uint64_t DigestRun(const CActionPerformer& p, int runError, uint64_t hash)
{
    hash = Mix(hash, &runError, sizeof runError);
    if (runError != 0)
        return hash;
    for (int line = 0; CFormulaResultObj* out = p.GetOutputLine(line); ++line) {
        const CDataObjArr& v = *out->Values();
        const int first = v.GetFirstValid();
        hash = Mix(hash, &first, sizeof first);
        if (first >= 0)
            hash = Mix(hash, v.GetData() + first, sizeof(float) * size_t(v.GetCount() - first));
    }
    return hash;
}

std::map<std::string, uint64_t> DigestMarket(CDigestMarket& market)
{
    std::map<std::string, uint64_t> digests;
    for (const SSystemFormulaSource& source : market.Sources()) {
        CFormulaObject* f = market.Tree().FindFormula(source.name, int(source.kind));
        if (!f)
            continue;
        CActionPerformer p;
        p.SetFormula(f);
        uint64_t hash = 0xcbf29ce484222325ull;
        for (size_t i = 0; i < market.Securities().size(); ++i) {
            p.SetSecurity(market.Securities()[i], 8, 0, 0);
            p.SetDataList(&market.BarsOf(i));
            hash = DigestRun(p, p.Run(), hash);
        }
        digests[source.name + "/" + std::to_string(source.kind)] = hash;
    }
    return digests;
}

std::map<std::string, uint64_t> LoadDigests(const std::string& path)
{
    std::map<std::string, uint64_t> digests;
    std::ifstream in(path);
    std::string name, hex;
    while (in >> name >> hex)
        digests[name] = std::stoull(hex, nullptr, 16);
    return digests;
}
