// Statements of the formula language: output lines, assignments, INPUT,
// VARIABLE, REFLINE, IF, WHILE, FOR, BREAK, CONTINUE, BEGIN ... END, EXIT.

#include "formula/compiler/ActionAnalyzer.h"

#include "formula/compiler/FormulaTokens.h"
#include "formula/core/FunctionTable.h"

#include <cmath>
#include <cstring>

namespace {

// The depth is raised before it is used as an index, so loops occupy slots 1 to 29 of the label
// arrays and slot 0 stays unused.
constexpr int kMaxLoopDepth = 29;

// True for the style words whose number the scanner leaves in m_value; ParseStyleWords reads it
// from there.
bool IsValuedStyle(uint32_t t)
{
    return t == TOK_STYLE_ALIGN || t == TOK_STYLE_COLOR || t == TOK_STYLE_LINETHICK || t == TOK_STYLE_PRECISION
        || t == TOK_STYLE_SHIFT || t == TOK_STYLE_PXUP || t == TOK_STYLE_PXDN;
}

} // namespace

// Runs statement after statement until the text ends or an error is set, then finishes and stores
// the code. The returned error is 0, one of the two tolerated codes, or a failure whose results
// were discarded.
int CActionAnalyzer::Compile()
{
    ResetCompileState();
    NextToken();
    while (m_token != TOK_END) {
        if (m_nError)
            break;
        // Surplus ";" are ignored, also before the first statement.
        while (m_token == TOK_SEMICOLON)
            NextToken();
        if (m_token == TOK_END)
            break;
        // Position and token together tell whether the statement consumed something; the token
        // alone may well be the same kind as before.
        size_t before = m_pos;
        uint32_t beforeToken = m_token;
        ParseStatement(true);
        while (m_token == TOK_SEMICOLON)
            NextToken();
        SkipToStatementStart();
        if (!m_nError && m_pos == before && m_token == beforeToken)
            SetError(FML_ERR_SYNTAX);  // no progress: never loop on a token
    }
    if (!m_nError) {
        FinishCode();
        StoreCode();
    }
    // Tested after FinishCode and StoreCode, so an error set while finishing the code discards the
    // results too. This has to come before the write-back, which reads those results.
    if (m_nError != 0 && m_nError != FML_ERR_NO_OUTPUT && m_nError != FML_ERR_SCREEN_OUTPUTS)
        DiscardCompileResults();
    if (m_pObject)
        WriteBackToObject();
    return m_nError;
}

// Counts one more level of statement nesting; the level equal to kMaxNesting is still accepted.
// The counter goes up even when entry is refused, and the caller must ask Entered() and return,
// because the guard itself only sets the error.
CActionAnalyzer::NestingGuard::NestingGuard(CActionAnalyzer& a) : m_a(a), m_entered(++a.m_nNesting <= kMaxNesting)
{
    if (!m_entered)
        m_a.SetError(FML_ERR_STACK);
}

// END and ELSE are listed although they close or continue a statement: skipping has to stop at
// them so that ParseBlock and ParseIf get to see them. Of the signs only minus can begin an
// expression here.
bool CActionAnalyzer::IsStatementStart(uint32_t t) const
{
    switch (t) {
    case TOK_VARIABLE_NAME:
    case TOK_SEMICOLON:
    case TOK_LPAREN:
    case TOK_FUNCTION:
    case TOK_QUOTE:
    case TOK_PARAMETER:
    case TOK_NUMBER:
    case TOK_MINUS:
    case TOK_INPUT:
    case TOK_REFLINE:
    case TOK_VARIABLE:
    case TOK_BEGIN:
    case TOK_END_KW:
    case TOK_IF:
    case TOK_ELSE:
    case TOK_FOR:
    case TOK_WHILE:
    case TOK_REPEAT:
    case TOK_BREAK:
    case TOK_CONTINUE:
    case TOK_EXIT:
        return true;
    default:
        return t >= TOK_DATA2 && t <= TOK_DATA10;
    }
}

// Does nothing when the current token can begin a statement. Otherwise the tokens in between are
// an error, and reading goes on to the next possible start, the end of the text or an invalid
// token.
void CActionAnalyzer::SkipToStatementStart()
{
    if (m_token == TOK_END || IsStatementStart(m_token))
        return;
    SetError(FML_ERR_SKIPPED_CODE);
    while (m_token != TOK_END && m_token != TOK_INVALID && !IsStatementStart(m_token))
        NextToken();
}

