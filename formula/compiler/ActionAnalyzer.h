#pragma once
// The formula compiler: formula text to instruction code. A recursive-descent
// parser over the tokens of its scanner, which type-checks every expression
// and emits code as it parses; jumps are resolved at the end, when the output
// lines, symbol map, flags and texts are written into the formula.
//
// The source is scanned in its GBK form (the form formula files hold), so
// names are limited, and errors positioned, by GBK bytes as users of the
// formula files expect; everything written back is UTF-8.
//
// Use: SetFormula, then Compile (0 or the first error's code; its line and
// column, both from 0, stay in the object), as often as needed.

#include "formula/compiler/FormulaAction.h"
#include "formula/compiler/FormulaCompileUnit.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct FunctionTableEntry;
class CFormulaObject;
class CFormulaTree;

class CActionAnalyzer : public CFormulaAction {
public:
    // How deeply statements and operands may nest (parentheses, arguments,
    // subscripts, signs, IF, BEGIN and loop bodies together).
    static constexpr int kMaxNesting = 200;

    CActionAnalyzer();
    ~CActionAnalyzer() override;

    // Binds the formula: its kind, parameters (as parameter symbols) and
    // source. The unit must outlive the compile; Compile writes its results
    // into it. Null unbinds.
    void SetFormula(SFormulaCompileUnit* unit);
    // Binds a formula object: Compile reads its kind, parameters and source
    // and writes code (encoded), output lines, symbol map, references,
    // reference lines, flags, texts and INPUT parameters back into it. The
    // object must outlive the compile.
    void SetFormula(CFormulaObject* formula);
    // Where references are resolved; none: every reference is error 27.
    void SetFormulaDirectory(const IFormulaDirectory* directory) { m_pDirectory = directory; }
    // References resolved in a formula tree (kept by the analyzer).
    void SetFormulaTree(const CFormulaTree* tree);

    // Compiles the bound formula. Returns 0 or the error code.
    int Compile();
    int Action() override { return Compile(); }

    // Editor services. TranslateNames: the text with function names turned
    // into their Chinese names (toChinese) or back. GetWordHelp: name and help
    // of the function under byte position `position` of the UTF-8 text.
    static std::string TranslateNames(std::string_view text, bool toChinese);
    static bool GetWordHelp(std::string_view text, int position, std::string* name, std::string* help);

private:
    // ---- scanner (ActionAnalyzerLexer.cpp)
    // What a look-ahead restores: the scanner, the current token and the
    // error state (errors seen ahead are recorded when the tokens are read
    // for real).
    struct ScanState {
        uint32_t token, prevToken;
        size_t pos;
        unsigned char cur;
        int line, column;
        uint32_t funcId;
        const FunctionTableEntry* funcEntry;
        int index;
        double value;
        std::string text;
        std::string upper;
        int error, errorLine, errorColumn;
    };
    void NextChar();
    void SkipBlanks();
    void NextToken();
    uint32_t PeekToken();
    void SaveScanState(ScanState* s) const;
    void RestoreScanState(const ScanState& s);
    void ReadName();
    void ReadNumber();
    void ReadString();
    void ReadOperator();
    void ReadReferenceName();
    void SkipReferenceText();
    bool MatchFunction();
    bool MatchKeyword();
    bool MatchParameter();
    void MatchVariable();
    void AddStringConstant();
    std::string UpperUtf8Name() const;

    // ---- statements (ActionAnalyzerParser.cpp)
    // Counts the nesting of statements and operands, the two places every
    // recursion of the parser passes through; past kMaxNesting it records
    // error 36 and the caller returns at once, so no formula text can
    // exhaust the stack.
    class NestingGuard {
    public:
        explicit NestingGuard(CActionAnalyzer& a);
        ~NestingGuard() { --m_a.m_nNesting; }
        NestingGuard(const NestingGuard&) = delete;
        NestingGuard& operator=(const NestingGuard&) = delete;
        bool Entered() const { return m_entered; }

    private:
        CActionAnalyzer& m_a;
        bool m_entered;
    };
    void ResetCompileState();
    void DiscardCompileResults();
    void SetError(int code);
    void ParseStatement(bool consume);
    void ParseInput();
    void ParseVariable();
    void ParseRefLine();
    void ParseBlock();
    void ParseFor();
    void ParseWhile();
    void ParseIf();
    void ParseBreakContinue();
    void ParseStyleWords(CBaseSymbolWord* symbol);
    void SkipToStatementStart();
    bool IsStatementStart(uint32_t token) const;
    bool IfIsStatement();
    bool ReadSignedConstant(float* value);

