/*
 * Decides which formulas read from a file may stay in the caller's list. CheckImportedFormulas
 * makes two passes: the first recompiles the formulas and gathers the names of those that call
 * extension libraries, the second keeps or drops them once the user has answered for the whole
 * file. RecompileImportedFormula gives the verdict and changes the formula in place, so a kept
 * formula carries the code made here. DescribeImportRefusal turns a verdict into a message line.
 */
#include "formulatools/FmlImportCheck.h"

#include "formula/FormulaObject.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/FormulaErrorCode.h"
#include "formula/interp/ActionPerformer.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"

namespace {

constexpr int kCodeKindExtension = 3;

// Runs twice on a formula that fails to compile: before the compiler, to remove what came with the
// file, and after it, to remove what the failed run may have left. The source is not touched.
void DropCompiledCode(CFormulaObject& f)
{
    f.Clear();
    f.m_wCodeFlags = 0;
    f.m_strStringConstants.clear();
    f.m_strCompilerText1.clear();
    f.m_strCompilerText2.clear();
    f.m_bReadsBarDataValid = 0;
}

} // namespace

SFmlImportCheck RecompileImportedFormula(CFormulaObject& formula, const CFormulaTree* tree)
{
    SFmlImportCheck check;
    // Comes before the early returns, so a formula refused for its source does not keep the code
    // it arrived with.
    DropCompiledCode(formula);
    if (formula.m_strSource.empty()) {
        check.verdict = FmlImportVerdict::noSource;
        return check;
    }
    // A plain text search: "<%" inside a comment or a quoted text refuses the formula too.
    if (formula.m_strSource.find("<%") != std::string::npos) {
        check.verdict = FmlImportVerdict::scriptBlock;
        return check;
    }
    CActionAnalyzer compiler;
    compiler.SetFormulaTree(tree);
    compiler.SetFormula(&formula);
    const int code = compiler.Compile();
    compiler.SetFormula(static_cast<CFormulaObject*>(nullptr));
    // The compiler keeps the code of a formula that only lacks the outputs its kind wants.
    const bool finished = code == 0 || code == FML_ERR_NO_OUTPUT || code == FML_ERR_SCREEN_OUTPUTS;
    // A result of 0 with an empty m_code is refused as well, so errorCode can be 0 under
    // compileError.
    if (!finished || formula.m_code.empty()) {
        DropCompiledCode(formula);
        check.verdict = FmlImportVerdict::compileError;
        check.errorCode = code;
        check.errorLine = compiler.GetErrorLine();
        check.errorColumn = compiler.GetErrorColumn();
        return check;
    }
    CActionPerformer performer;
    performer.SetFormula(&formula);
    if (performer.HasCodeKind(kCodeKindExtension))
        check.verdict = FmlImportVerdict::extensionCalls;
    performer.SetFormula(nullptr);
    return check;
}

std::string DescribeImportRefusal(const CFormulaObject& formula, const SFmlImportCheck& check)
{
    const char* name = formula.m_strName.c_str();
    switch (check.verdict) {
    case FmlImportVerdict::noSource: return Format("\"%s\"没有可读的公式源码，无法检查", name);
    case FmlImportVerdict::scriptBlock: return Format("\"%s\"含有脚本，本系统不运行脚本", name);
    case FmlImportVerdict::compileError:
        return Format("\"%s\"编译出错(第%d行第%d列): %s", name, check.errorLine + 1, check.errorColumn + 1,
                      CActionAnalyzer::GetErrorText(check.errorCode).c_str());
    case FmlImportVerdict::extensionCalls: return Format("\"%s\"调用了扩展库，文件未被信任", name);
    case FmlImportVerdict::ok: break;
    }
    return {};
}

int CheckImportedFormulas(std::vector<std::unique_ptr<CFormulaObject>>& formulas, const CFormulaTree* tree,
                          const std::string& fileName)
{
    std::vector<SFmlImportCheck> checks;
    std::string extensionNames;
    for (auto& f : formulas) {
        checks.push_back(RecompileImportedFormula(*f, tree));
        if (checks.back().verdict == FmlImportVerdict::extensionCalls)
            extensionNames += (extensionNames.empty() ? "\"" : "、\"") + f->m_strName + "\"";
    }
    // Stays false on any answer but Yes.
    bool trusted = false;
    if (!extensionNames.empty()) {
        const std::string question =
            Format("公式文件%s中的公式%s调用了扩展库。\r\n扩展库的代码不经检查就会运行，只有信任该文件的来源才能导入。\r\n是否信任该文件?",
                   fileName.c_str(), extensionNames.c_str());
        trusted = QVMessageBox(question, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
    }
    std::string refused;
    std::vector<std::unique_ptr<CFormulaObject>> kept;
    // checks[i] belongs to formulas[i]. Moving an entry out leaves a null pointer in its place, so
    // the indexes and the size hold through the loop.
    for (size_t i = 0; i < formulas.size(); ++i) {
        const FmlImportVerdict v = checks[i].verdict;
        if (v == FmlImportVerdict::ok || (v == FmlImportVerdict::extensionCalls && trusted))
            kept.push_back(std::move(formulas[i]));
        else
            refused += "\r\n" + DescribeImportRefusal(*formulas[i], checks[i]);
    }
    // Must be counted before the list is replaced: 5 formulas with 3 kept give 2.
    const int dropped = static_cast<int>(formulas.size() - kept.size());
    formulas = std::move(kept);
    if (dropped > 0)
        QVMessageBox(Format("公式文件%s中有%d个公式不能导入:", fileName.c_str(), dropped) + refused,
                     MB_OK | MB_ICONWARNING);
    return dropped;
}