// A statement starting with IF is the IF statement when a THEN follows
// before any further IF; otherwise it is the IF function. Decided on the
// tokens ahead, read without making symbols or strings, so names, strings,
// comments and references that hold the letters of IF or THEN do not count.
bool CActionAnalyzer::IfIsStatement()
{
    // The whole look-ahead is undone by the restore below, errors included. The quiet flag is not
    // part of the saved state and is therefore set and cleared by hand. In "IF(A,1,0); IF B THEN
    // ..." the first IF meets the second one before a THEN and is the function; the second meets
    // THEN and is the statement.
    ScanState s;
    SaveScanState(&s);
    m_bQuietScan = true;
    bool statement = false;
    for (;;) {
        NextToken();
        if (m_token == TOK_THEN) {
            statement = true;
            break;
        }
        if (m_token == TOK_END || (m_token == TOK_FUNCTION && m_funcId == FML_CODE_IF_FUNCTION))
            break;
        // The names in a quoted reference are raw text, so they are stepped over by character;
        // read as tokens, a THEN inside one would decide the question wrongly.
        if (m_token == TOK_QUOTE)
            SkipReferenceText();
    }
    m_bQuietScan = false;
    RestoreScanState(s);
    return statement;
}

// Parses one statement and emits its code. With consume set, an assignment or output line also
// steps over the ";" after it; ParseIf passes false because it must see that ";" itself. EXIT,
// BREAK and the declarations leave the ";" to the caller whatever the flag says.
void CActionAnalyzer::ParseStatement(bool consume)
{
    NestingGuard nesting(*this);
    if (!nesting.Entered())
        return;
    if (m_token == TOK_EXIT) {
        Emit(FormulaInstruction::Make(FML_CODE_EXIT));
        NextToken();
        return;
    }
    // After a quote comes raw reference text, which must not be read as tokens. TOK_END stands in
    // and matches none of the tests on next below.
    uint32_t next = m_token == TOK_QUOTE ? TOK_END : PeekToken();

    switch (m_token) {
    case TOK_INPUT:
    case TOK_VARIABLE:
    case TOK_REFLINE: {
        uint32_t statement = m_token;
        if (next != TOK_COLON) {
            SetError(FML_ERR_SYNTAX);
            NextToken();
            return;
        }
        // Moves onto the colon only. The first name must still be unread, because ParseInput has
        // to switch the scanner to INPUT mode before that name is classified.
        NextToken();
        if (statement == TOK_INPUT)
            ParseInput();
        else if (statement == TOK_VARIABLE)
            ParseVariable();
        else
            ParseRefLine();
        return;
    }
    case TOK_BEGIN: ParseBlock(); return;
    case TOK_FOR: ParseFor(); return;
    case TOK_WHILE: ParseWhile(); return;
    case TOK_BREAK:
    case TOK_CONTINUE: ParseBreakContinue(); return;
    default: break;
    }

    bool element = false;
    bool outputStore = false;
    int var = -1;
    uint32_t kind = FML_VALUE_NONE;
    bool assignment = false;

    if (m_token == TOK_FUNCTION && m_funcId == FML_CODE_IF_FUNCTION) {
        if (IfIsStatement()) {
            ParseIf();
            return;
        }
        if (next != TOK_LPAREN) {
            SetError(FML_ERR_PARENTHESIS);
            return;
        }
    } else {
        // A subscripted target such as X[3]:=5. The two reads step onto the bracket and then onto
        // the subscript, whose code is emitted ahead of the value's code.
        if (m_token == TOK_VARIABLE_NAME && next == TOK_LBRACKET) {
            var = m_index;
            NextToken();
            NextToken();
            uint32_t k = ParseExpression();
            if (k != FML_VALUE_NUMBER || m_token != TOK_RBRACKET) {
                SetError(FML_ERR_SYNTAX);
                return;
            }
            element = true;
            // The current token is the closing bracket; it is relabelled as the variable so that
            // the tests below treat X[3] like a plain name. The scan position has not moved, so
            // the peek gives the token after the bracket.
            m_token = TOK_VARIABLE_NAME;
            m_index = var;
            next = PeekToken();
        }
        if (next == TOK_ASSIGN || next == TOK_COLON) {
            if (m_token != TOK_VARIABLE_NAME) {
                SetError(FML_ERR_BAD_VARIABLE);
                return;
            }
            var = m_index;
            CBaseSymbolWord* s = Var(var);
            // A colon makes the variable an output, which may happen once per name; ":=" only
            // assigns. A name that so far was merely used is entered in the variable names at its
            // first ":=".
            if (next == TOK_COLON) {
                if (s->m_bOutput)
                    SetError(FML_ERR_REDEFINED);
                s->m_bOutput = 1;
                if (m_nKind == FML_KIND_TRADESYS && !IsTradeSystemOutputName(s->m_strName))
                    SetError(FML_ERR_TRADESYS_OUTPUT);
            } else if (s->m_dwState == SYMBOL_CREATED_BY_USE) {
                AddVariableName(s->m_strName);
            }
            s->m_dwState = SYMBOL_ASSIGNED;
            // The first read reaches the ":=" or ":", the second the first token of the right-hand
            // side.
            NextToken();
            NextToken();
            kind = ParseExpression();
            s = Var(var);
            // A whole assignment gives the variable the kind of its value. Storing a number in one
            // element turns an undeclared variable into a series, while a declared array keeps its
            // kind; a string makes either a string variable.
            if (!element) {
                s->m_dwValueKind = kind;
            } else if (kind == FML_VALUE_NUMBER) {
                if (!s->m_bArray)
                    s->m_dwValueKind = FML_VALUE_SERIES;
            } else if (kind == FML_VALUE_STRING) {
                s->m_dwValueKind = FML_VALUE_STRING;
            } else {
                SetError(FML_ERR_ELEMENT_VALUE);
            }
            assignment = true;
        }
    }

    if (!assignment) {
        // An unnamed output line.
        if (element) {
            // A line that is just X[3]; its subscript code is already emitted, so only the read of
            // the element follows. Without a declaration, the variable must already be a series to
            // be subscripted.
            CBaseSymbolWord* s = Var(var);
            if (!s->m_bArray && s->m_dwValueKind != FML_VALUE_SERIES)
                SetError(FML_ERR_SUBSCRIPT);
            kind = (s->m_bArray && s->m_dwValueKind == FML_VALUE_STRING) ? FML_VALUE_STRING : FML_VALUE_NUMBER;
            EmitSymbol(FML_CODE_PUSH_VAR, var, 1);
            NextToken();
            element = false;  // the element was read; the new line takes it whole
        } else {
            kind = ParseExpression();
        }
        // The line gets a symbol with an empty name, so the store and the style words below work
        // as they do for a named output.
        var = AddVar(std::string(), SYMBOL_ASSIGNED);
        CBaseSymbolWord* s = Var(var);
        s->m_bOutput = 1;
        s->m_dwValueKind = kind;
        if (m_nKind == FML_KIND_TRADESYS)
            SetError(FML_ERR_TRADESYS_OUTPUT);
    }

    CBaseSymbolWord* s = Var(var);
    outputStore = s->m_bOutput != 0;
    if (outputStore) {
        if (kind == FML_VALUE_STRING)
            SetError(FML_ERR_BAD_OUTPUT);
        if (m_nKind == FML_KIND_COLORCANDLE)
            s->m_dwColour = kColorCandleDefaultColour;
    }
    // The first flag is 0 for an output line and 1 for a plain variable; the second is 1 when a
    // single element is stored, in which case the subscript was emitted before the value.
    EmitSymbol(FML_CODE_STORE, var, outputStore ? 0 : 1, element ? 1 : 0);

    ParseStyleWords(Var(var));

    // ELSE may follow the THEN part directly, without a ";". Any other statement needs one: "A:=1
    // B:=2" stops at B and is an error, and so is "BEGIN A:=1 END", because END counts as a
    // possible start but not as a terminator.
    if (m_token != TOK_ELSE) {
        SkipToStatementStart();
        if (m_token != TOK_SEMICOLON && m_token != TOK_END)
            SetError(FML_ERR_MISSING_SEMICOLON);
    }
    if (consume)
        while (m_token == TOK_SEMICOLON)
            NextToken();
}

