// Source -> instruction listing for the constructs of the language.

#include "CodeListing.h"
#include "CompileFixture.h"

#include <gtest/gtest.h>

namespace {

struct EmissionCase {
    const char* source;
    const char* listing;
};

const EmissionCase kCases[] = {
    // Output line with style words: CLOSE, 5, MA, store into output MA5.
    {"MA5:MA(CLOSE,5),COLORRED,LINETHICK2;", "CLOSE; 5; MA; STORE 0 out"},
    // Unary minus: a leading sign is 0, operand, "-"; after "*" a constant is negated in place.
    {"A:=-CLOSE; B:A;", "0; CLOSE; -; STORE 0 var; LOAD 0; STORE 1 out"},
    {"A:=2*-3; B:A;", "2; -3; *; STORE 0 var; LOAD 0; STORE 1 out"},
    {"A:=2*-CLOSE; B:A;", "2; 0; CLOSE; -; *; STORE 0 var; LOAD 0; STORE 1 out"},
    {"A:=-3; B:A;", "0; 3; -; STORE 0 var; LOAD 0; STORE 1 out"},
    {"A:=CLOSE- -3; B:A;", "CLOSE; -3; -; STORE 0 var; LOAD 0; STORE 1 out"},
    // Precedence and associativity.
    {"X:1+2*3-4/2;", "1; 2; 3; *; +; 4; 2; /; -; STORE 0 out"},
    {"X:C>O AND C>REF(C,1) OR V>0;", "CLOSE; OPEN; >; CLOSE; CLOSE; 1; REF; >; AND; VOL; 0; >; OR; STORE 0 out"},
    // The IF function against the IF statement.
    {"X:IF(C>O,1,2);", "CLOSE; OPEN; >; 1; 2; IF(); STORE 0 out"},
    {"N:=1; IF N>0 THEN N:=2; X:N;",
     "1; STORE 0 var; IFM; LOAD 0; 0; >; JF 9; 2; STORE 0 var; LOAD 0; STORE 1 out"},
    {"N:=1; IF N>0 THEN N:=2 ELSE N:=3; X:N;",
     "1; STORE 0 var; IFM; LOAD 0; 0; >; JF 11; 2; STORE 0 var; ELSE; JMP 13; 3; STORE 0 var; LOAD 0; STORE 1 out"},
    // Decided on tokens: IF inside a name and THEN inside a string or a
    // comment count for nothing.
    {"DIFF:=1; IF DIFF>0 THEN A:=1 ELSE A:=2; X:A;",
     "1; STORE 0 var; IFM; LOAD 0; 0; >; JF 11; 1; STORE 1 var; ELSE; JMP 13; 2; STORE 1 var; LOAD 1; "
     "STORE 2 out"},
    {"IF(STRCMP(STKNAME,'THEN')=0,1,0);", "STKNAME; T0; STRCMP; 0; =; 1; 0; IF(); STORE 0 out"},
    {"IF(C>O,1,0); {THEN} X:C;", "CLOSE; OPEN; >; 1; 0; IF(); STORE 0 out; CLOSE; STORE 1 out"},
    {"IF(C>O,1,0); // THEN\nX:C;", "CLOSE; OPEN; >; 1; 0; IF(); STORE 0 out; CLOSE; STORE 1 out"},
    // A further IF before THEN makes the IF function; THEN first the statement.
    {"IF(C>O,1,0); IF 1>0 THEN A:=1; X:C;",
     "CLOSE; OPEN; >; 1; 0; IF(); STORE 0 out; IFM; 1; 0; >; JF 14; 1; STORE 1 var; CLOSE; STORE 2 out"},
    {"IF (1>0) THEN A:=IF(C>O,1,2); X:C;",
     "IFM; 1; 0; >; JF 12; CLOSE; OPEN; >; 1; 2; IF(); STORE 0 var; CLOSE; STORE 1 out"},
    // An IF statement as the THEN part: its ";" ends both; ELSE goes with the nearer IF.
    {"IF 1>0 THEN IF 2>0 THEN A:=1; X:C;",
     "IFM; 1; 0; >; JF 12; IFM; 2; 0; >; JF 12; 1; STORE 0 var; CLOSE; STORE 1 out"},
    {"IF 1>0 THEN IF 2>0 THEN A:=1; ELSE A:=2; X:C;",
     "IFM; 1; 0; >; JF 16; IFM; 2; 0; >; JF 14; 1; STORE 0 var; ELSE; JMP 16; 2; STORE 0 var; CLOSE; STORE 1 out"},
    {"IF 1>0 THEN IF 2>0 THEN A:=1 ELSE A:=2; ELSE A:=3; X:C;",
     "IFM; 1; 0; >; JF 18; IFM; 2; 0; >; JF 14; 1; STORE 0 var; ELSE; JMP 16; 2; STORE 0 var; ELSE; JMP 20; 3; "
     "STORE 0 var; CLOSE; STORE 1 out"},
    // FOR and WHILE as the THEN part.
    {"IF 1>0 THEN FOR I:=1 TO 2 DO A:=I; X:C;",
     "IFM; 1; 0; >; JF 18; 1; STORE 0 var; LOAD 0; 2; <=; WHILE; JF 18; BEGIN; LOAD 0; STORE 1 var; INC 0; "
     "JMP 7; END; CLOSE; STORE 2 out"},
    {"I:=0; IF 1>0 THEN WHILE I<2 DO I:=I+1; X:I;",
     "0; STORE 0 var; IFM; 1; 0; >; JF 19; LOAD 0; 2; <; WHILE; JF 19; BEGIN; LOAD 0; 1; +; STORE 0 var; END; "
     "JMP 7; LOAD 0; STORE 1 out"},
    // FOR: a; store v; L1: v; b; <=; WHILE; JF L2; BEGIN; body; L3: INC; JMP L1; END; L2.
    {"S:=0; FOR I:=1 TO 3 DO S:=S+I; X:S;",
     "0; STORE 0 var; 1; STORE 1 var; LOAD 1; 3; <=; WHILE; JF 17; BEGIN; LOAD 0; LOAD 1; +; STORE 0 var; INC 1; "
     "JMP 4; END; LOAD 0; STORE 2 out"},
    {"S:=0; FOR I:=3 DOWNTO 1 DO BEGIN IF I=2 THEN BREAK; S:=S+I; END; X:S;",
     "0; STORE 0 var; 3; STORE 1 var; LOAD 1; 1; >=; WHILE; JF 26; BEGIN; BEGIN; IFM; LOAD 1; 2; =; JF 18; BREAK; "
     "JMP 26; LOAD 0; LOAD 1; +; STORE 0 var; END; DEC 1; JMP 4; END; LOAD 0; STORE 2 out"},
    {"I:=0; WHILE I<3 DO I:=I+1; X:I;",
     "0; STORE 0 var; LOAD 0; 3; <; WHILE; JF 14; BEGIN; LOAD 0; 1; +; STORE 0 var; END; JMP 2; LOAD 0; "
     "STORE 1 out"},
    // VARIABLE with an array and a plain item.
    {"VARIABLE:A[3]:=1,B:=2; X:A[2]+B;",
     "VAR{; 3; ARRAY 0; 1; FILL 0; 2; STORE 1 var; VAR}; 2; LOAD 0[]; LOAD 1; +; STORE 2 out"},
    {"VARIABLE:S[2]='a'; X:STRLEN(S[1]);", "VAR{; 2; ARRAY 0 str; T0; FILL 0; VAR}; 1; LOAD 0[]; STRLEN; STORE 1 out"},
    // Element assignment makes a series.
    {"A[1]:=5; X:A;", "1; 5; STORE 0 var elem; LOAD 0; STORE 1 out"},
    // Parameters come first in the symbol numbering.
    {"INPUT:N(5,1,100); X:MA(C,N);", "CLOSE; P0; MA; STORE 1 out"},
    // DATA2..DATA10 and EXIT.
    {"X:DATA3.CLOSE-C;", "DATA3.3; CLOSE; -; STORE 0 out"},
    {"X:C; EXIT;", "CLOSE; STORE 0 out; EXIT"},
    // Strings: every distinct constant once.
    {"X:STRCMP(STKNAME,'a')+STRCMP('b','a');", "STKNAME; T0; STRCMP; T1; T0; STRCMP; +; STORE 0 out"},
    // Unnamed outputs and a drawing function.
    {"C; STICKLINE(C>O,C,O,0.8,0);", "CLOSE; STORE 0 out; CLOSE; OPEN; >; CLOSE; OPEN; 0.8; 0; STICKLINE; STORE 1 out"},
    // SORT's first argument is the symbol's index as a constant.
    {"A:=C; X:SORT(A,1,2,0);", "CLOSE; STORE 0 var; 0; 1; 2; 0; SORT; STORE 1 out"},
    // Chinese names and aliases.
    {"X:收盘价+C+CLOSE;", "CLOSE; CLOSE; +; CLOSE; +; STORE 0 out"},
    {"X:反向信号过滤(C>O,5)+FILTER(C>O,5);", "CLOSE; OPEN; >; 5; FILTER; CLOSE; OPEN; >; 5; FILTER; +; STORE 0 out"},
    // Comments are blanks; a hexadecimal literal.
    {"X:{note} 0x1F // rest\n+1;", "31; 1; +; STORE 0 out"},
};

TEST(CodeEmission, SourceToListing)
{
    for (const EmissionCase& c : kCases) {
        CompileResult r = CompileText(c.source);
        EXPECT_EQ(r.error, 0) << c.source << " line " << r.line << " col " << r.column;
        EXPECT_EQ(ListCode(r.unit.code), c.listing) << c.source;
    }
}

TEST(CodeEmission, OutputLineStylesAndColours)
{
    CompileResult r = CompileText("MA5:MA(CLOSE,5),COLORRED,LINETHICK2;"
                                  "B:C,COLOR00FF80 PRECISION2 SHIFT3 STICK;"
                                  "D:C,LINETHICK0,ALIGN2,COLORFUL;"
                                  "E:C,PXDN5,LINETHICK20,COLORSTICK;");
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.unit.outputs.size(), 4u);
    const SFormulaOutputLine& a = r.unit.outputs[0];
    EXPECT_EQ(a.name, "MA5");
    EXPECT_EQ(a.colour, 0x0000FFu);
    EXPECT_EQ(a.width, 4);
    EXPECT_EQ(a.style, 1);
    const SFormulaOutputLine& b = r.unit.outputs[1];
    EXPECT_EQ(b.colour, 0x00FF80u);
    EXPECT_EQ(b.precision, 3);
    EXPECT_EQ(b.shift, 3);
    EXPECT_EQ(b.style, 0x11);
    const SFormulaOutputLine& d = r.unit.outputs[2];
    EXPECT_EQ(d.width, -2);
    EXPECT_EQ(d.style, -2);
    EXPECT_EQ(d.colour, 1u);  // COLORFUL: a non-hex character
    const SFormulaOutputLine& e = r.unit.outputs[3];
    EXPECT_EQ(e.width, 16);   // the last word wins, LINETHICK above 8 counts as 8
    EXPECT_EQ(e.style, 0x05);
    EXPECT_EQ(e.colour, kAutomaticColour);
}

