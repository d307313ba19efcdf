#pragma once
// What an imported formula must pass before it may enter the formula tree.
// A .fml file comes from another installation: the compiled code it carries
// is never run. The formula is compiled again from its source, so what runs
// is what the user can read; a formula without a readable source cannot be
// checked and is refused. Script blocks are refused (the program runs no
// scripts); calls into extension libraries are refused unless the user
// trusts the file they came in.

#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

enum class FmlImportVerdict {
    ok,
    noSource,       // only compiled code, or a locked source that cannot be deciphered
    scriptBlock,    // "<%" in the source
    compileError,   // the source does not compile here
    extensionCalls, // compiled, but calls extension libraries: needs the user's trust
};

struct SFmlImportCheck {
    FmlImportVerdict verdict = FmlImportVerdict::ok;
    int errorCode = 0;
    int errorLine = 0;   // from 0
    int errorColumn = 0; // from 0
};

// Drops the stored code and everything compiled with it, then compiles the
// source; references are resolved in tree (none when null). On every verdict
// but ok and extensionCalls the formula holds no code.
SFmlImportCheck RecompileImportedFormula(CFormulaObject& formula, const CFormulaTree* tree);

// The line that says why a formula was refused.
std::string DescribeImportRefusal(const CFormulaObject& formula, const SFmlImportCheck& check);

// Recompiles every formula of a file (named fileName in the messages). Those
// refused are dropped and named in one message; those with extension calls
// are kept only when the user, asked once for the file, trusts it (the
// question's default is No). Returns the number dropped.
int CheckImportedFormulas(std::vector<std::unique_ptr<CFormulaObject>>& formulas, const CFormulaTree* tree,
                          const std::string& fileName);
