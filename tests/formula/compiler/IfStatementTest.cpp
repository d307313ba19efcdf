// Where the THEN part of an IF statement ends, and the look-ahead that tells
// the IF statement from the IF function (the code of both is listed with the
// other constructs).

#include "CompileFixture.h"

#include <gtest/gtest.h>

namespace {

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