TEST(CodeEmission, ColourCandleLinesStartRed)
{
    CompileResult r = CompileText("C>O;", FML_KIND_COLORCANDLE);
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.unit.outputs.size(), 1u);
    EXPECT_EQ(r.unit.outputs[0].colour, 0x0000FFu);
}

TEST(CodeEmission, SymbolMapTextsAndFlags)
{
    CompileResult r = CompileText("INPUT:N(5,1,100);A:=MA(C,N);B:A*2;VARIABLE:W:=1;FOR I:=1 TO 2 DO W:=W+I;"
                                  "X:'s'+'t'+'s';Y:BUYVOL+ADVANCE+DATA2.C;");
    // X is a string output: error 21.
    EXPECT_EQ(r.error, FML_ERR_BAD_OUTPUT);
    r = CompileText("INPUT:N(5,1,100);A:=MA(C,N);B:A*2;VARIABLE:W:=1;FOR I:=1 TO 2 DO W:=W+I;"
                    "X:STRLEN('s'+'t'+'s');Y:BUYVOL+ADVANCE+DATA2.C;");
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.unit.parameters.size(), 1u);
    EXPECT_EQ(r.unit.parameters[0].name, "N");
    EXPECT_EQ(r.unit.parameters[0].defaultValue, 5);
    EXPECT_EQ(r.unit.parameters[0].minimum, 1);
    EXPECT_EQ(r.unit.parameters[0].maximum, 100);
    // A var, B out, W var, I var, X out, Y out.
    std::vector<uint32_t> map = {0x10000, 0, 0x10001, 0x10002, 1, 2};
    EXPECT_EQ(r.unit.symbolMap, map);
    EXPECT_EQ(r.unit.variableNames, "A\xFFW\xFFI\xFF");
    EXPECT_EQ(r.unit.stringConstants, "s\xFFt\xFF");
    EXPECT_EQ(r.unit.codeFlags, 0x08 | 0x40 | 0x20 | 0x80);
}