// Reads the style words behind a line into its symbol and emits no code. Commas are simply
// skipped, so they are optional and may repeat. When two words set the same field, the later one
// wins.
void CActionAnalyzer::ParseStyleWords(CBaseSymbolWord* s)
{
    for (;;) {
        if (m_token == TOK_COMMA) {
            NextToken();
            continue;
        }
        if (IsValuedStyle(m_token)) {
            // Taken before the next token is read, which may overwrite m_value.
            double v = m_value;
            switch (m_token) {
            case TOK_STYLE_ALIGN: s->m_nStyle = static_cast<int8_t>(v); break;
            // The casts cut off the fraction, so the extra 0.1 keeps a value a hair below a whole
            // number from dropping by one. The precision is stored one higher than written: 2
            // gives 3.1 and is kept as 3.
            case TOK_STYLE_COLOR: s->m_dwColour = static_cast<uint32_t>(v + 0.1); break;
            // The width is kept doubled, so a thickness of 3 is stored as 6. The PXUP and PXDN
            // words write the same field without doubling.
            case TOK_STYLE_LINETHICK: s->m_nWidth = static_cast<int8_t>(v * 2); break;
            case TOK_STYLE_PRECISION: s->m_nPrecision = static_cast<uint8_t>(v + 1.1); break;
            case TOK_STYLE_SHIFT: s->m_nShift = static_cast<uint8_t>(std::fabs(v)); break;
            case TOK_STYLE_PXUP:
            case TOK_STYLE_PXDN: s->m_nWidth = static_cast<int8_t>(v); break;
            }
            NextToken();
            continue;
        }
        // Functions of group 17 act as style words here; the low byte of the id goes into the same
        // field as the align word.
        if (m_token == TOK_FUNCTION && m_pFunc && m_pFunc->Group() == 17) {
            s->m_nStyle = static_cast<int8_t>(m_funcId & 0xFF);
            NextToken();
            continue;
        }
        return;
    }
}

