// Compile and run: a formula text that compiles is run over 40 generated day
// bars, then over 25 (a binding reused on a list of another length).

#include "FuzzSupport.h"
#include "FormulaBars.h"

#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/interp/ActionPerformer.h"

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
    return 0;
}