TEST(CodeEmission, RefLineAndReferences)
{
    FakeFormulaDirectory dir;
    dir.Add("MACD", 0, 3);
    dir.Add("KDJ", 0, 3);
    dir.Add("CROSSUP", 1, 0);
    CompileResult r = CompileText("REFLINE:0,-20,80;"
                                  "A:\"MACD.DIF\"(12,26,9);"
                                  "B:\"KDJ.K#WEEK\";"
                                  "D:\"KDJ##DAY\";"
                                  "E:\"EXPLORER.CROSSUP\";"
                                  "F:\"600000$CLOSE\";"
                                  "G:\"mylib@Calc\"(C,1);",
                                  FML_KIND_INDICATOR, &dir);
    ASSERT_EQ(r.error, 0) << r.line << ":" << r.column;
    EXPECT_TRUE(r.unit.refLinesSet);
    EXPECT_EQ(r.unit.refLines, (std::vector<float>{0, -20, 80}));
    EXPECT_EQ(ListCode(r.unit.code),
              "12; 26; 9; REF 0,0,3,00; STORE 0 out; REF 1,9,0,00; STORE 1 out; REF 2,8,0,01; STORE 2 out; "
              "REF 3,0,0,02; STORE 3 out; REF 4,3,0,40; STORE 4 out; CLOSE; 1; REF 5,0,2,80; STORE 5 out");
    ASSERT_EQ(r.unit.references.size(), 6u);
    EXPECT_EQ(r.unit.references[0].formula, "MACD");
    EXPECT_EQ(r.unit.references[0].output, "DIF");
    EXPECT_EQ(r.unit.references[2].output, "");
    EXPECT_EQ(r.unit.references[4].formula, "600000");
    EXPECT_EQ(r.unit.references[4].output, "CLOSE");
    EXPECT_EQ(r.unit.references[5].formula, "mylib");
    EXPECT_EQ(r.unit.references[5].output, "Calc");
}

TEST(CodeEmission, CompilingAgainGivesTheSameResult)
{
    CActionAnalyzer a;
    SFormulaCompileUnit u;
    u.source = "A:=C; X:A; INPUT:M(3);";
    a.SetFormula(&u);
    ASSERT_EQ(a.Compile(), 0);
    std::string first = ListCode(u.code);
    ASSERT_EQ(a.Compile(), 0);
    EXPECT_EQ(ListCode(u.code), first);
    // The late INPUT does not shift the other symbols: they follow the parameter.
    EXPECT_EQ(first, "CLOSE; STORE 1 var; LOAD 1; STORE 2 out");
}

} // namespace
