// Indicator template files: the stored layout, formulas looked up by name,
// damage refused by its counts, file names kept inside the template folder,
// and the manager's default templates.

#include "ArchiveBytes.h"
#include "FormulaFixtures.h"

#include "formula/FormulaTemplManager.h"
#include "formula/FormulaTree.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace {

// The tree owns the formulas, and ma and kdj point into it, so a loaded template can be checked by
// address and not just by name.
class FormulaTemplateTest : public ::testing::Test {
protected:
    TempDir dir;
    CFormulaTree tree;
    CFormulaObject* ma = nullptr;
    CFormulaObject* kdj = nullptr;

    void SetUp() override
    {
        // The settings live outside the fixture object, so values left by an earlier test are
        // dropped before the pane counts are set.
        ClearMirrorSettings();
        // The two counts differ, so the default templates can be told apart: 3 panes for the day
        // one, 1 for the intraday one.
        SetMirrorSetting(SET_KCHART_INDICATOR_PANES, 3);
        SetMirrorSetting(SET_INTRADAY_INDICATOR_PANES, 1);
        // release() gives up the unique_ptr's ownership, so from here on the tree has to hold the
        // formula.
        for (const char* name : {"MA", "VOL", "MACD"})
            tree.AddFormula(MakeFormula(0, name).release(), 0, false, false);
        kdj = AddMaAndKdj(tree, &ma);
    }

    // "T": MA on the price pane (one overlay), KDJ below, 2 of 3 panes shown.
    static void Fill(CFormulaTemplItem& t)
    {
        t.m_strName = "T";
        t.m_dwPaneCount = 2;
        t.m_fWeights = {1.0f, 0.4f};
        CFormulaTemplObj* p = t.AddPane();
        p->m_strName = "MA";
        p->m_dwParamCount = 1;
        p->m_fParams[0] = 10;
        p->m_bPricePane = 1;
        p->m_arrOverlayCodes = {"SH000001"};
        CFormulaTemplObj* q = t.AddPane();
        q->m_dwPane = 1;
        q->m_strName = "KDJ";
        // The count covers indexes 0 to 2, so the 4 stored at index 2 is the last value that
        // belongs to the formula.
        q->m_dwParamCount = 3;
        q->m_fParams[2] = 4;
        t.AddPane()->m_dwPane = 2; // no formula
    }
};

} // namespace

// The template is checked in two ways: StoreToBytes shows the counts at their fixed offsets, and
// Save followed by Load shows that the stored names become pointers into the tree handed to Load.
TEST_F(FormulaTemplateTest, SavedTemplateReadsBackWithItsFormulasLookedUp)
{
    CFormulaTemplItem t;
    Fill(t);
    // Save takes no path, so the path has to be set before it is called.
    t.SetFilePath(dir.File("T.itl"));
    ASSERT_EQ(t.Save(), 1);
    const std::string bytes = StoreToBytes(t);
    EXPECT_EQ(U16At(bytes, 4), 528u); // kind id
    EXPECT_EQ(U32At(bytes, 12), 3u);  // pane records
    EXPECT_EQ(U32At(bytes, 16), 2u);  // panes shown

    CFormulaTemplItem back;
    ASSERT_EQ(back.Load(dir.File("T.itl"), &tree), 1);
    EXPECT_EQ(back.m_strName, "T");
    EXPECT_EQ(back.m_dwPaneCount, 2u);
    EXPECT_FLOAT_EQ(back.m_fWeights[1], 0.4f);
    ASSERT_EQ(back.GetCount(), 3);
    EXPECT_EQ(back.GetPane(0)->m_pFormula, ma);
    EXPECT_EQ(back.GetPane(0)->m_arrOverlayCodes, std::vector<std::string>{"SH000001"});
    // Fill leaves the extra names alone, and they read back as the no-formula name.
    EXPECT_EQ(back.GetPane(0)->m_strExtraNames[1], kTemplateNoFormula);
    EXPECT_EQ(back.FindPane(1)->m_pFormula, kdj);
    EXPECT_EQ(back.FindPane(1)->m_dwParamCount, 3u);
    EXPECT_EQ(back.FindPane(1)->m_fParams[2], 4.0f);
    EXPECT_EQ(back.FindPane(2)->m_pFormula, nullptr);
    EXPECT_EQ(back.FindPane(2)->m_strName, kTemplateNoFormula);
}

