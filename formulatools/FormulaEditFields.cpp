/*
 * Takes an edited name and source into a working formula and compiles it. StoreNameAndSource
 * checks and stores the fields, and CompileEditedFormula then compiles what work holds; both
 * return 0 on success or an error code.
 */
#include "formulatools/FormulaEditFields.h"

#include "formula/FormulaObject.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

int StoreNameAndSource(CFormulaObject& work, const CFormulaObject* target, const std::string& name,
                       const std::string& source, const CFormulaTree* tree)
{
    const std::string trimmed = Trim(source);
    if (trimmed.empty())
        return FML_ERR_NO_OUTPUT;
    std::string stored;
    for (char c : trimmed) {
        // Gives a lone line feed its carriage return: "a\nb" becomes "a\r\nb", and an existing
        // pair stays as it is.
        if (c == '\n' && (stored.empty() || stored.back() != '\r'))
            stored += '\r';
        stored += c;
    }
    // Stored before the name is checked, so a name error still leaves the new source in work.
    work.m_strSource = stored;
    const std::string wanted = Trim(name);
    if (wanted.empty())
        return FML_ERR_NAME;
    if (tree) {
        const CFormulaObject* found = tree->FindFormula(wanted, static_cast<int>(work.GetKind()));
        // The formula being edited may keep its own name; with a null target any match is refused.
        if (found && found != target)
            return FML_ERR_NAME;
    }
    work.m_strName = wanted;
    return 0;
}

int CompileEditedFormula(CFormulaObject& work, const CFormulaTree* tree, std::string* message, int* errorLine,
                         int* errorColumn)
{
    CActionAnalyzer compiler;
    compiler.SetFormulaTree(tree);
    compiler.SetFormula(&work);
    const int result = compiler.Compile();
    if (message)
        *message = result == 0 ? std::string("没有错误")
                               : Format("错误:%s,在%d行,%d列", CFormulaAction::GetErrorText(result).c_str(),
                                        compiler.GetErrorLine() + 1, compiler.GetErrorColumn());
    if (errorLine)
        *errorLine = compiler.GetErrorLine();
    if (errorColumn)
        *errorColumn = compiler.GetErrorColumn();
    return result;
}