// Reads a number with at most one leading minus and moves to the token after it. On failure the
// value is left untouched, but a minus already read stays consumed.
bool CActionAnalyzer::ReadSignedConstant(float* value)
{
    bool negative = false;
    if (m_token == TOK_MINUS) {
        negative = true;
        NextToken();
    }
    if (m_token != TOK_NUMBER)
        return false;
    *value = negative ? -static_cast<float>(m_value) : static_cast<float>(m_value);
    NextToken();
    return true;
}

// Handles lists such as "N(5,1,100,1), M(10)": default, minimum, maximum and step, of which only
// the default is required. While the mode is on, the scanner itself turns an unknown name into a
// new parameter, so the loop only sees parameter tokens.
void CActionAnalyzer::ParseInput()
{
    m_bInputMode = true;
    NextToken();
    for (;;) {
        if (m_token != TOK_PARAMETER) {
            SetError(FML_ERR_SYNTAX);
            break;
        }
        int p = m_index;
        NextToken();
        if (m_token != TOK_LPAREN) {
            SetError(FML_ERR_SYNTAX);
            break;
        }
        NextToken();
        // Reading a value reads the token after it, which in INPUT mode may
        // add a parameter: the record is filled here and written back by
        // index, never through a reference into the growing list.
        const bool recorded = m_pUnit && p < static_cast<int>(m_pUnit->parameters.size());
        SFormulaParamDef def = recorded ? m_pUnit->parameters[p] : SFormulaParamDef();
        int n = 0;
        bool failed = false;
        for (;;) {
            float v;
            if (!ReadSignedConstant(&v)) {
                SetError(FML_ERR_SYNTAX);
                failed = true;
                break;
            }
            // Checked after a value was read, so it is the fifth value that is refused.
            if (n == 4) {
                SetError(FML_ERR_TOO_MANY_VALUES);
                failed = true;
                break;
            }
            switch (n++) {
            // The default alone sets the whole record: 5 gives the range 0 to 100, 250 gives 0 to
            // 250, and -3 gives -3 to 100, each with step 1. Later values overwrite these fields
            // one at a time.
            case 0:
                def.defaultValue = v;
                def.minimum = v < 0 ? v : 0;
                def.maximum = v > 100 ? v : 100;
                def.step = 1;
                // Parameters stand at the front of the symbol list, so the parameter's index is
                // also its symbol's index.
                m_symbols[p]->m_fValue = v;
                break;
            case 1: def.minimum = v; break;
            case 2: def.maximum = v; break;
            case 3:
                // Zero and negative steps fail this test as well.
                def.step = v;
                if (v < 0.0001f)
                    SetError(FML_ERR_STEP);
                break;
            }
            // Repeated after each value from the second on, against the limits known so far.
            // N(150,1,200) passes after the 1 because the default had already raised the maximum
            // to 150; N(5,10) fails because 5 is below the minimum.
            if (n >= 2 && (def.defaultValue < def.minimum || def.defaultValue > def.maximum))
                SetError(FML_ERR_DEFAULT_RANGE);
            if (m_token == TOK_COMMA) {
                NextToken();
                continue;
            }
            if (m_token == TOK_RPAREN)
                break;
            SetError(FML_ERR_SYNTAX);
            failed = true;
            break;
        }
        if (recorded && n > 0)
            m_pUnit->parameters[p] = def;
        if (failed)
            break;
        NextToken();
        if (m_token == TOK_COMMA) {
            NextToken();
            continue;
        }
        if (m_token == TOK_SEMICOLON || m_token == TOK_END)
            break;
        SetError(FML_ERR_SYNTAX);
        break;
    }
    // Reached by every way out of the loop, as they are all breaks. A well-formed list stops on
    // the ";" itself, so the name after it is read with the mode off and can become a variable.
    m_bInputMode = false;
}