// LoadFromBytes gets no tree, so the names are looked up afterwards by calling ResolveFormulas on
// a pane. A name the tree does not have is itself overwritten, for the pane's main formula as well
// as for its extra names.
TEST_F(FormulaTemplateTest, FormulasTheTreeNoLongerHasReadAsNotAvailable)
{
    CFormulaTemplItem t;
    Fill(t);
    t.GetPane(1)->m_strName = "GONE";
    t.GetPane(0)->m_strExtraNames[0] = "NOSCREEN";
    CFormulaTemplItem back;
    LoadFromBytes(back, StoreToBytes(t));
    back.GetPane(0)->ResolveFormulas(&tree);
    back.GetPane(1)->ResolveFormulas(&tree);
    EXPECT_EQ(back.GetPane(1)->m_strName, kTemplateNoFormula);
    EXPECT_EQ(back.GetPane(1)->m_pFormula, nullptr);
    EXPECT_EQ(back.GetPane(0)->m_strExtraNames[0], kTemplateNoFormula);
}

// Every case changes one 32-bit field of an otherwise valid file, so the exception comes from that
// field and not from a second fault in the bytes.
TEST_F(FormulaTemplateTest, CountsBeyondWhatATemplateOrTheFileHoldsAreRefused)
{
    CFormulaTemplItem t;
    Fill(t);
    const std::string good = StoreToBytes(t);
    // Offsets in the file of Fill's template: header 16, then counts and name
    // "T"; the price pane's record from 34 (versions, number, formula "MA",
    // class, parameter count, 16 values, flags, three "N/A", overlays).
    struct Case {
        const char* what;
        // Offset of the field's lowest byte. The pane number, for example, is at 38: the record
        // starts at 34 and its versions take four bytes.
        size_t at;
        uint32_t value;
    };
    const Case cases[] = {
        {"ten pane records", 12, 10},
        {"ten panes shown", 16, 10},
        {"scope kind 3", 20, 3},
        {"pane number 9", 38, 9},
        {"formula class 4", 49, 4},
        {"17 parameter values", 53, 17},
        {"more overlays than bytes", 141, 1000000},
    };
    for (const Case& c : cases) {
        std::string bad = good;
        // The field is written low byte first: 1000000 is 0x0F4240, so the bytes become 40 42 0F
        // 00.
        for (int i = 0; i < 4; ++i)
            bad[c.at + size_t(i)] = char((c.value >> (8 * i)) & 0xFF);
        CFormulaTemplItem back;
        EXPECT_THROW(LoadFromBytes(back, bad), CArchiveException) << c.what;
    }
    CFormulaTemplItem cut;
    // Offset 100 lies inside the price pane's record, which starts at 34 and has its overlay count
    // at 141. The counts before the cut are valid, and the data simply runs out.
    EXPECT_THROW(LoadFromBytes(cut, good.substr(0, 100)), CArchiveException);
}

