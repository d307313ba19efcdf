// Compile and run: a formula text that compiles is run over 40 generated day
// bars, then over 25 (a binding reused on a list of another length). Then it
// runs in lockstep over three lists (40, 25, 40 bars) and every lane must give
// the bits of a run of its own; a difference stops the fuzzer.

#include "FuzzSupport.h"
#include "FormulaBars.h"

#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaLanes.h"

#include <memory>
#include <vector>

namespace {

// The error code and, per output line, the first valid index and the values from there on.
std::vector<unsigned char> Outcome(const CActionPerformer& p, int error)
{
    std::vector<unsigned char> out(reinterpret_cast<const unsigned char*>(&error),
                                   reinterpret_cast<const unsigned char*>(&error) + sizeof error);
    for (int i = 0; error == 0 && p.GetOutputLine(i); ++i) {
        const CDataObjArr& v = *p.GetOutputLine(i)->Values();
        const int first = v.GetFirstValid();
        const auto* b = reinterpret_cast<const unsigned char*>(&first);
        out.insert(out.end(), b, b + sizeof first);
        if (first >= 0) {
            const auto* d = reinterpret_cast<const unsigned char*>(v.GetData() + first);
            out.insert(out.end(), d, d + sizeof(float) * size_t(v.GetCount() - first));
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto longBars = fuzz::MakeBars(40);
    static const auto shortBars = fuzz::MakeBars(25);
    fuzz::QuietMessageBoxes();
    CFormulaObject f;
    f.m_strName = "FUZZ";
    f.m_strSource.assign(reinterpret_cast<const char*>(data), size);
    CActionAnalyzer analyzer;
    analyzer.SetFormula(&f);
    if (analyzer.Compile() != 0)
        return 0;
    CActionPerformer p;
    fuzz::UseFuzzRunLimits(p);
    p.SetDataList(longBars.get());
    p.SetFormula(&f);
    p.Run();
    p.SetDataList(shortBars.get());
    p.Run();
    for (int i = 0; p.GetOutputLine(i); ++i)
        (void)p.GetOutputLine(i)->Values();
    p.ClearCode();

    SHisDataList* lists[3] = {longBars.get(), shortBars.get(), longBars.get()};
    std::unique_ptr<CActionPerformer> lanes[3];
    CActionPerformer* group[3];
    for (int j = 0; j < 3; ++j) {
        lanes[j] = std::make_unique<CActionPerformer>();
        lanes[j]->KeepOwnOutputLines(true);
        fuzz::UseFuzzRunLimits(*lanes[j]);
        lanes[j]->SetDataList(lists[j]);
        lanes[j]->SetFormula(&f);
        group[j] = lanes[j].get();
    }
    int errors[3];
    CFormulaLanes::Run(group, 3, errors);
    for (int j = 0; j < 3; ++j) {
        CActionPerformer alone;
        fuzz::UseFuzzRunLimits(alone);
        alone.SetDataList(lists[j]);
        alone.SetFormula(&f);
        const int error = alone.Run();
        if (Outcome(alone, error) != Outcome(*lanes[j], errors[j]))
            __builtin_trap();
    }
    return 0;
}
