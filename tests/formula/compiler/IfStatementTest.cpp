// The IF statement against the IF function, decided on tokens, and IF, FOR
// and WHILE statements as the THEN part of an IF.

#include "CodeListing.h"
#include "CompileFixture.h"

#include <gtest/gtest.h>

namespace {

struct IfCase {
    const char* source;
    const char* listing;
};

const IfCase kCases[] = {
    // The letters IF inside a name, THEN inside a string or a comment decide nothing.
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
};

TEST(IfStatement, SourceToListing)
{
    for (const IfCase& c : kCases) {
        CompileResult r = CompileText(c.source);
        EXPECT_EQ(r.error, 0) << c.source << " line " << r.line << " col " << r.column;
        EXPECT_EQ(ListCode(r.unit.code), c.listing) << c.source;
    }
}

TEST(IfStatement, BlockAsThenPartNeedsItsSemicolon)
{
    // END ends the block, not the THEN part: ";" or ELSE must follow.
    EXPECT_EQ(CompileText("IF 1>0 THEN BEGIN A:=1; END X:C;").error, FML_ERR_SYNTAX);
    EXPECT_EQ(CompileText("IF 1>0 THEN BEGIN A:=1; END; X:C;").error, 0);
    EXPECT_EQ(CompileText("IF 1>0 THEN BEGIN A:=1; END ELSE A:=2; X:C;").error, 0);
}

TEST(IfStatement, LookingAheadMakesNoSymbols)
{
    // The look-ahead of the IF function reads up to the end of the text; the
    // output lines still come in the order of the text.
    CompileResult r = CompileText("IF(C>O,1,0); Y:C; Z:'a'<>'b';");
    ASSERT_EQ(r.error, 0);
    ASSERT_EQ(r.unit.outputs.size(), 3u);
    EXPECT_EQ(r.unit.outputs[0].name, "");
    EXPECT_EQ(r.unit.outputs[1].name, "Y");
    EXPECT_EQ(r.unit.outputs[2].name, "Z");
    EXPECT_EQ(r.unit.stringConstants, "a\xFF" "b\xFF");
}

} // namespace