// A bad weight does not make the whole template fail: it comes back as 0 and the good weight
// beside it is kept.
TEST_F(FormulaTemplateTest, WeightsThatCannotBeLaidOutReadAsZero)
{
    CFormulaTemplItem t;
    Fill(t);
    // 1e30 is finite and positive, so a test for infinity, NaN and sign alone would let it
    // through. NaN compares false with everything, so a plain range comparison can miss it.
    t.m_fWeights = {std::numeric_limits<float>::infinity(), std::nanf(""), -1.0f, 1e30f, 0.5f};
    CFormulaTemplItem back;
    LoadFromBytes(back, StoreToBytes(t));
    EXPECT_EQ(back.m_fWeights[0], 0.0f);
    EXPECT_EQ(back.m_fWeights[1], 0.0f);
    EXPECT_EQ(back.m_fWeights[2], 0.0f);
    EXPECT_EQ(back.m_fWeights[3], 0.0f);
    EXPECT_EQ(back.m_fWeights[4], 0.5f);
}

TEST_F(FormulaTemplateTest, AFileOfAnotherKindIsNoTemplate)
{
    CFormulaTemplItem t;
    Fill(t);
    std::string bytes = StoreToBytes(t);
    // The kind id is stored low byte first: 0x01 + 0x02 * 256 = 513, where a template has 528.
    bytes[4] = char(0x01); // kind 513
    bytes[5] = char(0x02);
    WriteFileAtomically(dir.File("x.itl"), bytes);
    CFormulaTemplItem back;
    // The kind is refused through the return value, and the object stays empty although the rest
    // of the bytes are a valid template.
    EXPECT_EQ(back.Load(dir.File("x.itl"), &tree), 0);
    EXPECT_TRUE(back.IsEmpty());
}

// BuildFilePath makes the path from the folder, the scope key and the name, with the extension
// chosen by the chart kind. A name or key that could lead out of the folder gives an empty path.
TEST_F(FormulaTemplateTest, FileNamesStayInsideTheTemplateFolder)
{
    CFormulaTemplItem t;
    t.m_strName = "趋势";
    EXPECT_EQ(t.BuildFilePath(dir.Path()), dir.Path() + "/趋势.itl");
    // With a scope set, the key becomes a sub-folder, which BuildFilePath creates itself; chart
    // kind 1 changes the extension from .itl to .itd.
    t.m_dwScope = 2;
    t.m_strScopeKey = "SH600000";
    t.m_dwChartKind = 1;
    EXPECT_EQ(t.BuildFilePath(dir.Path()), dir.Path() + "/SH600000/趋势.itd");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("SH600000")));
    for (const char* name : {"../x", "a/b", "..", "", "a:b"}) {
        CFormulaTemplItem bad;
        bad.m_strName = name;
        EXPECT_EQ(bad.BuildFilePath(dir.Path()), "") << name;
    }
    CFormulaTemplItem badKey;
    badKey.m_strName = "ok";
    badKey.m_dwScope = 1;
    // The key is used as a folder name, so it has to pass the same kind of check as the template
    // name.
    badKey.m_strScopeKey = "..";
    EXPECT_EQ(badKey.BuildFilePath(dir.Path()), "");
    // Only the folder of the accepted key exists: the refused names left nothing behind, and
    // building a path writes no template file.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"SH600000"});
}

