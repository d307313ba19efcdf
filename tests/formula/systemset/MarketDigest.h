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

#include "tests/formula/interp/TestFormulaBinding.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CActionPerformer;
class CFormulaObject;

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
    CTestFormulaBinding& Binding() { return *m_pBinding; }

private:
    CSecuritiesList m_list;
    std::unique_ptr<CTestFormulaBinding> m_pBinding;
    std::unique_ptr<CFormulaTree> m_pTree;
    std::vector<SSystemFormulaSource> m_sources;
    std::vector<CSecurities*> m_securities;
    std::vector<std::unique_ptr<SHisDataList>> m_bars;
    bool m_bReady = false;
};

// FNV-1a over the run's error code and, per output line, its first valid
// index and the bits of its values from there on.
uint64_t DigestRun(const CActionPerformer& p, int runError, uint64_t hash);
// "name/kind" -> digest of the formula run over every security in turn.
std::map<std::string, uint64_t> DigestMarket(CDigestMarket& market);
// The checked-in digests.
std::map<std::string, uint64_t> LoadDigests(const std::string& path);
