// Source -> (error code, line, column) for every error the compiler raises.

#include "CompileFixture.h"

#include <gtest/gtest.h>

namespace {

struct ErrorCase {
    const char* source;
    uint32_t kind;
    int error;
    int line;
    int column;
};

constexpr uint32_t IND = FML_KIND_INDICATOR;
constexpr uint32_t SCR = FML_KIND_SCREENING;
constexpr uint32_t SYS = FML_KIND_TRADESYS;

const ErrorCase kErrorCases[] = {
    // 2: syntax
    {"INPUT N(5);", IND, 2, 0, 6},
    {"INPUT:N(5) X:C;", IND, 2, 0, 13},
    {"VARIABLE:A[0]:=1; X:C;", IND, 2, 0, 14},
    {"A[C]:=1;", IND, 2, 0, 5},
    {"N:=1; IF N>0 X:=1 THEN;", IND, 2, 0, 15},
    {"N:=1; IF N>0 X:=1;", IND, 11, 0, 9},  // no THEN: the IF function, which needs "("
    {"N:=1; WHILE N DO N:=N-1; I:=0; WHILE C DO I:=1;", IND, 2, 0, 42},
    {"FOR I:=1 DO X:=1;", IND, 2, 0, 12},
    {"BEGIN X:C;", IND, 2, 0, 10},
    {"VARIABLE:A[3]:=0; FOR A:=1 TO 3 DO B:=1; X:C;", IND, 2, 0, 24},  // a declared array as the counter
    {"REPEAT X:=1; UNTIL X;", IND, 2, 0, 7},
    {"VARIABLE:A[2]:=1; X:A;", IND, 2, 0, 22},
    {"X:STICK;", IND, 2, 0, 8},
    {"X:);", IND, 2, 0, 4},
    // 4: no output line
    {"", IND, 4, 0, 0},
    {";;", IND, 4, 0, 2},
    {"A:=C;", IND, 4, 0, 5},
    // 5: kinds of arguments and conditions
    {"X:MA(5,3);", IND, 5, 0, 8},
    {"X:IF(C>O,'a',1);", IND, 5, 0, 16},
    {"IF C>O THEN X:=1; Y:C;", IND, 5, 0, 12},
    {"A:=1; X:SORT(A,1,2,0);", IND, 5, 0, 15},
    // 6: numbers
    {"X:5.;", IND, 6, 0, 5},
    {"X:1234567890123456789012345678901234567890;", IND, 6, 0, 43},
    // 7, 17, 18: INPUT values
    {"INPUT:N(5,1,10,1,2); X:C;", IND, 7, 0, 20},
    {"INPUT:N(5,10); X:C;", IND, 17, 0, 14},
    {"INPUT:N(5,1,10,0); X:C;", IND, 18, 0, 18},
    // 8: read before assignment
    {"X:A+1;", IND, 8, 0, 4},
    // 9: a second output of the same name
    {"X:C; X:O;", IND, 9, 0, 7},
    // 10: missing ";"
    {"X:C Y:O;", IND, 10, 0, 6},
    {"X:TOTALBARSCOUNT();", IND, 10, 0, 18},
    {"59 X:C ?; Y:C", IND, 10, 0, 5},
    // 11: parentheses and quotes
    {"X:(C+O;", IND, 11, 0, 7},
    {"X:MA(C,5;", IND, 11, 0, 9},
    {"IF C>O,1,0);", IND, 11, 0, 3},
    {"X:\"MACD.DIF;", IND, 11, 0, 12},
    // 13: a function or parameter before ":"
    {"MA:C;", IND, 13, 0, 3},
    {"INPUT:N(5); N:=1; X:C;", IND, 13, 0, 14},
    // 14: name too long (16 characters are fine)
    {"ABCDEFGHIJKLMNOP:C; ABCDEFGHIJKLMNOPQ:C;", IND, 14, 0, 37},
    // 15: missing "(" or ","
    {"X:MA;", IND, 15, 0, 5},
    {"X:MA(C 5);", IND, 15, 0, 9},
    // 16: period word
    {"X:\"MACD.DIF#DAYS\";", IND, 16, 0, 17},
    // 19: screening with two outputs
    {"C>O; C>REF(C,1);", SCR, 19, 0, 16},
    // 20: long strings and reference names
    // (built below)
    // 21: a string output
    {"X:'abc';", IND, 21, 0, 8},
    // 26, 27: references
    {"X:\"TEST.A\";", IND, 26, 0, 9},
    {"X:\"NOSUCH.A\";", IND, 27, 0, 11},
    // 38, 40: extension and security references
    {"X:\"LIB@\";", IND, 38, 0, 8},
    {"X:\"600000$PRICE\";", IND, 40, 0, 16},
    // 41: drawing function outside indicators
    {"STICKLINE(C>O,C,O,1,0);", SCR, 41, 0, 10},
    // 42: element value neither number nor string
    {"A[1]:=C;", IND, 42, 0, 8},
    // 43: subscript on a plain number
    {"A:=1; A[1];", IND, 43, 0, 11},
    // 44: SORT without a variable
    {"X:SORT(C,1,2,0);", IND, 44, 0, 9},
    // 49: tokens that cannot continue the statement
    {"X:C );", IND, 49, 0, 6},
    {"X:C<O<H;", IND, 49, 0, 7},
    // 50: BREAK outside a loop
    {"BREAK; X:C;", IND, 50, 0, 6},
    // 51: DATA2..DATA10
    {"X:DATA2 CLOSE;", IND, 51, 0, 14},
    {"X:DATA2.MA;", IND, 51, 0, 11},
    // 52: array index not a number
    {"VARIABLE:A[2]:=1; X:A[C];", IND, 52, 0, 25},
    // 53: REFLINE outside indicators
    {"REFLINE:20,80; C>O;", SCR, 53, 0, 9},
    // 55: trading-system outputs
    {"BUY:CROSS(C,O);", SYS, 55, 0, 4},
    {"CROSS(C,O);", SYS, 55, 0, 11},
    // 59: invalid character; the first error wins
    {"X:C?;\nY:C Z:C;", IND, 59, 0, 5},
    // 66: operand kinds
    {"X:'a'*2;", IND, 66, 0, 8},
    {"X:-'a';", IND, 66, 0, 7},
    {"X:\"MACD.\";", IND, 66, 0, 10},
    // an output name only right after the formula name
    {"X:\"MACD#WEEK.DIF\";", IND, 66, 0, 14},
    {"X:\"MACD.DIF.DEA\";", IND, 66, 0, 13},
    {"X:\"MACD.DIF#WEEK.DEA\";", IND, 66, 0, 18},
    // 63: a seventeenth parameter
    {"INPUT:P1(1),P2(1),P3(1),P4(1),P5(1),P6(1),P7(1),P8(1),P9(1),P10(1),P11(1),P12(1),P13(1),P14(1),"
     "P15(1),P16(1),P17(1); X:C;", IND, 63, 0, 113},
    // Positions: lines from 0, tabs every 4 columns.
    {"X:C;\n\tY:Q+1;", IND, 8, 1, 8},
};

TEST(CompileErrors, SourceToCodeLineColumn)
{
    FakeFormulaDirectory dir;
    dir.Add("MACD", 0, 3);
    dir.Add("TEST", 0, 0);
    for (const ErrorCase& c : kErrorCases) {
        CompileResult r = CompileText(c.source, c.kind, &dir);
        EXPECT_EQ(r.error, c.error) << c.source;
        EXPECT_EQ(r.line, c.line) << c.source;
        EXPECT_EQ(r.column, c.column) << c.source;
    }
}

TEST(CompileErrors, LongStringsAndNames)
{
    std::string longString = "X:STRLEN('" + std::string(1001, 'a') + "');";
    EXPECT_EQ(CompileText(longString).error, FML_ERR_STRING_TOO_LONG);
    EXPECT_EQ(CompileText("X:STRLEN('" + std::string(1000, 'a') + "');").error, 0);
    std::string longRef = "X:\"" + std::string(1001, 'a') + ".A\";";
    EXPECT_EQ(CompileText(longRef).error, FML_ERR_STRING_TOO_LONG);
    EXPECT_EQ(CompileText("X:\"ABC").error, FML_ERR_STRING_TOO_LONG);  // ends before a delimiter
}

TEST(CompileErrors, TooManyStringConstants)
{
    // An extension call takes any number of arguments, so one instruction per
    // string reaches the 65,537th distinct constant within the code bound.
    std::string s = "X:\"LIB@F\"(";
    for (int i = 0; i <= 65536; ++i)
        s += (i ? ",'" : "'") + std::to_string(i) + "'";
    s += ");";
    EXPECT_EQ(CompileText(s).error, FML_ERR_TOO_MANY_STRINGS);
}

TEST(CompileErrors, BoundsOfCodeLoopsAndReferences)
{
    // More code than the 128,000-instruction buffer holds.
    std::string big = "X:C";
    for (int i = 0; i < 70000; ++i)
        big += "+1";
    big += ";";
    EXPECT_EQ(CompileText(big).error, FML_ERR_STACK);
    // Loops nested deeper than 29.
    std::string loops;
    for (int i = 0; i < 30; ++i)
        loops += "WHILE 1 DO ";
    loops += "A:=1; X:C;";
    EXPECT_EQ(CompileText(loops).error, FML_ERR_STACK);
    // More references than one operand byte numbers.
    FakeFormulaDirectory dir;
    dir.Add("M", 0, 0);
    std::string refs = "X:C";
    for (int i = 0; i < 257; ++i)
        refs += "+\"M.A\"";
    refs += ";";
    EXPECT_EQ(CompileText(refs, IND, &dir).error, FML_ERR_REFERENCE);
}

TEST(CompileErrors, LexicalEdgeCases)
{
    // A brace after a double-byte character opens no comment.
    EXPECT_EQ(CompileText("收{:=C; X:收{;").error, 0);
    // Nested brace comments must pair; a comment left open runs to the end.
    EXPECT_EQ(CompileText("X:C; {a {b} c} Y:O;").error, 0);
    EXPECT_EQ(CompileText("X:C; {a {b} c Y:O;").error, 0);
    // A string opened with ' may close with a double quote; braces inside it are comments.
    CompileResult r = CompileText("X:STRLEN('a{b}c\");");
    EXPECT_EQ(r.error, 0);
    EXPECT_EQ(r.unit.stringConstants, "a c\xFF");  // the comment reads as one blank
    // WEEK is a variable outside references; DAY is the function.
    EXPECT_EQ(CompileText("WEEK:=1; X:WEEK+DAY;").error, 0);
    // COLORFUL is a style word, so it cannot be assigned.
    EXPECT_EQ(CompileText("COLORFUL:=1; X:C;").error, FML_ERR_BAD_VARIABLE);  // a style word
    // 5.5.5 reads the number 5.5, then ".".
    EXPECT_EQ(CompileText("X:5.5.5;").error, FML_ERR_SKIPPED_CODE);
    // Hexadecimal: G counts 0.
    r = CompileText("X:0xG1+0x1F;");
    ASSERT_EQ(r.error, 0);
    EXPECT_EQ(r.unit.code[0].Float(), 1.0f);
    EXPECT_EQ(r.unit.code[1].Float(), 31.0f);
}

TEST(CompileErrors, ErrorTexts)
{
    EXPECT_EQ(CFormulaAction::GetErrorText(2), "语法错误");
    EXPECT_EQ(CFormulaAction::GetErrorText(75), "公式运行缺少数据");
    EXPECT_EQ(CFormulaAction::GetErrorText(0), "");
    EXPECT_EQ(CFormulaAction::GetErrorText(46), "");
    EXPECT_EQ(CFormulaAction::GetErrorText(76), "");
    EXPECT_EQ(CFormulaAction::GetErrorText(-1), "");
}

} // namespace

namespace {
// Prints the actual results of the table (for reviewing changes).
TEST(CompileErrors, DISABLED_PrintTable)
{
    FakeFormulaDirectory dir;
    dir.Add("MACD", 0, 3);
    dir.Add("TEST", 0, 0);
    for (const ErrorCase& c : kErrorCases) {
        CompileResult r = CompileText(c.source, c.kind, &dir);
        std::printf("%d %d %d | %s\n", r.error, r.line, r.column, c.source);
    }
}
} // namespace
