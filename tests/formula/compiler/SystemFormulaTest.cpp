// The system formula sources compile, and the formula file written from them
// loads back with the same formulas.

#include "CodeListing.h"
#include "CompileFixture.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// A failed read is recorded with the reader's message but does not stop the caller: a fatal
// assertion needs a function that returns void.
std::vector<SSystemFormulaSource> ReadSources()
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ReadSystemFormulaFolder(std::string(MORAINE_SOURCE_DIR) + "/resources/formulas", &sources, &error))
        << error;
    return sources;
}

TEST(SystemFormulas, EveryFormulaCompilesAndTheCommonListIsThere)
{
    std::vector<SSystemFormulaSource> sources = ReadSources();
    CFormulaTree tree;
    std::vector<std::string> failures;
    // The failure texts are reported one by one below, so a single run names every broken formula
    // and not just the first.
    EXPECT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);
    for (const std::string& f : failures)
        ADD_FAILURE() << f;
    // A set counts each kind once, so the size of 4 means that every kind has at least one
    // formula, however many there are.
    std::set<int> kinds;
    for (const SSystemFormulaSource& s : sources)
        kinds.insert(static_cast<int>(s.kind));
    EXPECT_EQ(kinds.size(), 4u);  // indicators, screening, trading systems, colour candles
    for (const char* name : {"MA", "VOL", "MACD", "KDJ", "DDI", "ARBR", "DMI", "CCI", "OBV", "RSI", "BOLL", "WR",
                             "BIAS", "PSY", "ROC", "MTM", "TRIX", "EXPMA", "SAR", "ASI", "EMV", "VR", "CR", "BBI",
                             "DMA"})
        EXPECT_NE(tree.FindFormula(name, FML_KIND_INDICATOR), nullptr) << name;
    // The lower-case name has to find the formula that the list above looks up as MACD.
    const CFormulaObject* macd = tree.FindFormula("macd", FML_KIND_INDICATOR);
    ASSERT_NE(macd, nullptr);
    ASSERT_EQ(macd->Outputs().size(), 3u);
    EXPECT_EQ(macd->Outputs()[2]->m_strName, "MACD");
    EXPECT_EQ(macd->Outputs()[2]->m_nStyle, 0x05);  // COLORSTICK
    EXPECT_EQ(macd->GetParamCount(), 3);
}

// Builds a tree from the sources, writes it, reads the file into a second tree and compares the
// two formula by formula. What the sources state, such as text, group and parameter count, is
// checked against them; what compiling produces is checked against the first tree.
TEST(SystemFormulas, WrittenFileLoadsBackWithTheSameFormulas)
{
    std::vector<SSystemFormulaSource> sources = ReadSources();
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);
    TempDir dir;
    std::string path = dir.File("sysfml.dat");
    // System mode is set on the writing tree here and on the loading tree below, each time before
    // the file is touched.
    tree.SetSystemMode(true);
    tree.SetModified(1);
    ASSERT_EQ(tree.WriteFile(path), 1);

    CFormulaTree loaded;
    loaded.SetSystemMode(true);
    ASSERT_EQ(loaded.ReadFile(path), 1);
    // Equal counts show that no source was lost or merged on the way, which the loop over the
    // sources relies on to cover the whole file.
    EXPECT_EQ(loaded.m_dwSysCount, static_cast<uint32_t>(sources.size()));
    for (const SSystemFormulaSource& s : sources) {
        const CFormulaObject* a = tree.FindFormula(s.name, static_cast<int>(s.kind));
        const CFormulaObject* b = loaded.FindFormula(s.name, static_cast<int>(s.kind));
        ASSERT_NE(a, nullptr) << s.name;
        ASSERT_NE(b, nullptr) << s.name;
        EXPECT_TRUE(b->IsSystem());
        EXPECT_EQ(b->m_strSource, s.source);
        EXPECT_EQ(b->m_strDescription, s.description);
        EXPECT_EQ(b->m_strGroup, s.group);
        EXPECT_EQ(b->GetParamCount(), static_cast<int>(s.parameters.size()));
        // Comparing listings makes a mismatch readable, but it covers just the operands that the
        // listing prints.
        EXPECT_EQ(ListCode(b->DecryptOperand()), ListCode(a->DecryptOperand())) << s.name;
        // Two empty listings would also be equal, so the code must be shown to exist.
        EXPECT_FALSE(b->DecryptOperand().empty()) << s.name;
        EXPECT_EQ(b->m_arrSymbolMap, a->m_arrSymbolMap) << s.name;
        // Fatal, because the loop below indexes both output lists by the size of the first.
        ASSERT_EQ(b->Outputs().size(), a->Outputs().size()) << s.name;
        for (size_t i = 0; i < a->Outputs().size(); ++i) {
            EXPECT_EQ(b->Outputs()[i]->m_strName, a->Outputs()[i]->m_strName);
            EXPECT_EQ(b->Outputs()[i]->m_nStyle, a->Outputs()[i]->m_nStyle);
            EXPECT_EQ(b->Outputs()[i]->m_dwColour, a->Outputs()[i]->m_dwColour);
        }
        EXPECT_EQ(b->m_arrReferences.size(), a->m_arrReferences.size()) << s.name;
    }
    // Reference lines are a member of the indicator class, so the base pointer has to be cast; a
    // missing formula and one of another class both end as null here.
    const auto* kdj = dynamic_cast<const CIndiAnaysisFormula*>(loaded.FindFormula("KDJ", FML_KIND_INDICATOR));
    ASSERT_NE(kdj, nullptr);
    EXPECT_EQ(kdj->m_arrRefLines, (std::vector<float>{0, 20, 50, 80, 100}));
}