// Parses a list such as "A:=0, B[10]:=0" and brackets its code with the begin and end
// instructions. Both ":=" and "=" are accepted, and an initial value is required for each name.
void CActionAnalyzer::ParseVariable()
{
    Emit(FormulaInstruction::Make(FML_CODE_VARIABLE_BEGIN));
    NextToken();
    for (;;) {
        if (m_token != TOK_VARIABLE_NAME) {
            SetError(FML_ERR_SYNTAX);
            return;
        }
        int var = m_index;
        Var(var)->m_dwState = SYMBOL_ASSIGNED;
        NextToken();
        bool array = false;
        uint32_t declareAt = 0;
        if (m_token == TOK_LBRACKET) {
            NextToken();
            uint32_t k = ParseExpression();
            if (k != FML_VALUE_NUMBER)
                SetError(FML_ERR_SYNTAX);
            // The size can be checked here only when the last instruction pushed a constant; the
            // limits are 1 and 65535. Written as a negated range, the test also refuses a value
            // that is not a number.
            if (m_nCodeCount > 0 && m_pCode[m_nCodeCount - 1].code == FML_CODE_PUSH_NUMBER) {
                float n = m_pCode[m_nCodeCount - 1].Float();
                if (!(n >= 1 && n <= 65535))
                    SetError(FML_ERR_SYNTAX);
            }
            if (m_token != TOK_RBRACKET) {
                SetError(FML_ERR_SYNTAX);
                return;
            }
            NextToken();
            // The element kind is known only after the initial value is parsed, so the position of
            // the declaration is kept and its operand is patched below for strings.
            declareAt = m_nCodeCount;
            EmitSymbol(FML_CODE_DECLARE_ARRAY, var);
            array = true;
            Var(var)->m_bArray = 1;
            Var(var)->m_dwElementCount = 1;
        }
        if (m_token != TOK_ASSIGN && m_token != TOK_EQ) {
            SetError(FML_ERR_SYNTAX);
            return;
        }
        NextToken();
        uint32_t kind = ParseExpression();
        CBaseSymbolWord* s = Var(var);
        if (array) {
            if (kind != FML_VALUE_NUMBER && kind != FML_VALUE_STRING)
                SetError(FML_ERR_SYNTAX);
            EmitSymbol(FML_CODE_FILL_ARRAY, var, 1);
            // The comparison covers the case that no instruction was added at that position.
            if (kind == FML_VALUE_STRING && declareAt < m_nCodeCount)
                m_pCode[declareAt].operand[3] = 1;
            s->m_dwValueKind = kind == FML_VALUE_STRING ? FML_VALUE_STRING : FML_VALUE_NUMBER;
        } else {
            EmitSymbol(FML_CODE_STORE, var, 1);
            s->m_dwValueKind = kind;
        }
        AddVariableName(s->m_strName);
        if (m_token == TOK_COMMA) {
            NextToken();
            continue;
        }
        if (m_token == TOK_SEMICOLON || m_token == TOK_END) {
            Emit(FormulaInstruction::Make(FML_CODE_VARIABLE_END));
            return;
        }
        SetError(FML_ERR_SYNTAX);
        return;
    }
}