// The first manager finds no saved files and builds its defaults. The second one, on the same
// folder, shows which of them now come from disk.
TEST_F(FormulaTemplateTest, DefaultTemplatesAreBuiltFromTheFormulasThereAndComeBackAsSaved)
{
    CFormulaTemplManager m;
    m.SetFormulaTree(&tree);
    // The tree and the folder must be set before LoadAll, which takes neither as an argument.
    m.SetFolder(dir.File("inditempl"));
    m.LoadAll();
    // The built-in list "MA;VOL;MACD;KDJ;DDI;…": the formulas the tree has, at their positions.
    CFormulaTemplItem& day = m.DefaultTemplate(false);
    // MA, VOL, MACD and KDJ are in the tree and DDI is not, so four panes remain and KDJ, fourth
    // in the list, gets pane number 3.
    ASSERT_EQ(day.GetCount(), 4);
    EXPECT_EQ(day.GetPane(3)->m_strName, "KDJ");
    EXPECT_EQ(day.GetPane(3)->m_dwPane, 3u);
    EXPECT_EQ(day.GetPane(3)->m_fParams[2], 7.0f); // the formula's default
    EXPECT_EQ(day.GetPane(0)->m_bPricePane, 1u);
    EXPECT_EQ(day.m_dwPaneCount, 3u); // the pane-count setting
    EXPECT_FLOAT_EQ(day.m_fWeights[2], 0.23f);
    EXPECT_EQ(m.DefaultTemplate(true).m_dwPaneCount, 1u);
    EXPECT_EQ(m.SystemTemplates(false).Item(0)->GetCount(), 4);
    EXPECT_EQ(m.CommonFormulas(false).GetCount(), 4); // the built-in names the tree has
    EXPECT_TRUE(ma->m_bInDayList);

    // day is a reference to the manager's own template, so these edits change it in place before
    // it is saved.
    day.m_dwPaneCount = 2;
    // The built-in list has VOL at this position, so finding MACD here after loading proves that
    // the saved file was used.
    day.GetPane(1)->m_strName = "MACD";
    ASSERT_EQ(m.SaveDefaultTemplate(day, false), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.File("inditempl/default/day.itl")));
    CFormulaTemplManager again;
    again.SetFormulaTree(&tree);
    again.SetFolder(dir.File("inditempl"));
    again.LoadAll();
    EXPECT_EQ(again.DefaultTemplate(false).m_dwPaneCount, 2u);
    EXPECT_EQ(again.DefaultTemplate(false).GetPane(1)->m_strName, "MACD");
    EXPECT_EQ(again.DefaultTemplate(true).m_dwPaneCount, 1u); // no file: built
    EXPECT_EQ(again.Templates(false).GetCount(), 0);           // "default" is not a template folder
}

// The extension decides which list a file goes to: a and c are K-line templates, b is an intraday
// one. A file that cannot be read is passed over without stopping the others.
TEST_F(FormulaTemplateTest, TemplateFilesOfTheFolderAndItsSubFoldersAreLoadedByExtension)
{
    const std::string folder = dir.File("inditempl");
    CFormulaTemplItem t;
    Fill(t);
    for (auto [name, scope, kind] : {std::tuple{"a", 0u, 0u}, {"b", 0u, 1u}, {"c", 2u, 0u}}) {
        t.m_strName = name;
        t.m_dwScope = scope;
        t.m_strScopeKey = scope ? "SH600000" : "";
        t.m_dwChartKind = kind;
        // BuildFilePath also leaves the path in the template, which is why Save can follow without
        // SetFilePath.
        ASSERT_FALSE(t.BuildFilePath(folder).empty());
        ASSERT_EQ(t.Save(), 1);
    }
    // The copy has valid template bytes, so only its extension keeps it out of the list.
    std::filesystem::copy_file(folder + "/a.itl", folder + "/a.dat");
    WriteFileAtomically(folder + "/broken.itl", "xx");
    CFormulaTemplManager m;
    m.SetFormulaTree(&tree);
    m.SetFolder(folder);
    m.LoadAll();
    ASSERT_EQ(m.Templates(false).GetCount(), 2);
    EXPECT_EQ(m.Templates(false).Item(0)->m_strName, "c"); // sorted by path: SH600000/ first
    EXPECT_NE(m.Templates(false).FindByName("a"), nullptr);
    ASSERT_EQ(m.Templates(true).GetCount(), 1);
    EXPECT_EQ(m.Templates(true).Item(0)->FindPane(1)->m_pFormula, kdj);

    CFormulaTemplGroup copy;
    copy.CopyFrom(m.Templates(false));
    // RemoveTemplate deletes the file on disk as well as the entry in this group; the manager's
    // own list keeps its entry.
    copy.RemoveTemplate(copy.FindByName("a"));
    EXPECT_EQ(copy.GetCount(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.itl"));
    EXPECT_EQ(m.Templates(false).GetCount(), 2); // the copy is the chart's own
}
