#pragma once
// A generated market for comparing the interpreter's results bit for bit:
// securities with seeded day histories bound as the list's securities, and
// the digest of every system formula's output lines over them. The digests
// of the interpreter as it stood are checked in (market_digest.txt), so any
// change to how a formula is executed must give exactly the same floats.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "marketdata/BarList.h"
#include "securities/SecuritiesList.h"

#include "formula/interp/FormulaBinding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CActionPerformer;
class CFormulaObject;

// Bars by security, read-only once filled, so runs on many threads may ask at once.
class CReadOnlyBinding : public IFormulaBinding {
public:
    CReadOnlyBinding() { InstallFormulaBinding(this); }
    ~CReadOnlyBinding() override { InstallFormulaBinding(nullptr); }
    CReadOnlyBinding(const CReadOnlyBinding&) = delete;
    CReadOnlyBinding& operator=(const CReadOnlyBinding&) = delete;

    CSecuritiesList* Securities() override { return list; }
    CFormulaTree* Formulas() override { return tree; }
    IFormulaDataServices* DataServices() override { return nullptr; }
    bool LoadBars(CSecurities& security, uint16_t period, bool adjusted, SHisDataList& out) override;

    CSecuritiesList* list = nullptr;
    CFormulaTree* tree = nullptr;
    std::map<const CSecurities*, std::vector<SHisData>> dayBars;
};

class CDigestMarket {
public:
    static constexpr int kSecurities = 24;
    static constexpr int kBars = 700;

    CDigestMarket();

    bool Ready() const { return m_bReady; }
    const std::vector<SSystemFormulaSource>& Sources() const { return m_sources; }
    CFormulaTree& Tree() { return *m_pTree; }
    const std::vector<CSecurities*>& Securities() const { return m_securities; }
    SHisDataList& BarsOf(size_t i) { return *m_bars[i]; }

private:
    CSecuritiesList m_list;
    std::unique_ptr<CReadOnlyBinding> m_pBinding;
    std::unique_ptr<CFormulaTree> m_pTree;
    std::vector<SSystemFormulaSource> m_sources;
    std::vector<CSecurities*> m_securities;
    std::vector<std::unique_ptr<SHisDataList>> m_bars;
    bool m_bReady = false;
};

// The bytes a run is judged by: its error code and, per output line, its
// first valid index and the bits of its values from there on.
std::vector<unsigned char> RunBytes(const CActionPerformer& p, int runError);
// FNV-1a over the bytes of every security's run, in the market's order.
uint64_t Digest(const std::vector<std::vector<unsigned char>>& runs);
// "name/kind" -> digest of the formula run over every security in turn, by
// one instance; or, with threads > 0, by RunFormulaOverMarket.
std::map<std::string, uint64_t> DigestMarket(CDigestMarket& market, int threads = 0, int lanes = 1);
// The checked-in digests.
std::map<std::string, uint64_t> LoadDigests(const std::string& path);
