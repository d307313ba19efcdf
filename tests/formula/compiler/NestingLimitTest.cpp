// Deeply nested formula text is refused with error 36 at a fixed depth, on
// every path by which the parser recurses, instead of exhausting the stack.

#include "CompileFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string Repeat(const std::string& s, int n)
{
    std::string out;
    out.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

struct NestedText {
    const char* what;
    const char* before;
    const char* open;  // repeated n times
    const char* inner;
    const char* close; // repeated n times
    const char* after;
};

const NestedText kNestings[] = {
    {"parentheses", "X:", "(", "C", ")", ";"},
    {"signs", "X:", "- ", "C", "", ";"},
    {"function arguments", "X:", "ABS(", "C", ")", ";"},
    {"the IF function", "X:", "IF(C>O,", "1", ",0)", ";"},
    {"subscripts", "VARIABLE:A[2]:=1; X:", "A[", "1", "]", ";"},
    {"reference arguments", "X:", "\"LIB@F\"(", "1", ")", ";"},
    {"subscript of an assignment", "A[", "(", "1", ")", "]:=1; X:A;"},
    {"array size", "VARIABLE:A[", "(", "2", ")", "]:=1; X:C;"},
    {"IF statements", "", "IF 1>0 THEN ", "A:=1;", "", " X:C;"},
    {"ELSE parts", "", "IF 1>0 THEN A:=1 ELSE ", "A:=2;", "", " X:C;"},
    {"blocks", "", "BEGIN ", "A:=1;", " END", " X:C;"},
};

std::string Build(const NestedText& t, int n)
{
    return std::string(t.before) + Repeat(t.open, n) + t.inner + Repeat(t.close, n) + t.after;
}

TEST(NestingLimit, DeepTextIsRefusedWithError36)
{
    for (const NestedText& t : kNestings) {
        EXPECT_EQ(CompileText(Build(t, 20000)).error, FML_ERR_STACK) << t.what;
        EXPECT_EQ(CompileText(Build(t, CActionAnalyzer::kMaxNesting)).error, FML_ERR_STACK) << t.what;
        // Nesting far beyond what formulas are written with still compiles.
        EXPECT_EQ(CompileText(Build(t, 100)).error, 0) << t.what;
    }
}

TEST(NestingLimit, TheErrorIsAtTheTokenThatGoesTooDeep)
{
    const std::string text = "X:" + Repeat("(", 20000) + "C" + Repeat(")", 20000) + ";";
    CompileResult r = CompileText(text);
    EXPECT_EQ(r.error, FML_ERR_STACK);
    EXPECT_EQ(r.line, 0);
    // The statement is one level, each "(" one more: the limit is passed on
    // the parenthesis after kMaxNesting - 1 of them, and the column counts
    // the character read ahead.
    EXPECT_EQ(r.column, 2 + CActionAnalyzer::kMaxNesting + 1);
}

} // namespace
