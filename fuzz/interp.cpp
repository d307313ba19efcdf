// Code streams straight into the interpreter, as a damaged or hand-made
// formula file would bring them: a few parameters, outputs, variables and
// string constants, then instructions of 7 input bytes each (a family
// selector, a 16-bit code within the family, 4 operand bytes), run over 30
// generated day bars.

#include "FuzzSupport.h"
#include "FormulaBars.h"

#include "formula/FormulaObject.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/interp/ActionPerformer.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto bars = fuzz::MakeBars(30);
    fuzz::QuietMessageBoxes();
    fuzz::InputReader in(data, size);
    const uint8_t shape = in.Byte();
    CFormulaObject f;
    f.m_strName = "FUZZ";
    f.m_nParamCount = shape % 4;
    for (int i = 0; i < f.m_nParamCount; ++i) {
        f.m_strParamNames[i] = std::string(1, char('A' + i));
        f.m_params[i].m_fDefault = float(i + 2);
    }
    const int outputs = 1 + (shape >> 2) % 4;
    const int variables = (shape >> 4) % 4;
    for (int i = 0; i < outputs; ++i) {
        f.m_arrSymbolMap.push_back(0);
        f.AddOutput("OUT" + std::to_string(i));
    }
    for (int i = 0; i < variables; ++i)
        f.m_arrSymbolMap.push_back(0x10000);
    f.m_strStringConstants = std::string("AB\xFF" "600000\xFF" "\xFF", 11);

    std::vector<FormulaInstruction> code;
    while (in.RestSize() >= 7 && code.size() < 4096) {
        // Families: library functions (0x0xxxx), operators (0x1xxxx), control codes (0x2xxxx).
        const uint32_t family = in.Byte() % 3;
        const uint32_t low = in.Byte();
        const uint32_t high = in.Byte();
        FormulaInstruction ins = FormulaInstruction::Make((family << 16) | (high << 8) | low);
        for (uint8_t& b : ins.operand)
            b = in.Byte();
        code.push_back(ins);
    }
    if (code.empty())
        return 0;
    f.EncryptOperand(code.data(), uint32_t(code.size()));
    CActionPerformer p;
    fuzz::UseFuzzRunLimits(p);
    p.SetDataList(bars.get());
    p.SetFormula(&f);
    p.Run();
    p.ClearCode();
    return 0;
}
