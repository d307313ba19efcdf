/*
 * Completions, call tips and error positions for the code editor. The first two search the
 * built-in function table and then the formulas of the tree, comparing in ASCII upper case, and
 * build their texts from the function's help or the formula's parameters. FormulaErrorPlace works
 * apart from them: it turns the compiler's row and column in the stored source into a place in the
 * text as typed.
 */
#include "formulatools/FormulaEditorWords.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaTree.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

#include <algorithm>

namespace {

// upperPrefix must be in upper case already; only text is converted here, and only as much of it
// as is compared.
bool BeginsWith(std::string_view text, std::string_view upperPrefix)
{
    return text.size() >= upperPrefix.size() && ToUpperAscii(std::string(text.substr(0, upperPrefix.size()))) == upperPrefix;
}

bool SameName(const char* name, std::string_view upper)
{
    return name && ToUpperAscii(name) == upper;
}

// Calls fn(formula) for every formula of the tree.
template <class Fn>
void ForEachFormula(const CFormulaTree* tree, Fn fn)
{
    if (!tree)
        return;
    for (int c = 0; c < CFormulaTree::kClassCount; ++c) {
        const CFormulaClass* kind = tree->GetClass(c);
        for (int i = 0; kind && i < kind->GetCount(); ++i)
            if (const CFormulaObject* f = kind->GetFormula(i))
                fn(*f);
    }
}

// The usage line of a function's help ("MA(X,N)" out of "MA(X,N),求X的N日简
// 单移动平均值。"), else the name with one placeholder per argument.
std::string FunctionUsage(const FunctionTableEntry& f)
{
    const std::string help = f.help ? f.help : "";
    const size_t usage = help.find("用法:\r\n");
    if (usage != std::string::npos) {
        const size_t from = usage + std::string_view("用法:\r\n").size();
        // When no row end follows, find gives npos and the count is still larger than the rest of
        // the help, so substr takes all of it.
        std::string line = help.substr(from, help.find("\r\n", from) - from);
        const size_t open = line.find('(');
        const size_t close = line.find(')');
        if (open != std::string::npos && close != std::string::npos && open < close)
            return line.substr(0, close + 1);
    }
    std::string text = f.name ? f.name : "";
    // Two arguments give "NAME(X1,X2)"; a function without arguments is shown by its bare name.
    if (f.ArgCount() > 0) {
        text += "(";
        for (int i = 0; i < f.ArgCount(); ++i)
            text += i ? ",X" + std::to_string(i + 1) : "X1";
        text += ")";
    }
    return text;
}

// A formula without parameters gives "NAME()", so the result is not empty even then;
// FormulaCallTip relies on this to stop at its first match.
std::string FormulaUsage(const CFormulaObject& f)
{
    std::string text = f.m_strName + "(";
    for (int i = 0; i < std::min(f.GetParamCount(), kMaxFormulaParams); ++i)
        text += Format("%s%s=%g", i ? "," : "", f.m_strParamNames[i].c_str(), double(f.m_params[i].m_fDefault));
    return text + ")";
}

} // namespace

std::vector<std::string> FormulaCompletions(std::string_view prefix, const CFormulaTree* tree)
{
    std::vector<std::string> words;
    if (prefix.empty())
        return words;
    const std::string upper = ToUpperAscii(std::string(prefix));
    // Table entries may lack an alias or a Chinese name, hence the test for null and empty words.
    auto offer = [&](const char* word) {
        if (word && *word && BeginsWith(word, upper))
            words.emplace_back(word);
    };
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionTableEntry& f = FunctionTable[i];
        offer(f.name);
        offer(f.alias);
        offer(f.chinese);
    }
    ForEachFormula(tree, [&](const CFormulaObject& f) {
        offer(f.m_strName.c_str());
        offer(f.m_strDescription.c_str());
    });
    // unique drops only equal neighbours, so the sort has to come first. Repeats arise when, say,
    // a formula's name equals a function's alias.
    std::sort(words.begin(), words.end());
    words.erase(std::unique(words.begin(), words.end()), words.end());
    return words;
}

std::string FormulaCallTip(std::string_view name, const CFormulaTree* tree)
{
    const std::string upper = ToUpperAscii(std::string(name));
    if (upper.empty())
        return {};
    for (int i = 0; i < FunctionTableCount; ++i) {
        const FunctionTableEntry& f = FunctionTable[i];
        // Keywords take no arguments in brackets to explain, so they are passed over and the name
        // may still match a formula below.
        if (f.id != FML_ID_KEYWORD && (SameName(f.name, upper) || SameName(f.alias, upper) || SameName(f.chinese, upper)))
            return FunctionUsage(f) + (f.chinese ? std::string(" ") + f.chinese : std::string());
    }
    std::string tip;
    ForEachFormula(tree, [&](const CFormulaObject& f) {
        if (tip.empty() && ToUpperAscii(f.m_strName) == upper)
            tip = FormulaUsage(f) + (f.m_strDescription.empty() ? "" : " " + f.m_strDescription);
    });
    return tip;
}

// For the text "\r\n  A:=B;" the stored source starts at "A". An error at row 0, column 4 goes to
// editor row 1, where two blanks are skipped and A, :, =, B count to 4, which gives character 5.
SFormulaTextPlace FormulaErrorPlace(std::string_view editorText, int errorLine, int errorColumn)
{
    // The rows the stored source lost in front, and on its first row the
    // columns it lost.
    const size_t kept = editorText.find_first_not_of(" \t\r\n");
    // Text of blanks alone counts as lost entirely.
    const std::string_view lost = editorText.substr(0, kept == std::string_view::npos ? editorText.size() : kept);
    int row = 0;
    size_t rowStart = 0;
    for (size_t i = 0; i < lost.size(); ++i)
        if (lost[i] == '\n') {
            ++row;
            rowStart = i + 1;
        }
    row += std::max(0, errorLine);
    // The row of the editor's text the error is on.
    size_t at = 0;
    // If the text has fewer rows than asked for, r is its last row and the place is that row's
    // start.
    for (int r = 0; r < row; ++r) {
        const size_t next = editorText.find('\n', at);
        if (next == std::string_view::npos)
            return {r, 0};
        at = next + 1;
    }
    std::string_view line = editorText.substr(at, editorText.find('\n', at) - at);
    // The CR belongs to the row end and must not count as a character of the row.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    // On the first kept row the compiler's columns start after the blanks trimmed.
    const size_t skip = errorLine <= 0 && at == rowStart ? lost.size() - rowStart : 0;
    // Columns are counted in GBK bytes, so a Chinese character takes 2 where UTF-8 would give 3.
    const std::string gbk = Utf8ToGbk(line);
    int column = 0;
    int character = 0;
    // i moves by bytes and character by whole characters. Leaving by break skips the increment, so
    // character is the one the error is at; running out leaves it at the row's length.
    for (size_t i = 0; i < gbk.size(); ++character) {
        const auto c = static_cast<unsigned char>(gbk[i]);
        const bool pair = IsGbkLeadByte(c) && i + 1 < gbk.size();
        if (static_cast<size_t>(character) >= skip) {
            // The column counts the characters read up to and with the
            // one the error was found at.
            column = c == '\t' ? (column / 4 + 1) * 4 : c == '/' ? column : column + (pair ? 2 : 1);
            if (column >= errorColumn)
                break;
        }
        i += pair ? 2 : 1;
    }
    return {row, character};
}