// Collects the constants of a list such as "20, -80" into the unit. A second REFLINE statement
// empties the list first, so the last one stands. The ";" is left to the caller.
void CActionAnalyzer::ParseRefLine()
{
    if (m_nKind != FML_KIND_INDICATOR) {
        SetError(FML_ERR_REFLINE);
        return;
    }
    if (m_pUnit) {
        m_pUnit->refLinesSet = true;
        m_pUnit->refLines.clear();
    }
    NextToken();
    for (;;) {
        float v;
        if (!ReadSignedConstant(&v)) {
            SetError(FML_ERR_SYNTAX);
            return;
        }
        if (m_pUnit)
            m_pUnit->refLines.push_back(v);
        if (m_token == TOK_COMMA) {
            NextToken();
            continue;
        }
        if (m_token == TOK_SEMICOLON || m_token == TOK_END)
            return;
        SetError(FML_ERR_SYNTAX);
        return;
    }
}

// Parses BEGIN ... END; an empty block is accepted. TOK_END_KW is the word END, while TOK_END is
// the end of the text, and reaching the latter first is an error.
void CActionAnalyzer::ParseBlock()
{
    Emit(FormulaInstruction::Make(FML_CODE_BEGIN));
    NextToken();
    while (m_token == TOK_SEMICOLON)
        NextToken();
    while (m_token != TOK_END_KW && m_token != TOK_END) {
        // The same progress test as in Compile: a statement that consumes nothing must not be
        // tried again.
        size_t before = m_pos;
        uint32_t beforeToken = m_token;
        ParseStatement(true);
        if (m_nError)
            break;
        while (m_token == TOK_SEMICOLON)
            NextToken();
        SkipToStatementStart();
        if (m_nError)
            break;
        if (m_pos == before && m_token == beforeToken) {
            SetError(FML_ERR_SYNTAX);
            break;
        }
    }
    if (m_token != TOK_END_KW) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    Emit(FormulaInstruction::Make(FML_CODE_END));
    NextToken();
}

// Code layout: top, condition, WHILE, jump to exit if false, BEGIN, body, END, jump to top, exit.
// The condition is thus tested before the first pass, and CONTINUE goes back to it through top.
void CActionAnalyzer::ParseWhile()
{
    int top = NewLabel();
    int exit = NewLabel();
    SetLabel(top);
    NextToken();
    if (ParseExpression() != FML_VALUE_NUMBER)
        SetError(FML_ERR_SYNTAX);
    Emit(FormulaInstruction::Make(FML_CODE_WHILE));
    EmitJump(FML_CODE_JUMP_IF_FALSE, exit);
    Emit(FormulaInstruction::Make(FML_CODE_BEGIN));
    if (m_token != TOK_DO) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    // Tested before the increment, so a loop refused here leaves the depth and the label arrays as
    // they were.
    if (m_nLoopDepth >= kMaxLoopDepth) {
        SetError(FML_ERR_STACK);
        return;
    }
    ++m_nLoopDepth;
    m_breakLabels[m_nLoopDepth] = exit;
    m_continueLabels[m_nLoopDepth] = top;
    ParseStatement(true);
    --m_nLoopDepth;
    Emit(FormulaInstruction::Make(FML_CODE_END));
    EmitJump(FML_CODE_JUMP, top);
    SetLabel(exit);
}

