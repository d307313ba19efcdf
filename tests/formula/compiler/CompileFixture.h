/*
 * Compiles one formula text per call and returns the error, its position and the compiled unit
 * together. CompileText lends the unit and the directory to an analyzer that is shared by all
 * calls, so each call sets both anew before compiling.
 */
#pragma once
// Compiles formula texts with one analyzer over a small formula directory.

#include "formula/compiler/ActionAnalyzer.h"

#include <map>
#include <string>

class FakeFormulaDirectory : public IFormulaDirectory {
public:
    // name (upper case), class, parameter count
    void Add(const std::string& name, int cls, int parameters) { m_formulas[{name, cls}] = parameters; }
    // The name must match the added one exactly, together with the class; on a miss the target is
    // left untouched.
    bool FindReferencedFormula(std::string_view upperName, int classIndex,
                               SFormulaReferenceTarget* target) const override
    {
        auto it = m_formulas.find({std::string(upperName), classIndex});
        if (it == m_formulas.end())
            return false;
        target->name = it->first.first;
        target->parameterCount = it->second;
        return true;
    }

private:
    std::map<std::pair<std::string, int>, int> m_formulas;
};

struct CompileResult {
    int error = 0;
    int line = 0;
    int column = 0;
    SFormulaCompileUnit unit;
};

inline CompileResult CompileText(const std::string& source, uint32_t kind = FML_KIND_INDICATOR,
                                 const IFormulaDirectory* directory = nullptr, const std::string& name = "TEST")
{
    static CActionAnalyzer analyzer;
    CompileResult r;
    r.unit.kind = kind;
    r.unit.name = name;
    r.unit.source = source;
    analyzer.SetFormulaDirectory(directory);
    analyzer.SetFormula(&r.unit);
    r.error = analyzer.Compile();
    r.line = analyzer.GetErrorLine();
    r.column = analyzer.GetErrorColumn();
    // The static analyzer outlives r, so it must not keep the address of r.unit. The cast selects
    // the overload, since formula objects can be set too.
    analyzer.SetFormula(static_cast<SFormulaCompileUnit*>(nullptr));
    return r;
}
