// Expressions: the operator levels with their kind checks, operands,
// function calls checked against their signatures, and references.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/compiler/FormulaTokens.h"
#include "formula/compiler/FunctionSignature.h"
#include "formula/core/FunctionTable.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

namespace {

// Parses expressions with one method per operator level, from OR down to single operands, and
// emits postfix code on the way: operands first, then their operator. Each level returns the value
// kind of what it parsed, which the level above checks before combining; FML_VALUE_NONE stands for
// a failed operand. Errors are recorded through SetError while the methods return normally. A
// method starts on the first token of its construct and, on success, leaves the token after it
// current. Quoted references are resolved through the directory and stored as records in the unit,
// which the emitted instruction names by number.
constexpr int kMaxReferences = 256;

bool IsNumeric(uint32_t k) { return k == FML_VALUE_NUMBER || k == FML_VALUE_SERIES; }

// Two plain numbers give a number; a series on either side makes the result a series. Callers have
// already rejected strings and FML_VALUE_NONE, which would otherwise count as a series here.
uint32_t Combine(uint32_t a, uint32_t b)
{
    return a == FML_VALUE_NUMBER && b == FML_VALUE_NUMBER ? FML_VALUE_NUMBER : FML_VALUE_SERIES;
}

bool IsComparison(uint32_t t)
{
    return t == TOK_EQ || t == TOK_NE || t == TOK_LT || t == TOK_GT || t == TOK_LE || t == TOK_GE;
}

std::string Utf8(const std::string& gbk) { return IsAscii(gbk) ? gbk : GbkToUtf8(gbk); }

} // namespace

