// The scanner of the formula compiler: characters with their line and
// column, comments, and tokens with names classified through the function
// catalogue, the keyword table, the parameters and the variables.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/compiler/FormulaTokens.h"
#include "formula/compiler/KeywordTable.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Gbk.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t kMaxNameChars = 16;
constexpr size_t kMaxStringChars = 1000;
constexpr int kMaxNumberDigits = 39;

std::string UpperGbk(std::string_view gbk)
{
    std::string out(gbk);
    for (size_t i = 0; i < out.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(out[i]);
        if (c >= 0x80) {
            ++i;  // the second byte of a double-byte character stays as it is
        } else if (c >= 'a' && c <= 'z') {
            out[i] = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

} // namespace

// Reads one character. Tab, CR and LF become blanks (a tab moves the column
// to the next multiple of 4, LF starts a line); "//" and "{" open comments,
// which are skipped and read as one blank. Comments nest: a "{" or "//"
// inside a brace comment opens another one, so braces must pair. Kept
// iterative so a long run of "{" cannot exhaust the stack.
void CActionAnalyzer::NextChar()
{
    m_commentStack.clear();
    for (;;) {
        if (m_pos >= m_source.size()) {
            m_cur = 0;
            if (!m_commentStack.empty())
                m_cur = ' ';  // a comment left open runs to the end of the text
            m_commentStack.clear();
            return;
        }
        unsigned char c = static_cast<unsigned char>(m_source[m_pos]);
        size_t at = m_pos++;
        m_lastRaw = c;
        bool opens = false;
        switch (c) {
        case '\t':
            m_column = (m_column / 4 + 1) * 4;
            m_cur = ' ';
            break;
        case '\r':
            m_cur = ' ';
            break;
        case '\n':
            ++m_line;
            m_column = 0;
            m_cur = ' ';
            break;
        case '/':
            // Not counted in the column.
            m_cur = '/';
            opens = m_pos < m_source.size() && m_source[m_pos] == '/';
            break;
        case '{':
            if (at == 0 || static_cast<unsigned char>(m_source[at - 1]) < 0x80) {
                m_cur = '{';
                opens = true;
            } else {
                ++m_column;  // the second byte of a double-byte character
                m_cur = '{';
            }
            break;
        default:
            ++m_column;
            m_cur = c;
            break;
        }
        if (opens) {
            m_commentStack.push_back(static_cast<char>(c));
            continue;
        }
        if (m_commentStack.empty())
            return;
        // Inside a comment: does this character close the innermost one?
        char kind = m_commentStack.back();
        bool closes = kind == '{' ? (m_cur == '}') : (m_lastRaw == '\n');
        if (!closes)
            continue;
        m_commentStack.pop_back();
        m_cur = ' ';
        if (m_commentStack.empty())
            return;
        // The enclosing comments see a blank whose raw byte was the closer:
        // a line feed ends every line comment around it as well.
        while (!m_commentStack.empty() && m_commentStack.back() == '/' && m_lastRaw == '\n')
            m_commentStack.pop_back();
        if (m_commentStack.empty())
            return;
    }
}

void CActionAnalyzer::SkipBlanks()
{
    while (m_cur == ' ')
        NextChar();
}

void CActionAnalyzer::SaveScanState(ScanState* s) const
{
    s->token = m_token;
    s->prevToken = m_prevToken;
    s->pos = m_pos;
    s->cur = m_cur;
    s->line = m_line;
    s->column = m_column;
    s->funcId = m_funcId;
    s->funcEntry = m_pFunc;
    s->index = m_index;
    s->value = m_value;
    s->text = m_text;
    s->upper = m_upper;
    s->error = m_nError;
    s->errorLine = m_nErrorLine;
    s->errorColumn = m_nErrorColumn;
}

void CActionAnalyzer::RestoreScanState(const ScanState& s)
{
    m_token = s.token;
    m_prevToken = s.prevToken;
    m_pos = s.pos;
    m_cur = s.cur;
    m_line = s.line;
    m_column = s.column;
    m_funcId = s.funcId;
    m_pFunc = s.funcEntry;
    m_index = s.index;
    m_value = s.value;
    m_text = s.text;
    m_upper = s.upper;
    m_nError = s.error;
    m_nErrorLine = s.errorLine;
    m_nErrorColumn = s.errorColumn;
}

// Errors of the look-ahead are left to the real read of the token (which
// records them at the same place); a reference reads its name raw instead,
// so a long formula name there is no name-length error.
uint32_t CActionAnalyzer::PeekToken()
{
    ScanState s;
    SaveScanState(&s);
    NextToken();
    uint32_t next = m_token;
    RestoreScanState(s);
    return next;
}

// Steps over the rest of a quoted reference, whose names are raw text.
void CActionAnalyzer::SkipReferenceText()
{
    while (m_cur != 0 && m_cur != '"')
        NextChar();
    if (m_cur == '"')
        NextChar();
}

void CActionAnalyzer::NextToken()
{
    m_prevToken = m_token;
    SkipBlanks();
    m_text.clear();
    switch (CharClassTable[m_cur]) {
    case CHAR_LETTER:
        ReadName();
        break;
    case CHAR_DIGIT:
        if (m_bReferenceMode)
            ReadName();
        else
            ReadNumber();
        break;
    case CHAR_QUOTE:
        ReadString();
        if (!m_bQuietScan)
            AddStringConstant();
        m_token = TOK_STRING;
        break;
    case CHAR_END:
        m_token = TOK_END;
        break;
    default:
        ReadOperator();
        break;
    }
}

void CActionAnalyzer::AddStringConstant()
{
    auto it = m_stringIndex.find(m_text);
    if (it != m_stringIndex.end()) {
        m_index = it->second;
        return;
    }
    m_index = static_cast<int>(m_strings.size());
    m_strings.push_back(m_text);
    m_stringIndex.emplace(m_text, m_index);
    if (m_pUnit) {
        m_pUnit->stringConstants += GbkToUtf8(m_text);
        m_pUnit->stringConstants += kFormulaItemSeparator;
    }
}

void CActionAnalyzer::ReadOperator()
{
    unsigned char c = m_cur;
    m_text.push_back(static_cast<char>(c));
    NextChar();
    unsigned char n = m_cur;
    auto two = [&](uint32_t token) {
        m_text.push_back(static_cast<char>(n));
        NextChar();
        m_token = token;
    };
    switch (c) {
    case '&':
        if (n == '&')
            two(TOK_AND);
        else
            m_token = TOK_INVALID;
        return;
    case '|':
        if (n == '|')
            two(TOK_OR);
        else
            m_token = TOK_INVALID;
        return;
    case '/': m_token = TOK_DIV; return;
    case '=': m_token = TOK_EQ; return;
    case '>':
        if (n == '=')
            two(TOK_GE);
        else
            m_token = TOK_GT;
        return;
    case '<':
        if (n == '=')
            two(TOK_LE);
        else if (n == '>')
            two(TOK_NE);
        else if (n == '%')
            two(TOK_SCRIPT);
        else
            m_token = TOK_LT;
        return;
    case '*': m_token = TOK_MUL; return;
    case '+':
        if (n == '+')
            two(TOK_PLUSPLUS);
        else
            m_token = TOK_PLUS;
        return;
    case '-':
        if (n == '-')
            two(TOK_MINUSMINUS);
        else
            m_token = TOK_MINUS;
        return;
    case '@': m_token = TOK_AT; return;
    case ':':
        if (n == '=')
            two(TOK_ASSIGN);
        else
            m_token = TOK_COLON;
        return;
    case ',': m_token = TOK_COMMA; return;
    case '$': m_token = TOK_DOLLAR; return;
    case '.': m_token = TOK_DOT; return;
    case '#':
        if (n == '#')
            two(TOK_HASHHASH);
        else
            m_token = TOK_HASH;
        return;
    case '[': m_token = TOK_LBRACKET; return;
    case '(': m_token = TOK_LPAREN; return;
    case '"': m_token = TOK_QUOTE; return;
    case ']': m_token = TOK_RBRACKET; return;
    case ')': m_token = TOK_RPAREN; return;
    case ';': m_token = TOK_SEMICOLON; return;
    default:
        m_token = TOK_INVALID;
        SetError(FML_ERR_BAD_CHARACTER);
        return;
    }
}

void CActionAnalyzer::ReadName()
{
    size_t chars = 0;
    for (;;) {
        uint8_t k = CharClassTable[m_cur];
        if (k != CHAR_LETTER && k != CHAR_DIGIT)
            break;
        if (chars == kMaxNameChars) {
            SetError(FML_ERR_NAME_TOO_LONG);
            break;
        }
        unsigned char c = m_cur;
        m_text.push_back(static_cast<char>(c));
        if (c >= 0x80) {
            NextChar();
            if (m_cur != 0)
                m_text.push_back(static_cast<char>(m_cur));
        }
        ++chars;
        NextChar();
    }
    m_upper = UpperGbk(m_text);

    if (m_bReferenceMode) {
        if (!MatchKeyword())
            m_token = TOK_NAME;
        return;
    }
    if (MatchFunction())
        return;
    if (MatchKeyword()) {
        if (m_token < TOK_PERIOD_FIRST || m_token > TOK_PERIOD_LAST)
            return;
        // Period words are keywords only inside references.
    }
    if (MatchParameter())
        return;
    if (m_bQuietScan) {
        // A name seen ahead becomes a symbol only when it is read for real.
        m_token = TOK_VARIABLE_NAME;
        m_index = -1;
        return;
    }
    if (m_bInputMode) {
        if (m_nParameters >= kMaxFormulaParameters) {
            // The formula record holds sixteen parameters.
            SetError(FML_ERR_TOO_MANY_PARAMETERS);
            MatchVariable();
            return;
        }
        std::string name = UpperUtf8Name();
        auto s = std::make_unique<CBaseSymbolWord>();
        s->m_strName = name;
        s->m_dwState = SYMBOL_PARAMETER;
        m_symbols.insert(m_symbols.begin() + m_nParameters, std::move(s));
        m_index = m_nParameters++;
        if (m_pUnit) {
            SFormulaParamDef def;
            def.name = name;
            m_pUnit->parameters.push_back(def);
        }
        m_token = TOK_PARAMETER;
        return;
    }
    MatchVariable();
}

std::string CActionAnalyzer::UpperUtf8Name() const
{
    return IsAscii(m_upper) ? m_upper : GbkToUtf8(m_upper);
}

bool CActionAnalyzer::MatchFunction()
{
    const FunctionTableEntry* e = FindFunctionByGbkName(m_upper);
    if (!e)
        return false;
    m_token = TOK_FUNCTION;
    m_funcId = e->id;
    m_pFunc = e;
    if (IsDrawFunction(e->id) && m_nKind != FML_KIND_INDICATOR)
        SetError(FML_ERR_DRAW_NOT_INDICATOR);
    return true;
}

bool CActionAnalyzer::MatchKeyword()
{
    if (uint32_t id = FindKeyword(m_upper)) {
        m_token = id;
        return true;
    }
    uint32_t token;
    double value;
    if (MatchStyleWord(m_upper, &token, &value)) {
        m_token = token;
        m_value = value;
        return true;
    }
    return false;
}

bool CActionAnalyzer::MatchParameter()
{
    std::string name = UpperUtf8Name();
    int i = FindSymbol(name, 2);
    if (i < 0)
        return false;
    m_token = TOK_PARAMETER;
    m_index = i;
    return true;
}

void CActionAnalyzer::MatchVariable()
{
    std::string name = UpperUtf8Name();
    int v = FindVar(name);
    if (v < 0)
        v = AddVar(name, SYMBOL_CREATED_BY_USE);
    m_token = TOK_VARIABLE_NAME;
    m_index = v;
}

void CActionAnalyzer::ReadNumber()
{
    int digits = 0;
    bool overflow = false;
    auto count = [&] {
        if (++digits > kMaxNumberDigits)
            overflow = true;
    };
    unsigned char after = m_pos < m_source.size() ? static_cast<unsigned char>(m_source[m_pos]) : 0;
    if (after == 'x' || after == 'X') {
        NextChar();  // the leading digit
        NextChar();  // the x
        double v = 0;
        bool first = true;
        while (first || CharClassTable[m_cur] == CHAR_LETTER || CharClassTable[m_cur] == CHAR_DIGIT) {
            unsigned char c = m_cur;
            if (c == 0)
                break;
            int d = 0;
            if (c >= '0' && c <= '9')
                d = c - '0';
            else if (c >= 'A' && c <= 'F')
                d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                d = c - 'a' + 10;
            v = v * 16 + d;
            m_text.push_back(static_cast<char>(c));
            count();
            first = false;
            NextChar();
        }
        m_value = static_cast<float>(v);
    } else {
        auto readDigits = [&] {
            if (CharClassTable[m_cur] != CHAR_DIGIT) {
                SetError(FML_ERR_NUMBER);
                return;
            }
            while (CharClassTable[m_cur] == CHAR_DIGIT) {
                if (m_text.size() < 1000)
                    m_text.push_back(static_cast<char>(m_cur));
                count();
                NextChar();
            }
        };
        readDigits();
        if (m_cur == '.') {
            m_text.push_back('.');
            NextChar();
            readDigits();
        }
        m_value = static_cast<float>(std::strtod(m_text.c_str(), nullptr));
    }
    if (overflow)
        SetError(FML_ERR_NUMBER);
    m_token = TOK_NUMBER;
}

void CActionAnalyzer::ReadString()
{
    NextChar();  // the opening quote
    size_t chars = 0;
    bool tooLong = false;
    while (m_cur != 0 && m_cur != '\'' && m_cur != '"') {
        unsigned char c = m_cur;
        if (chars < kMaxStringChars) {
            m_text.push_back(static_cast<char>(c));
        } else {
            tooLong = true;
        }
        if (c >= 0x80) {
            NextChar();
            if (m_cur == 0)
                break;
            if (!tooLong)
                m_text.push_back(static_cast<char>(m_cur));
        }
        ++chars;
        NextChar();
    }
    if (m_cur != 0)
        NextChar();  // the closing quote
    if (tooLong)
        SetError(FML_ERR_STRING_TOO_LONG);
}

// A raw name inside a reference: anything up to a delimiter, blanks
// included. A double-byte character is taken whole, so a name whose second
// byte looks like "@" is not cut.
void CActionAnalyzer::ReadReferenceName()
{
    SkipBlanks();
    m_text.clear();
    bool tooLong = false;
    for (;;) {
        unsigned char c = m_cur;
        if (c == 0) {
            SetError(FML_ERR_STRING_TOO_LONG);
            break;
        }
        if (c == '#' || c == '.' || c == '$' || c == '\'' || c == '"' || c == ';' || c == '@')
            break;
        if (m_text.size() >= kMaxStringChars)
            tooLong = true;
        else
            m_text.push_back(static_cast<char>(c));
        if (c >= 0x80) {
            NextChar();
            if (m_cur == 0)
                continue;
            if (!tooLong)
                m_text.push_back(static_cast<char>(m_cur));
        }
        NextChar();
    }
    if (tooLong)
        SetError(FML_ERR_STRING_TOO_LONG);
    m_upper = UpperGbk(m_text);
    m_token = TOK_NAME;
}
