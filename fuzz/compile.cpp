// The formula compiler: a formula text (UTF-8) compiled as one of the four
// formula kinds, with two parameters declared beforehand.

#include "FuzzSupport.h"

#include "formula/compiler/ActionAnalyzer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::InputReader in(data, size);
    SFormulaCompileUnit unit;
    unit.kind = in.Byte() % 4;
    unit.name = "FUZZ";
    unit.source.assign(reinterpret_cast<const char*>(in.Rest()), in.RestSize());
    unit.parameters = {{"N", 5, 1, 100, 1}, {"M", 10, 1, 100, 1}};
    CActionAnalyzer analyzer;
    analyzer.SetFormula(&unit);
    (void)analyzer.Compile();
    return 0;
}