TEST(SystemFormulas, BadSourcesAreReported)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_FALSE(ParseSystemFormulaText("=== A\nkind: gadget\n", "x.txt", &sources, &error));
    EXPECT_EQ(error, "x.txt:2: unknown kind gadget");
    // The list is emptied between parses so that each starts clean, whatever the refused one left
    // in it.
    sources.clear();
    // Read in the order of an INPUT list, the default of 200 lies above the maximum of 100.
    EXPECT_FALSE(ParseSystemFormulaText("=== A\nparam: N 200 1 100 1\n", "x.txt", &sources, &error));
    sources.clear();
    // Parsing the file does not compile the formula, so the missing semicolon passes here and is
    // reported by BuildSystemFormulas.
    ASSERT_TRUE(ParseSystemFormulaText("=== A\nsource:\nX:C Y:O;\n", "x.txt", &sources, &error));
    CFormulaTree tree;
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, &tree, &failures), 1);
    ASSERT_EQ(failures.size(), 1u);
    // The prefix gives the header's line in the file, while the line in brackets counts from 0
    // within the formula's own source. Column 6 is the colon after Y, the character read ahead
    // when the new name is found.
    EXPECT_EQ(failures[0], "x.txt:1 A: error 10 (line 0, column 6) 缺少分号");
}

TEST(FormulaObjectCompile, ResultsGoIntoTheObjectAndTreeReferencesResolve)
{
    CFormulaTree tree;
    // This MACD has neither source nor code: a name and a count of three parameters, matching the
    // three arguments below, are enough for the reference to compile.
    auto* macd = CFormulaObject::NewOfKind(FML_KIND_INDICATOR);
    macd->m_strName = "MACD";
    macd->m_nParamCount = 3;
    tree.AddFormula(macd, 0, false, false);

    CIndiAnaysisFormula f;
    f.m_strName = "MINE";
    f.m_strSource = "INPUT:N(5,1,50);REFLINE:10;X:\"MACD.DIF\"(12,26,N)+MA(C,N),COLORRED;";
    CActionAnalyzer a;
    a.SetFormulaTree(&tree);
    a.SetFormula(&f);
    ASSERT_EQ(a.Compile(), 0) << a.GetErrorLine() << ":" << a.GetErrorColumn();
    EXPECT_EQ(f.GetParamCount(), 1);
    EXPECT_EQ(f.m_strParamNames[0], "N");
    EXPECT_EQ(f.m_params[0].m_fMax, 50);
    EXPECT_EQ(f.m_arrRefLines, std::vector<float>{10});
    ASSERT_EQ(f.Outputs().size(), 1u);
    EXPECT_EQ(f.Outputs()[0]->m_dwColour, 0x0000FFu);
    ASSERT_EQ(f.m_arrReferences.size(), 1u);
    EXPECT_EQ(f.m_arrReferences[0].m_strFormulaName, "MACD");
    // The three arguments come before REF, with N as P0; MA then takes CLOSE and P0, and + adds
    // the two results. Parameter N is symbol 0, which makes the output X symbol 1.
    EXPECT_EQ(ListCode(f.DecryptOperand()), "12; 26; P0; REF 0,0,3,00; CLOSE; P0; MA; +; STORE 1 out");

    // A failed compile leaves no output lines behind.
    f.m_strSource = "X:C Y:O;";
    a.SetFormula(&f);
    EXPECT_EQ(a.Compile(), FML_ERR_MISSING_SEMICOLON);
    EXPECT_TRUE(f.Outputs().empty());
    EXPECT_TRUE(f.DecryptOperand().empty());
}

TEST(EditorServices, TranslateNamesAndWordHelp)
{
    // The flag gives the direction: false turns Chinese names into formula names, true does the
    // reverse.
    EXPECT_EQ(CActionAnalyzer::TranslateNames("收盘价", false), "CLOSE");
    // Only the code is translated; the same word in the comment and in the quoted string stays as
    // it was.
    EXPECT_EQ(CActionAnalyzer::TranslateNames("X:MA(C,5);{MA} 'MA'", true), "X:简单移动平均(收盘价,5);{MA} 'MA'");
    EXPECT_EQ(CActionAnalyzer::TranslateNames("", true), "");
    std::string name, help;
    // Offset 3 is the second letter of "ma", so any position inside a word finds it, and in lower
    // case too.
    EXPECT_TRUE(CActionAnalyzer::GetWordHelp("X:ma(C,5);", 3, &name, &help));
    EXPECT_EQ(name, "MA");
    // rfind with position 0 tests for a prefix: the help has to begin with the Chinese name on a
    // line of its own.
    EXPECT_EQ(help.rfind("简单移动平均\r\n", 0), 0u);
    // Offset 1 is the bracket, which is no word; offset 6 in the next call falls inside THEN, a
    // keyword without help.
    EXPECT_FALSE(CActionAnalyzer::GetWordHelp("A[1]", 1, &name, &help));
    EXPECT_FALSE(CActionAnalyzer::GetWordHelp("IF X THEN", 6, &name, &help));
    EXPECT_TRUE(CActionAnalyzer::GetWordHelp("SYSPARAM(1)", 0, &name, &help));
    EXPECT_NE(help.find("SYSTEM(8) 主图可见K线最低价位置\r\n"), std::string::npos);
}

} // namespace
