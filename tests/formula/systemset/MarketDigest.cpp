/*
 * Builds a generated market, runs the system formulas over it and reduces each formula's results
 * to one 64-bit hash. The constructor compiles the formulas and makes the bars; DigestMarket then
 * runs each formula over the securities, serially or on worker threads. Each run becomes bytes in
 * RunBytes, and Digest hashes these in the market's order, so both ways of running can be held
 * against the table LoadDigests reads. Check Ready() before anything else, since a failed
 * construction may leave no tree.
 */
#include "MarketDigest.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "securities/Securities.h"

#include "tests/support/marketgen/MarketGen.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace {

// Takes the hash so far and returns it carried on, so data fed in pieces hashes like one block.
// With n = 0 the hash comes back unchanged.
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

// Each early return leaves m_bReady false, which is the only sign of failure a caller gets.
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
    // Constructing the binding also installs it, so formulas that ask for other securities find
    // this market.
    m_pBinding = std::make_unique<CReadOnlyBinding>();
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
        // The seed is the position in the list, 900 for the index, so adding or reordering
        // securities changes their bars and with them the digests.
        std::vector<SHisData> bars = marketgen::MakeDayHistory(900 + i, options).bars;
        // The binding keeps a copy, so a formula that loads this security's bars sees the same
        // ones the run is given.
        m_pBinding->dayBars[all[i]] = bars;
        auto list = std::make_unique<SHisDataList>();
        list->SetCycle(8);
        list->Assign(std::move(bars));
        m_securities.push_back(all[i]);
        m_bars.push_back(std::move(list));
    }
    m_bReady = m_securities.size() == size_t(kSecurities);
}

// Looks up with find, which never inserts, so the map stays unchanged when several threads ask.
// Periods other than 8 are refused, and adjusted bars are the same as raw ones.
bool CReadOnlyBinding::LoadBars(CSecurities& security, uint16_t period, bool, SHisDataList& out)
{
    auto it = dayBars.find(&security);
    if (period != 8 || it == dayBars.end())
        return false;
    out.SetCycle(period);
    out.Assign(it->second);
    return !it->second.empty();
}

std::vector<unsigned char> RunBytes(const CActionPerformer& p, int runError)
{
    std::vector<unsigned char> bytes;
    auto put = [&](const void* data, size_t n) {
        const auto* b = static_cast<const unsigned char*>(data);
        bytes.insert(bytes.end(), b, b + n);
    };
    put(&runError, sizeof runError);
    // A failed run is judged by its error code alone; its output lines are not read.
    if (runError != 0)
        return bytes;
    for (int line = 0; CFormulaResultObj* out = p.GetOutputLine(line); ++line) {
        const CDataObjArr& v = *out->Values();
        const int first = v.GetFirstValid();
        put(&first, sizeof first);
        // A line without values adds only its -1. Otherwise the raw float bits go in, so even 0
        // and -0 count as different.
        if (first >= 0)
            put(v.GetData() + first, sizeof(float) * size_t(v.GetCount() - first));
    }
    return bytes;
}

uint64_t Digest(const std::vector<std::vector<unsigned char>>& runs)
{
    uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto& run : runs)
        hash = Mix(hash, run.data(), run.size());
    return hash;
}

std::map<std::string, uint64_t> DigestMarket(CDigestMarket& market, int threads, int lanes)
{
    std::map<std::string, uint64_t> digests;
    const size_t n = market.Securities().size();
    std::vector<SMarketRunItem> items;
    for (size_t i = 0; i < n; ++i)
        items.push_back({market.Securities()[i], &market.BarsOf(i), 8});
    for (const SSystemFormulaSource& source : market.Sources()) {
        CFormulaObject* f = market.Tree().FindFormula(source.name, int(source.kind));
        // A formula missing from the tree gets no entry, which a comparison with the table shows
        // as a missing name.
        if (!f)
            continue;
        // Sized up front with one slot per security, so workers write to separate elements and the
        // order they finish in does not affect the digest.
        std::vector<std::vector<unsigned char>> runs(n);
        if (threads > 0) {
            SMarketRunOptions options;
            options.threads = threads;
            options.lanes = lanes;
            RunFormulaOverMarket(f, items, options,
                                 [&](size_t i, const CActionPerformer& p, int error) { runs[i] = RunBytes(p, error); });
        } else {
            // One performer serves all securities in turn, so its results are turned into bytes
            // before the next run replaces them.
            CActionPerformer p;
            p.SetFormula(f);
            for (size_t i = 0; i < n; ++i) {
                p.SetSecurity(items[i].security, 8, 0, 0);
                p.SetDataList(items[i].bars);
                runs[i] = RunBytes(p, p.Run());
            }
        }
        digests[source.name + "/" + std::to_string(source.kind)] = Digest(runs);
    }
    return digests;
}

// A file that cannot be opened gives an empty map. Names must not contain spaces, and a digest
// that is not hexadecimal makes stoull throw.
std::map<std::string, uint64_t> LoadDigests(const std::string& path)
{
    std::map<std::string, uint64_t> digests;
    std::ifstream in(path);
    std::string name, hex;
    while (in >> name >> hex)
        digests[name] = std::stoull(hex, nullptr, 16);
    return digests;
}