// Code layout: start value, store, top, counter, limit, comparison, WHILE, jump to exit if false,
// BEGIN, body, step, counter change, jump to top, END, exit. The limit lies behind top, so it is
// evaluated again on each pass. The comparison includes the limit, and 5 TO 3 skips the body
// altogether.
void CActionAnalyzer::ParseFor()
{
    NextToken();
    if (m_token != TOK_VARIABLE_NAME) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    int var = m_index;
    if (Var(var)->m_bArray) {
        // The counter is a number; a declared array cannot be one.
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    if (m_token != TOK_ASSIGN && m_token != TOK_EQ) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    if (ParseExpression() != FML_VALUE_NUMBER) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    CBaseSymbolWord* s = Var(var);
    if (s->m_dwState == SYMBOL_CREATED_BY_USE)
        AddVariableName(s->m_strName);
    s->m_dwState = SYMBOL_ASSIGNED;
    s->m_dwValueKind = FML_VALUE_NUMBER;
    EmitSymbol(FML_CODE_STORE, var, 1);
    bool down;
    if (m_token == TOK_TO) {
        down = false;
    } else if (m_token == TOK_DOWNTO) {
        down = true;
    } else {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    int top = NewLabel();
    int exit = NewLabel();
    int step = NewLabel();
    SetLabel(top);
    EmitSymbol(FML_CODE_PUSH_VAR, var);
    if (ParseExpression() != FML_VALUE_NUMBER) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    EmitOperator(down ? FML_OP_GE : FML_OP_LE);
    Emit(FormulaInstruction::Make(FML_CODE_WHILE));
    EmitJump(FML_CODE_JUMP_IF_FALSE, exit);
    Emit(FormulaInstruction::Make(FML_CODE_BEGIN));
    if (m_token != TOK_DO) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    if (m_nLoopDepth >= kMaxLoopDepth) {
        SetError(FML_ERR_STACK);
        return;
    }
    ++m_nLoopDepth;
    m_breakLabels[m_nLoopDepth] = exit;
    // CONTINUE must go to the counter change; a jump to top would repeat the pass with the same
    // counter value.
    m_continueLabels[m_nLoopDepth] = step;
    ParseStatement(true);
    --m_nLoopDepth;
    SetLabel(step);
    EmitSymbol(down ? FML_OP_DEC_VAR : FML_OP_INC_VAR, var);
    EmitJump(FML_CODE_JUMP, top);
    Emit(FormulaInstruction::Make(FML_CODE_END));
    SetLabel(exit);
}

// Emits a conditional jump over the THEN part and, with an ELSE, a second jump over the ELSE part.
// The caller has already settled through IfIsStatement that this IF is a statement.
void CActionAnalyzer::ParseIf()
{
    Emit(FormulaInstruction::Make(FML_CODE_IF));
    NextToken();
    if (ParseExpression() != FML_VALUE_NUMBER)
        SetError(FML_ERR_TYPE);
    int otherwise = NewLabel();
    EmitJump(FML_CODE_JUMP_IF_FALSE, otherwise);
    if (m_token != TOK_THEN) {
        SetError(FML_ERR_SYNTAX);
        return;
    }
    NextToken();
    // The ";" is left unread here because an ELSE may still follow it.
    ParseStatement(false);
    // The THEN part ends with ";" or before ELSE. An IF, FOR or WHILE as the
    // THEN part has already stepped over the ";" that ends its own last
    // statement, which ends this THEN part as well.
    bool semicolon = m_prevToken == TOK_SEMICOLON;
    if (m_token == TOK_SEMICOLON) {
        semicolon = true;
        NextToken();
    }
    // The innermost open IF gets here first and takes the ELSE: in "IF A THEN IF B THEN X:=1; ELSE
    // X:=2;" it belongs to IF B.
    if (m_token == TOK_ELSE) {
        int done = NewLabel();
        Emit(FormulaInstruction::Make(FML_CODE_ELSE));
        // This jump must be emitted before the label is set: the THEN part runs into it and
        // leaves, while a false condition lands just behind it at the ELSE part.
        EmitJump(FML_CODE_JUMP, done);
        SetLabel(otherwise);
        NextToken();
        ParseStatement(true);
        SetLabel(done);
        return;
    }
    // Only at the end of the text may the closing ";" be missing.
    if (!semicolon && m_token != TOK_END)
        SetError(FML_ERR_SYNTAX);
    SetLabel(otherwise);
}

// Jumps to the labels of the innermost loop, which ParseWhile and ParseFor store at the current
// depth. Depth 0 means there is no loop; the word is still consumed then, so parsing moves on.
void CActionAnalyzer::ParseBreakContinue()
{
    bool isBreak = m_token == TOK_BREAK;
    if (m_nLoopDepth == 0) {
        SetError(FML_ERR_NO_LOOP);
        NextToken();
        return;
    }
    Emit(FormulaInstruction::Make(isBreak ? FML_CODE_BREAK : FML_CODE_CONTINUE));
    EmitJump(FML_CODE_JUMP, isBreak ? m_breakLabels[m_nLoopDepth] : m_continueLabels[m_nLoopDepth]);
    NextToken();
}