// The loop makes OR left-associative: A OR B OR C emits A, B, OR, C, OR. ParseAnd is called for
// each side, so AND binds tighter.
uint32_t CActionAnalyzer::ParseExpression()
{
    uint32_t left = ParseAnd();
    while (m_token == TOK_OR) {
        NextToken();
        uint32_t right = ParseAnd();
        if (!IsNumeric(left) || !IsNumeric(right)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        EmitOperator(FML_OP_OR);
        left = Combine(left, right);
    }
    return left;
}

uint32_t CActionAnalyzer::ParseAnd()
{
    uint32_t left = ParseComparison();
    while (m_token == TOK_AND) {
        NextToken();
        uint32_t right = ParseComparison();
        if (!IsNumeric(left) || !IsNumeric(right)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        EmitOperator(FML_OP_AND);
        left = Combine(left, right);
    }
    return left;
}

// One comparison at most: comparisons do not chain.
uint32_t CActionAnalyzer::ParseComparison()
{
    uint32_t left = ParseAdditive();
    if (!IsComparison(m_token))
        return left;
    uint32_t op = m_token;
    NextToken();
    uint32_t right = ParseAdditive();
    bool ok = left == FML_VALUE_STRING || (IsNumeric(left) && IsNumeric(right));
    if (!ok) {
        SetError(FML_ERR_OPERAND);
        return FML_VALUE_NONE;
    }
    EmitOperator(op);
    if (left == FML_VALUE_STRING)
        return FML_VALUE_NUMBER;
    return Combine(left, right);
}

uint32_t CActionAnalyzer::ParseAdditive()
{
    uint32_t left;
    // A leading sign applies to the whole first product, not just its first factor: -A*B+C emits
    // 0, A, B, MUL, SUB, C, ADD. The 0 has to go out before the product so that it becomes the
    // left operand of the subtraction. A leading plus emits nothing, yet still requires a numeric
    // term.
    if (m_token == TOK_MINUS || m_token == TOK_PLUS) {
        bool minus = m_token == TOK_MINUS;
        NextToken();
        if (minus)
            EmitConstant(0.0f);
        left = ParseMultiplicative();
        if (!IsNumeric(left)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        if (minus)
            EmitOperator(FML_OP_SUB);
    } else {
        left = ParseMultiplicative();
    }
    while (m_token == TOK_PLUS || m_token == TOK_MINUS) {
        uint32_t op = m_token == TOK_PLUS ? FML_OP_ADD : FML_OP_SUB;
        NextToken();
        uint32_t right = ParseMultiplicative();
        if (left == FML_VALUE_STRING) {
            EmitOperator(op);
            continue;
        }
        if (!IsNumeric(left) || !IsNumeric(right)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        EmitOperator(op);
        left = Combine(left, right);
    }
    return left;
}

uint32_t CActionAnalyzer::ParseMultiplicative()
{
    uint32_t left = ParsePrimary();
    while (m_token == TOK_MUL || m_token == TOK_DIV) {
        uint32_t op = m_token == TOK_MUL ? FML_OP_MUL : FML_OP_DIV;
        NextToken();
        uint32_t right = ParsePrimary();
        if (!IsNumeric(left) || !IsNumeric(right)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        EmitOperator(op);
        left = Combine(left, right);
    }
    return left;
}

uint32_t CActionAnalyzer::ParsePrimary()
{
    NestingGuard nesting(*this);
    if (!nesting.Entered())
        return FML_VALUE_NONE;
    switch (m_token) {
    // Reached for a sign after an operator, as in A*-3, since ParseAdditive takes a leading one
    // itself. A literal is folded into the single constant -3; anything else becomes 0, operand,
    // SUB, and the sign binds only to that operand.
    case TOK_MINUS: {
        NextToken();
        if (m_token == TOK_NUMBER) {
            EmitConstant(-static_cast<float>(m_value));
            NextToken();
            return FML_VALUE_NUMBER;
        }
        EmitConstant(0.0f);
        uint32_t k = ParsePrimary();
        if (!IsNumeric(k)) {
            SetError(FML_ERR_OPERAND);
            return FML_VALUE_NONE;
        }
        EmitOperator(FML_OP_SUB);
        return k;
    }
    case TOK_NUMBER:
        EmitConstant(static_cast<float>(m_value));
        NextToken();
        return FML_VALUE_NUMBER;
    case TOK_PARAMETER:
        Emit(FormulaInstruction::WithIndex(FML_CODE_PUSH_PARAM, static_cast<uint16_t>(m_index)));
        NextToken();
        return FML_VALUE_NUMBER;
    case TOK_STRING:
        if (m_index > 65535)
            SetError(FML_ERR_TOO_MANY_STRINGS);
        Emit(FormulaInstruction::WithIndex(FML_CODE_PUSH_STRING, static_cast<uint16_t>(m_index)));
        NextToken();
        return FML_VALUE_STRING;
    case TOK_LPAREN: {
        NextToken();
        uint32_t k = ParseExpression();
        if (m_token != TOK_RPAREN) {
            SetError(FML_ERR_PARENTHESIS);
            return k;
        }
        NextToken();
        return k;
    }
    case TOK_QUOTE:
        return ParseReference();
    case TOK_FUNCTION:
        return ParseFunctionCall();
    case TOK_VARIABLE_NAME: {
        // Fetched before NextToken, because m_index belongs to the current token: in A[B] it would
        // refer to B by the time the push is emitted.
        int var = m_index;
        CBaseSymbolWord* s = Var(var);
        if (s->m_dwState == SYMBOL_CREATED_BY_USE) {
            SetError(FML_ERR_UNDEFINED);
            NextToken();
            return FML_VALUE_NONE;
        }
        bool array = s->m_bArray != 0;
        uint32_t kind = s->m_dwValueKind;
        NextToken();
        // An array must be subscripted, a series may be. Other variables are pushed whole, and a
        // bracket after them is left for the caller, where it does not continue the expression.
        if (!array && !(kind == FML_VALUE_SERIES && m_token == TOK_LBRACKET)) {
            EmitSymbol(FML_CODE_PUSH_VAR, var);
            return kind;
        }
        if (m_token != TOK_LBRACKET) {
            SetError(FML_ERR_SYNTAX);
            return FML_VALUE_NONE;
        }
        NextToken();
        // The subscript must be a single number, not a series. Its code is emitted before the
        // push, so the value is already computed when the element is fetched.
        if (ParseExpression() != FML_VALUE_NUMBER)
            SetError(FML_ERR_INDEX);
        if (m_token != TOK_RBRACKET) {
            SetError(FML_ERR_SYNTAX);
            return FML_VALUE_NONE;
        }
        // Flag 1 marks the subscripted form. The result is one element: a string for a string
        // array, otherwise a number, even when the variable itself is a series.
        EmitSymbol(FML_CODE_PUSH_VAR, var, 1);
        NextToken();
        return array && kind == FML_VALUE_STRING ? FML_VALUE_STRING : FML_VALUE_NUMBER;
    }
    default:
        if (m_token >= TOK_DATA2 && m_token <= TOK_DATA10) {
            // Both emitted bytes count from zero: TOK_DATA2 gives 0, and function ids 0x40114 to
            // 0x40119 give 0 to 5.
            uint8_t n = static_cast<uint8_t>(m_token - TOK_DATA2);
            m_bUsesDataN = true;
            NextToken();
            if (m_token != TOK_DOT) {
                SetError(FML_ERR_DATAN);
                return FML_VALUE_NONE;
            }
            NextToken();
            if (m_token != TOK_FUNCTION || m_funcId < 0x40114 || m_funcId > 0x40119) {
                SetError(FML_ERR_DATAN);
                return FML_VALUE_NONE;
            }
            Emit(FormulaInstruction::WithBytes(FML_CODE_PUSH_DATAN, n, static_cast<uint8_t>(m_funcId - 0x40114), 0, 0));
            NextToken();
            return FML_VALUE_SERIES;
        }
        SetError(FML_ERR_SYNTAX);
        return FML_VALUE_NONE;
    }
}

uint32_t CActionAnalyzer::ParseFunctionCall()
{
    const FunctionTableEntry* e = m_pFunc;
    uint32_t id = m_funcId;
    std::string_view name = e->name;
    if (name == "BUYVOL" || name == "SELLVOL" || name == "ISBUYORDER" || name == "BIDPRICE" || name == "BIDVOL"
        || name == "ASKPRICE" || name == "ASKVOL")
        m_bUsesTickDetail = true;
    if (name == "ADVANCE" || name == "DECLINE" || name == "PINGPAN" || name == "KONGPAN")
        m_bUsesBreadth = true;
    const FunctionSignature* sig = FindFunctionSignature(name);
    if (!sig) {
        // A line-style word where an operand is expected.
        SetError(FML_ERR_SYNTAX);
        NextToken();
        return FML_VALUE_NONE;
    }
    if (sig->count == 0) {
        Emit(FormulaInstruction::Make(id));
        NextToken();
        return sig->noArgResult;
    }
    // ParseArguments writes one kind per argument, so no signature may list more than 7.
    uint32_t kinds[7] = {};
    int count = 0;
    uint32_t k = ParseArguments(e, kinds, &count);
    Emit(FormulaInstruction::Make(id));
    return k;
}

// Expects the function name as current token and a signature for it, which ParseFunctionCall has
// checked. The result kind is decided only after the closing parenthesis, when the kinds of all
// arguments are known.
uint32_t CActionAnalyzer::ParseArguments(const FunctionTableEntry* e, uint32_t* kinds, int* count)
{
    std::string_view name = e->name;
    const FunctionSignature* sig = FindFunctionSignature(name);
    NextToken();
    if (m_token != TOK_LPAREN) {
        SetError(FML_ERR_ARGUMENTS);
        return FML_VALUE_NONE;
    }
    bool symbolFirst = name == "SORT" || name == "SORTPOS" || name == "SETLBOUND";
    for (int i = 0; i < sig->count; ++i) {
        // Steps over the opening parenthesis on the first pass and over the comma on later ones.
        NextToken();
        if (i == 0 && symbolFirst) {
            if (m_token != TOK_VARIABLE_NAME) {
                SetError(FML_ERR_SORT_ARGUMENT);
                return FML_VALUE_NONE;
            }
            const CBaseSymbolWord* s = Var(m_index);
            bool series = !s->m_bArray && s->m_dwValueKind == FML_VALUE_SERIES;
            // SETLBOUND takes a series variable only; SORT and SORTPOS also take arrays.
            bool ok = name == "SETLBOUND" ? series : (series || s->m_bArray);
            if (!ok)
                SetError(FML_ERR_TYPE);
            // The function receives which variable it is, not its value, so the symbol number is
            // emitted as a constant. FinishCode later adds the parameter count to it.
            EmitSymbolConstant(m_index);
            NextToken();
            kinds[i] = FML_VALUE_SERIES;
        } else {
            uint32_t k = ParseExpression();
            // Kinds are bits, so a mask can allow several at once; FML_VALUE_NONE is refused
            // separately, whatever the mask holds.
            if ((k & sig->masks[i]) == 0 || k == FML_VALUE_NONE)
                SetError(FML_ERR_TYPE);
            kinds[i] = k;
        }
        *count = i + 1;
        if (i + 1 < sig->count) {
            if (m_token != TOK_COMMA) {
                SetError(FML_ERR_ARGUMENTS);
                return FML_VALUE_NONE;
            }
        }
    }
    if (m_token != TOK_RPAREN) {
        SetError(FML_ERR_PARENTHESIS);
        return FML_VALUE_NONE;
    }
    NextToken();
    if (m_nError)
        return FML_VALUE_NONE;
    int r = FunctionResultKind(name, e->id, kinds, *count);
    if (r < 0) {
        SetError(FML_ERR_TYPE);
        return FML_VALUE_NONE;
    }
    return static_cast<uint32_t>(r);
}

// Handles a quoted reference in four steps: pick its form from the token after the name, resolve
// it, append a record to the unit, and emit one instruction that names the record. Plain, explorer
// and system references go through the directory; the @ and $ forms are not looked up and take any
// arguments.
uint32_t CActionAnalyzer::ParseReference()
{
    m_bReferenceMode = true;
    std::string name;    // UTF-8, as the record keeps it
    std::string output;
    uint8_t flags = 0;
    uint8_t period = 0;
    int parameterCount = -1;  // -1: not a formula reference, any arguments

    auto lookup = [&](const std::string& gbkName, int cls, bool selfCheck) {
        std::string upper = ToUpperAscii(Utf8(gbkName));
        name = upper;
        SFormulaReferenceTarget target;
        if (!m_pDirectory || !m_pDirectory->FindReferencedFormula(upper, cls, &target)) {
            SetError(FML_ERR_NO_FORMULA);
            return;
        }
        parameterCount = target.parameterCount;
        // Kind and name must both match: a screening formula may refer to an indicator of the same
        // name.
        if (selfCheck && m_pUnit && static_cast<uint32_t>(cls) == m_nKind
            && ToUpperAscii(target.name) == ToUpperAscii(m_pUnit->name))
            SetError(FML_ERR_SELF_REFERENCE);
    };
    auto periodPart = [&] {
        if (m_token == TOK_HASHHASH)
            flags += 1;
        NextToken();
        if (m_token < TOK_PERIOD_FIRST || m_token > TOK_PERIOD_LAST) {
            SetError(FML_ERR_PERIOD);
            return;
        }
        period = static_cast<uint8_t>(m_token - 0x20025);
        NextToken();
    };
    // An output name stands only right after the formula name: a "." after
    // the output or the period ("MACD#WEEK.DIF") is refused, not skipped.
    auto endOfFormulaReference = [&] {
        if (m_token == TOK_DOT)
            SetError(FML_ERR_OPERAND);
    };
    auto afterName = [&] {
        if (m_token == TOK_QUOTE)
            return;
        if (m_token == TOK_HASH || m_token == TOK_HASHHASH) {
            periodPart();
            endOfFormulaReference();
            return;
        }
        if (m_token != TOK_DOT) {
            SetError(FML_ERR_SYNTAX);
            return;
        }
        NextToken();
        if (m_token != TOK_NAME) {
            SetError(FML_ERR_OPERAND);
            return;
        }
        output = Utf8(m_upper);
        NextToken();
        if (m_token == TOK_HASH || m_token == TOK_HASHHASH)
            periodPart();
        endOfFormulaReference();
    };

    // Peeking leaves the scanner where it was, so a plain name can still be read whole by
    // ReadReferenceName. For one of these two words, the two NextToken calls make first the word
    // and then the expected dot current.
    uint32_t peek = PeekToken();
    if (peek == TOK_EXPLORER || peek == TOK_SYSTEM) {
        int cls = peek == TOK_EXPLORER ? FML_KIND_SCREENING : FML_KIND_TRADESYS;
        flags |= peek == TOK_EXPLORER ? FML_REF_EXPLORER : FML_REF_SYSTEM;
        NextToken();
        NextToken();
        if (m_token != TOK_DOT) {
            SetError(FML_ERR_SYNTAX);
        } else {
            ReadReferenceName();
            std::string raw = m_text;
            NextToken();
            lookup(raw, cls, true);
            afterName();
        }
    } else {
        ReadReferenceName();
        // m_text belongs to the current token, so the name is copied before NextToken replaces it.
        std::string raw = m_text;
        NextToken();
        switch (m_token) {
        case TOK_DOT:
        case TOK_QUOTE:
            lookup(raw, FML_KIND_INDICATOR, true);
            afterName();
            break;
        case TOK_AT:
            name = Utf8(raw);
            ReadReferenceName();
            if (m_text.empty())
                SetError(FML_ERR_EXT_FUNCTION);
            output = Utf8(m_text);
            flags |= FML_REF_EXTENSION;
            NextToken();
            break;
        case TOK_DOLLAR:
            name = Utf8(raw);
            NextToken();
            if (m_token < TOK_FIELD_OPEN || m_token > TOK_FIELD_CAPITAL) {
                SetError(FML_ERR_SECURITY_FIELD);
            } else {
                // The period byte carries the field number here, TOK_FIELD_OPEN being 0; the
                // security data flag tells the two uses apart.
                period = static_cast<uint8_t>(m_token - TOK_FIELD_OPEN);
                output = Utf8(m_upper);
                NextToken();
            }
            flags |= FML_REF_SECURITY_DATA;
            break;
        case TOK_HASH:
        case TOK_HASHHASH:
            // A period right after the name: the interpreter refuses a
            // reference to the formula itself when it runs.
            lookup(raw, FML_KIND_INDICATOR, false);
            periodPart();
            endOfFormulaReference();
            break;
        default:
            SetError(FML_ERR_SYNTAX);
            break;
        }
    }

    // After an error the rest of the quoted text is skipped, so parsing resumes behind the closing
    // quote. Reference mode ends before the following NextToken, as the token behind the quote is
    // ordinary formula text.
    while (m_token != TOK_QUOTE && m_token != TOK_END)
        NextToken();
    m_bReferenceMode = false;
    int record = 0;
    if (m_pUnit) {
        // Each use gets its own record, also when the same formula is named twice. Records 0 to
        // 255 fit the byte; the 257th reference is refused.
        record = static_cast<int>(m_pUnit->references.size());
        m_pUnit->references.push_back({name, output});
    }
    if (record >= kMaxReferences)
        SetError(FML_ERR_REFERENCE);  // the instruction names a record in one byte
    if (m_token != TOK_QUOTE) {
        SetError(FML_ERR_PARENTHESIS);
        return FML_VALUE_SERIES;
    }
    NextToken();
    int args = 0;
    if (m_token == TOK_LPAREN)
        args = ParseReferenceArgs(parameterCount);
    if (args > 255)
        SetError(FML_ERR_REFERENCE);
    Emit(FormulaInstruction::WithBytes(FML_CODE_REFERENCE, static_cast<uint8_t>(record), period,
                                       static_cast<uint8_t>(args), flags));
    return FML_VALUE_SERIES;
}

// A count of -1 accepts any number and kind of arguments. Otherwise a parenthesised list must
// match the count exactly, each argument being a single number: for 3 parameters, (5,10) fails at
// the closing parenthesis, where a second comma is expected.
int CActionAnalyzer::ParseReferenceArgs(int parameterCount)
{
    int n = 0;
    NextToken();
    if (parameterCount >= 0) {
        for (int i = 0; i < parameterCount; ++i) {
            if (ParseExpression() != FML_VALUE_NUMBER)
                SetError(FML_ERR_TYPE);
            ++n;
            if (i + 1 < parameterCount) {
                if (m_token != TOK_COMMA) {
                    SetError(FML_ERR_ARGUMENTS);
                    return n;
                }
                NextToken();
            }
        }
    } else {
        while (m_token != TOK_RPAREN && m_token != TOK_SEMICOLON && m_token != TOK_END) {
            ParseExpression();
            ++n;
            if (m_token != TOK_COMMA || m_nError)
                break;
            NextToken();
        }
    }
    if (m_token != TOK_RPAREN) {
        SetError(FML_ERR_PARENTHESIS);
        return n;
    }
    NextToken();
    return n;
}
