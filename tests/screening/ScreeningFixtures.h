#pragma once
// Formulas, composite conditions and bytes shared by the screening tests.

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "screening/ComposeCondition.h"

#include <memory>
#include <string>

namespace screening_test {

// An indicator MACD(12,26,9) with the lines DIF, DEA and MACD, as the
// formula tree holds it (no code: these tests only name it).
inline CFormulaObject* AddNamedMacd(CFormulaTree& tree)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(0));
    f->m_strName = "MACD";
    f->m_nParamCount = 3;
    f->m_params[0].m_fDefault = 12;
    f->m_params[1].m_fDefault = 26;
    f->m_params[2].m_fDefault = 9;
    f->AddOutput("DIF");
    f->AddOutput("DEA");
    f->AddOutput("MACD");
    return tree.AddFormula(f.release(), 0, false, false);
}

// "测试": one all-of group holding MACD's DIF crossing up through DEA on day bars.
inline std::unique_ptr<CComposeCondition> MakeMacdCrossComposite(const CFormulaObject& macd)
{
    auto composite = std::make_unique<CComposeCondition>();
    composite->m_strName = "测试";
    composite->m_dwCreateTime = 0x01020304;
    auto condition = std::make_unique<CCondition>();
    condition->SetFormula(&macd, 8);
    condition->m_test.m_wOperator = COND_OP_CROSS_UP;
    condition->m_test.m_fValue1 = 1;
    condition->m_test.m_bValue1IsLine = 1;
    composite->AddCondition(condition.release(), 0);
    composite->GetGroup(0)->m_dwSaveTime = 0x11111111;
    composite->GetGroup(0)->SetModified(false);
    composite->m_dwSaveTime = 0x22222222;
    composite->SetModified(false);
    return composite;
}

inline std::string Hex(const std::string& bytes)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Hex text (spaces and line breaks ignored) to bytes.
inline std::string Bytes(const std::string& hex)
{
    std::string out, digits;
    for (char c : hex)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

} // namespace screening_test
