// Compiling a formula object: its kind, parameters and source go in, the
// compile's results go back into the object.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaObject.h"
#include "formula/compiler/FormulaTreeDirectory.h"

// Wraps the tree in a directory object this analyzer owns. m_pDirectory is a plain pointer into
// it, so the two are replaced together; a pointer kept from an earlier call dangles after the next
// one.
void CActionAnalyzer::SetFormulaTree(const CFormulaTree* tree)
{
    m_treeDirectory = std::make_unique<CFormulaTreeDirectory>(tree);
    m_pDirectory = m_treeDirectory.get();
}

// Copies the object's kind, name, source and parameters into a compile unit of our own, so parsing
// works on the copy and the object changes only in WriteBackToObject. A null formula is passed on
// as a null unit.
void CActionAnalyzer::SetFormula(CFormulaObject* formula)
{
    if (!formula) {
        SetFormula(static_cast<SFormulaCompileUnit*>(nullptr));
        return;
    }
    auto unit = std::make_unique<SFormulaCompileUnit>();
    unit->kind = formula->GetKind();
    unit->name = formula->m_strName;
    unit->source = formula->m_strSource;
    // The count is held between 0 and kMaxFormulaParams because it indexes the object's parameter
    // arrays below.
    int count = formula->m_nParamCount;
    if (count < 0)
        count = 0;
    if (count > kMaxFormulaParams)
        count = kMaxFormulaParams;
    for (int i = 0; i < count; ++i) {
        SFormulaParamDef p;
        p.name = formula->m_strParamNames[i];
        p.defaultValue = formula->m_params[i].m_fDefault;
        p.minimum = formula->m_params[i].m_fMin;
        p.maximum = formula->m_params[i].m_fMax;
        p.step = formula->m_params[i].m_fStep;
        unit->parameters.push_back(p);
    }
    // The member must own the unit before its raw pointer is handed over, since the unit has to
    // outlive this call until the results are written back.
    m_objectUnit = std::move(unit);
    SetFormula(m_objectUnit.get());
    m_pObject = formula;
}

void CActionAnalyzer::WriteBackToObject()
{
    CFormulaObject& f = *m_pObject;
    const SFormulaCompileUnit& u = *m_objectUnit;
    // Previous compile results are gone whatever this compile gives; a
    // failed compile stores nothing else.
    f.Clear();
    // These two errors still count as a finished compile, so code, symbols and outputs are stored
    // for them.
    bool finished = m_nError == 0 || m_nError == FML_ERR_NO_OUTPUT || m_nError == FML_ERR_SCREEN_OUTPUTS;
    if (!finished)
        return;
    // Parameters declared by INPUT stay with the formula.
    int count = static_cast<int>(u.parameters.size());
    if (count > kMaxFormulaParams)
        count = kMaxFormulaParams;
    for (int i = 0; i < count; ++i) {
        f.m_strParamNames[i] = u.parameters[i].name;
        f.m_params[i].m_fDefault = u.parameters[i].defaultValue;
        f.m_params[i].m_fMin = u.parameters[i].minimum;
        f.m_params[i].m_fMax = u.parameters[i].maximum;
        f.m_params[i].m_fStep = u.parameters[i].step;
    }
    f.m_nParamCount = count;
    // A formula without a REFLINE statement, or an object that is no indicator, gets no list here.
    if (u.refLinesSet)
        if (auto* indicator = dynamic_cast<CIndiAnaysisFormula*>(&f))
            indicator->m_arrRefLines = u.refLines;
    if (!u.code.empty())
        f.EncryptOperand(u.code.data(), static_cast<uint32_t>(u.code.size()));
    f.m_arrSymbolMap = u.symbolMap;
    for (const SFormulaOutputLine& line : u.outputs) {
        CFormulaResultObj* out = f.AddOutput(line.name);
        out->m_nThick = line.width;
        out->m_nPrecision = line.precision;
        out->m_nShift = line.shift;
        out->m_nStyle = line.style;
        out->m_dwColour = line.colour;
    }
    for (const SFormulaReference& r : u.references)
        f.AddReference(r.formula, r.output);
    // Stored only for a compile without any error; the two tolerated errors stop short of this.
    if (m_nError == 0) {
        f.m_wCodeFlags = u.codeFlags;
        f.m_strStringConstants = u.stringConstants;
        f.m_strCompilerText1 = u.compilerText1;
        f.m_strCompilerText2 = u.variableNames;
    }
}
