/*
 * Builds formulas in which nearly every stored field has a distinct value, so that a lost or
 * swapped field shows up in a comparison. MakeFormula creates one of a given kind and fills it;
 * AddMaAndKdj puts two of them into a tree.
 */
#pragma once
// Formulas filled with every kind of field, for the record and file tests.

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/core/FormulaInstruction.h"

#include <memory>
#include <string>

// Appends outputs and a reference, and expects params between 0 and 16. Tests rely on these exact
// values, so changing one here changes expected bytes and offsets there.
inline void FillFormula(CFormulaObject& f, const std::string& name, int params)
{
    f.m_strName = name;
    f.m_strShortcut = "SC" + name;
    f.m_strGroup = "均线类";
    f.m_strSource = "MA5:MA(CLOSE,5),COLORRED;";
    f.m_strDescription = "移动平均线";
    f.m_strUsage = "看均线";
    f.m_strParamWizard = "参数%1%";
    f.m_dwCarried = 0x11223344;
    f.m_dwDisplayFlags = 5;
    f.m_dwReserved1 = 7;
    f.m_wCodeFlags = 0x48;
    f.m_wForbiddenPeriods = 0x0006;
    f.m_wDefaultPeriod = 9;
    f.m_wMinCalcBars = 120;
    f.m_arrSymbolMap = {0, 0x10000, 1};
    f.m_dwModifyTime = 1700000000;
    f.m_dwReserved2 = 99;
    f.m_nParamCount = params;
    for (int i = 0; i < params; ++i) {
        f.m_strParamNames[i] = "N" + std::to_string(i + 1);
        // Order is default, minimum, maximum, step: the third parameter gets 7, 2, 102 and 0.5.
        f.m_params[i] = {float(i + 5), float(i), float(100 + i), 0.5f};
    }
    FormulaInstruction code[] = {
        FormulaInstruction::Make(0x40117),
        FormulaInstruction::WithFloat(FML_CODE_PUSH_NUMBER, 5.0f),
        FormulaInstruction::Make(0x40610),
        FormulaInstruction::WithIndex(FML_CODE_STORE, 0, 0, 0),
    };
    f.EncryptOperand(code, 4);
    f.m_arrSpareWords = {1, 2, 3};
    // Each constant ends with a 0xFF byte, so this text holds two.
    f.m_strStringConstants = std::string("涨") + '\xFF' + "abc" + '\xFF';
    f.m_strCompilerText2 = std::string("VAR1") + '\xFF';
    f.m_bSystem = 0;
    f.m_bReadsBarData = 1;
    f.m_bReadsBarDataValid = 1;
    f.m_dwReservedFlag = 1;
    f.m_strReservedText = "reserved";
    CFormulaResultObj* a = f.AddOutput("MA5");
    a->m_nThick = 4;
    a->m_nPrecision = 3;
    a->m_nShift = 2;
    a->m_nStyle = -1;
    a->m_dwColour = 0x0000FF;
    CFormulaResultObj* b = f.AddOutput("");
    b->m_wKind = FML_LINE_DRAWING;
    f.AddReference("MACD", "DIFF");
}

inline std::unique_ptr<CFormulaObject> MakeFormula(uint32_t kind, const std::string& name, bool system = false)
{
    std::unique_ptr<CFormulaObject> f(CFormulaObject::NewOfKind(kind));
    FillFormula(*f, name, 2);
    f->m_bSystem = system ? 1 : 0;
    return f;
}

// The tree's own MA and a three-parameter KDJ, the formulas parameter and
// template files name; returns KDJ, MA through *ma.
inline CFormulaObject* AddMaAndKdj(CFormulaTree& tree, CFormulaObject** ma)
{
    *ma = tree.FindFormula("MA", 0);
    // A tree that already has an MA keeps it; otherwise release() hands the new one to the tree.
    if (!*ma)
        *ma = tree.AddFormula(MakeFormula(0, "MA").release(), 0, false, false);
    auto k = MakeFormula(0, "KDJ");
    // MakeFormula gives two parameters; this second fill raises the count to three.
    FillFormula(*k, "KDJ", 3);
    return tree.AddFormula(k.release(), 0, false, false);
}
