// A compile that fails stores nothing: the formula keeps the parameters and
// reference lines it had, and the analyzer compiles the next text as if the
// failed one had never been seen. INPUT statements with a value list broken
// off by a new name are the common case (a missing comma in the editor).

#include "CodeListing.h"
#include "CompileFixture.h"

#include "formula/FormulaKinds.h"

#include <gtest/gtest.h>

namespace {

const char* const kBrokenInputs[] = {
    "INPUT:N(5 K); X:C;",          // a new name where "," or ")" belongs
    "INPUT:N(5,1A:C;",
    "INPUT:N(5,1,10 K,M,Q); X:C;", // several new names before the error
    "INPUT:N(5) K; X:C;",          // a new name after the list
    "INPUT:N(5),M(1); X:C; Y:Q;",  // an error after a complete INPUT
    "INPUT:N(5),M(1),K(50,1,10); X:C;",
};

SFormulaParamDef Param(const char* name, float def, float min, float max, float step)
{
    SFormulaParamDef p;
    p.name = name;
    p.defaultValue = def;
    p.minimum = min;
    p.maximum = max;
    p.step = step;
    return p;
}

void ExpectParams(const std::vector<SFormulaParamDef>& actual, const std::vector<SFormulaParamDef>& expected,
                  const char* source)
{
    ASSERT_EQ(actual.size(), expected.size()) << source;
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << source;
        EXPECT_EQ(actual[i].defaultValue, expected[i].defaultValue) << source;
        EXPECT_EQ(actual[i].minimum, expected[i].minimum) << source;
        EXPECT_EQ(actual[i].maximum, expected[i].maximum) << source;
        EXPECT_EQ(actual[i].step, expected[i].step) << source;
    }
}

TEST(FailedCompile, InputOfAFailedCompileAddsNoParameters)
{
    for (const char* source : kBrokenInputs) {
        CompileResult r = CompileText(source);
        EXPECT_NE(r.error, 0) << source;
        EXPECT_TRUE(r.unit.parameters.empty()) << source;
        EXPECT_TRUE(r.unit.code.empty()) << source;
        EXPECT_TRUE(r.unit.references.empty()) << source;
    }
}

TEST(FailedCompile, DeclaredParametersKeepTheirValues)
{
    const std::vector<SFormulaParamDef> before = {Param("N", 3, 0, 10, 1), Param("M", 7, 1, 50, 2)};
    for (const char* source : kBrokenInputs) {
        CActionAnalyzer a;
        SFormulaCompileUnit u;
        u.parameters = before;
        u.source = source;
        a.SetFormula(&u);
        EXPECT_NE(a.Compile(), 0) << source;
        ExpectParams(u.parameters, before, source);
        EXPECT_EQ(a.GetParameterCount(), 2) << source;
    }
}

TEST(FailedCompile, TheNextCompileSeesNoJunkParameters)
{
    CActionAnalyzer a;
    SFormulaCompileUnit u;
    u.source = "INPUT:N(5 K); X:C;";
    a.SetFormula(&u);
    ASSERT_NE(a.Compile(), 0);
    u.source = "INPUT:N(5); X:C+N;";
    a.SetFormula(&u);
    ASSERT_EQ(a.Compile(), 0);
    ExpectParams(u.parameters, {Param("N", 5, 0, 100, 1)}, "second compile");
    // The output is symbol 1, right after the one parameter.
    EXPECT_EQ(ListCode(u.code), "CLOSE; P0; +; STORE 1 out");
}

TEST(FailedCompile, FormulaObjectKeepsParametersAndReferenceLines)
{
    CIndiAnaysisFormula f;
    f.m_strName = "T";
    f.m_nParamCount = 1;
    f.m_strParamNames[0] = "N";
    f.m_params[0] = {3, 0, 10, 1};
    f.m_arrRefLines = {20, 80};
    f.m_strSource = "REFLINE:1,2; INPUT:N(5 K),M(2); X:C;";
    CActionAnalyzer a;
    a.SetFormula(&f);
    EXPECT_EQ(a.Compile(), FML_ERR_SYNTAX);
    EXPECT_EQ(f.m_nParamCount, 1);
    EXPECT_EQ(f.m_strParamNames[0], "N");
    EXPECT_EQ(f.m_params[0].m_fDefault, 3);
    EXPECT_EQ(f.m_strParamNames[1], "");
    EXPECT_EQ(f.m_arrRefLines, (std::vector<float>{20, 80}));
    EXPECT_TRUE(f.m_code.empty());
    // The corrected text compiles and stores what it declares.
    f.m_strSource = "REFLINE:1,2; INPUT:N(5),M(2); X:C;";
    a.SetFormula(&f);
    ASSERT_EQ(a.Compile(), 0);
    EXPECT_EQ(f.m_nParamCount, 2);
    EXPECT_EQ(f.m_params[0].m_fDefault, 5);
    EXPECT_EQ(f.m_strParamNames[1], "M");
    EXPECT_EQ(f.m_arrRefLines, (std::vector<float>{1, 2}));
}

} // namespace