    // ---- expressions (ActionAnalyzerExpression.cpp)
    uint32_t ParseExpression();
    uint32_t ParseAnd();
    uint32_t ParseComparison();
    uint32_t ParseAdditive();
    uint32_t ParseMultiplicative();
    uint32_t ParsePrimary();
    uint32_t ParseFunctionCall();
    uint32_t ParseArguments(const FunctionTableEntry* entry, uint32_t* argKinds, int* argCount);
    uint32_t ParseReference();
    int ParseReferenceArgs(int parameterCount);

    // ---- emission and symbols (ActionAnalyzerEmit.cpp)
    void Emit(const FormulaInstruction& ins);
    // An instruction naming non-parameter symbol `var`; its index becomes
    // absolute (parameter count + var) when the code is finished.
    void EmitSymbol(uint32_t code, int var, uint8_t flag6 = 0, uint8_t flag7 = 0);
    void EmitSymbolConstant(int var);
    void EmitConstant(float value);
    void EmitOperator(uint32_t code) { Emit(FormulaInstruction::Make(code)); }
    int NewLabel();
    void SetLabel(int label) { m_labels[label] = m_nCodeCount; }
    void EmitJump(uint32_t code, int label);
    CBaseSymbolWord* Var(int var) { return m_symbols[m_nParameters + var].get(); }
    int VarCount() const { return static_cast<int>(m_symbols.size()) - m_nParameters; }
    int FindVar(const std::string& utf8Upper) const;
    int AddVar(const std::string& utf8Upper, uint32_t state);
    void AddVariableName(const std::string& utf8Upper);
    void FinishCode();
    void StoreCode();

    void WriteBackToObject();

    SFormulaCompileUnit* m_pUnit = nullptr;
    CFormulaObject* m_pObject = nullptr;       // bound object, compiled through m_objectUnit
    std::unique_ptr<SFormulaCompileUnit> m_objectUnit;
    std::unique_ptr<IFormulaDirectory> m_treeDirectory;
    const IFormulaDirectory* m_pDirectory = nullptr;

    // Scanner state.
    std::string m_source;        // GBK bytes
    size_t m_pos = 0;            // next byte to read
    unsigned char m_cur = ' ';   // current character
    unsigned char m_lastRaw = 0; // the byte last read
    int m_line = 0;
    int m_column = 0;
    std::vector<char> m_commentStack;
    uint32_t m_token = 0;
    double m_value = 0;          // number or style-word value
    int m_index = 0;             // parameter, variable or string index
    uint32_t m_funcId = 0;
    const FunctionTableEntry* m_pFunc = nullptr;
    std::string m_text;          // token characters (GBK)
    std::string m_upper;         // upper-cased name (GBK)
    uint32_t m_prevToken = 0;    // the token before the current one
    bool m_bReferenceMode = false;
    bool m_bInputMode = false;
    bool m_bQuietScan = false;   // a look-ahead: no symbols, parameters or strings are made
    std::vector<std::string> m_strings;  // GBK string constants
    std::unordered_map<std::string, int> m_stringIndex;

    // Parser state.
    std::vector<uint32_t> m_labels;
    std::vector<uint32_t> m_jumpAt;           // instructions whose operand is a label
    std::vector<uint32_t> m_symbolAt;         // instructions naming a non-parameter symbol
    std::vector<uint32_t> m_symbolConstantAt; // constants holding a non-parameter symbol index
    int m_nNesting = 0;
    int m_nLoopDepth = 0;
    int m_breakLabels[30] = {};
    int m_continueLabels[30] = {};
    bool m_bUsesTickDetail = false;
    bool m_bUsesBreadth = false;
    bool m_bUsesDataN = false;
    std::unordered_map<std::string, int> m_varIndex;  // UTF-8 upper name -> var (named symbols only)

    // The parameters as they were before the compile, restored when it fails.
    std::vector<SFormulaParamDef> m_paramsBefore;
    std::vector<float> m_paramValuesBefore;
};
