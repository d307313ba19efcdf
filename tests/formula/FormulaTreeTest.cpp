/*
 * Exercises a formula tree that holds formulas of four kinds, numbered 0 to 3, and keeps the
 * system and the user formulas in two separate files. Most tests fill one tree, write it, and load
 * a second tree from the same temporary folder, so that what is checked has really been on disk.
 * Others build the file bytes by hand to reach foreign, cut or header-only input. The remaining
 * tests work in memory on lookup, replacing, groups, neighbours and keyboard items, and on the
 * calls the tree makes to its host.
 */
#include "ArchiveBytes.h"
#include "FormulaFixtures.h"

#include "formula/FormulaTree.h"
#include "formula/FormulaTreeHost.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The trees made within one test share dir, so files written by one are found by the next.
class FormulaTreeTest : public ::testing::Test {
protected:
    TempDir dir;

    std::string SysPath() const { return dir.Path() + "/System/sysfml.dat"; }
    std::string UserPath() const { return dir.Path() + "/User/userfml.dat"; }

    // The root folder must be set before Load or Save, which take no path and work below it.
    std::unique_ptr<CFormulaTree> NewTree() const
    {
        auto t = std::make_unique<CFormulaTree>();
        t->SetRootFolder(dir.Path());
        return t;
    }

    // Two system and three user formulas over the four kinds.
    void Populate(CFormulaTree& t) const
    {
        // MakeFormula's third argument makes a system formula, which decides the file it is saved
        // in. The result is released because the tree takes over the object.
        t.AddFormula(MakeFormula(0, "MACD", true).release(), 0, false, false);
        t.AddFormula(MakeFormula(1, "突破", true).release(), 1, false, false);
        t.AddFormula(MakeFormula(0, "MY1").release(), 0, false, false);
        t.AddFormula(MakeFormula(2, "SYS1").release(), 2, false, false);
        t.AddFormula(MakeFormula(3, "CANDLE").release(), 3, false, false);
    }

    static std::string Read(const std::string& path)
    {
        std::string b;
        ReadWholeFile(path, b);
        return b;
    }

    // A formula file written by hand: header, then records.
    static std::string FileBytes(uint16_t kindId, uint32_t count, const std::string& records, uint32_t saveTime = 0)
    {
        std::string b;
        // Numbers go in low byte first: 501 is 0x01F5 and becomes F5 01.
        auto put16 = [&](uint16_t v) { b.push_back(char(v)); b.push_back(char(v >> 8)); };
        auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i))); };
        // Four 16-bit words fill offsets 0 to 7, with the kind id at 4. The save time follows at 8
        // and the count at 12, which makes a header of 16 bytes.
        put16(1);
        put16(1);
        put16(kindId);
        put16(1);
        put32(saveTime);
        // The count is the caller's and is not checked against the records, so a test can promise
        // more than the file holds.
        put32(count);
        return b + records;
    }

    static std::string Record(uint32_t kind, CFormulaObject& f)
    {
        // The kind is a 32-bit number in front of the formula's own bytes; setting the lowest byte
        // is enough for the small kinds used here.
        std::string k(4, '\0');
        k[0] = char(kind);
        return k + StoreToBytes(f);
    }
};

} // namespace

// Two passes are compared: Save writes both files, a second tree loads them, and what that tree
// writes must equal the first bytes. This catches a field that is read but not written back, or
// the reverse.
TEST_F(FormulaTreeTest, FilesRoundTripByteForByte)
{
    auto t = NewTree();
    Populate(*t);
    EXPECT_EQ(t->m_dwSysCount, 2u);
    EXPECT_EQ(t->m_dwUserCount, 3u);
    ASSERT_EQ(t->Save(), 1);
    const std::string sys = Read(SysPath()), user = Read(UserPath());
    EXPECT_EQ(U16At(sys, 4), 501);
    EXPECT_EQ(U16At(user, 4), 502);
    EXPECT_EQ(U32At(sys, 12), 2u);
    EXPECT_EQ(U32At(user, 12), 3u);

    auto u = NewTree();
    u->Load();
    EXPECT_EQ(u->SystemFileState(), FML_FILE_READ);
    EXPECT_EQ(u->UserFileState(), FML_FILE_READ);
    EXPECT_EQ(u->m_dwFormulaCount, 5u);
    ASSERT_NE(u->FindFormula("突破", 1), nullptr);
    // MACD and MY1 are both in this group, and loading lists it once.
    EXPECT_EQ(u->GetClass(0)->m_arrGroups, std::vector<std::string>{"均线类"});
    // Written again without changes (save time kept): identical files.
    u->SetSystemMode(true);
    // SetSystemMode chooses which of the two sets WriteFile writes, so it has to be switched
    // before each call.
    ASSERT_EQ(u->WriteFile(dir.File("sys2.dat")), 1);
    u->SetSystemMode(false);
    ASSERT_EQ(u->WriteFile(dir.File("user2.dat")), 1);
    EXPECT_EQ(Read(dir.File("sys2.dat")), sys);
    EXPECT_EQ(Read(dir.File("user2.dat")), user);
}

// MY1 is left out of the file, so 2 of the 3 user formulas are written and the header must say 2.
// A count of 3 would send the reader after a record that is not there.
TEST_F(FormulaTreeTest, CountAtOffset12IsWhatWasWritten)
{
    auto t = NewTree();
    Populate(*t);
    t->FindFormula("MY1", 0)->m_bIncludeWhenSaving = 0;
    t->SetSystemMode(false);
    ASSERT_EQ(t->WriteFile(UserPath()), 1);
    EXPECT_EQ(U32At(Read(UserPath()), 12), 2u);
    EXPECT_EQ(t->m_bCountMismatch, 1u);
    auto u = NewTree();
    u->Load();
    EXPECT_EQ(u->m_dwUserCount, 2u);
    EXPECT_EQ(u->FindFormula("MY1", 0), nullptr);
}

// Kind 9 is none of the four kinds, so the reader cannot tell how long the record is or where the
// next one starts. It keeps GOOD, gives up the rest of that file and goes on to the other file.
TEST_F(FormulaTreeTest, ForeignRecordCostsOnlyTheRestOfItsFile)
{
    auto a = MakeFormula(0, "GOOD", true);
    auto b = MakeFormula(0, "AFTER", true);
    // The length 4 is needed because a string built from the literal alone would end at its first
    // zero byte.
    std::string records = Record(0, *a) + std::string("\x09\0\0\0", 4) + Record(0, *b);
    // No tree has been made yet, so the folders for the hand-written file are created here.
    std::filesystem::create_directories(dir.Path() + "/System");
    std::filesystem::create_directories(dir.Path() + "/User");
    WriteFileAtomically(SysPath(), FileBytes(501, 2, records));
    auto user = NewTree();
    user->AddFormula(MakeFormula(1, "USERS").release(), 1, false, false);
    user->SetSystemMode(false);
    ASSERT_EQ(user->WriteFile(UserPath()), 1);
    // Taken before Save, which puts a new file at this path.
    const std::string damaged = Read(SysPath());

    auto t = NewTree();
    t->Load();
    EXPECT_NE(t->FindFormula("GOOD", 0), nullptr);
    EXPECT_EQ(t->FindFormula("AFTER", 0), nullptr);
    EXPECT_NE(t->FindFormula("USERS", 1), nullptr); // the user file still loads
    EXPECT_EQ(t->SystemFileState(), FML_FILE_DAMAGED);
    EXPECT_EQ(t->UserFileState(), FML_FILE_READ);

    // The exit-time save keeps the damaged file aside instead of replacing it.
    ASSERT_EQ(t->Save(), 1);
    EXPECT_EQ(Read(SysPath() + ".bad"), damaged);
    // The new system file holds just what could be read, GOOD, and so loads without damage.
    auto again = NewTree();
    again->Load();
    EXPECT_NE(again->FindFormula("GOOD", 0), nullptr);
    EXPECT_EQ(again->SystemFileState(), FML_FILE_READ);
}

// The header still promises two records, but the last ten bytes of SECOND are cut off. The
// half-read formula is dropped, the one before it is kept, and the system file, which does not
// exist, is reported as not read and not as damaged.
TEST_F(FormulaTreeTest, TruncatedFileKeepsWhatWasRead)
{
    auto a = MakeFormula(0, "FIRST");
    auto b = MakeFormula(0, "SECOND");
    std::string records = Record(0, *a) + Record(0, *b);
    std::filesystem::create_directories(dir.Path() + "/User");
    WriteFileAtomically(UserPath(), FileBytes(502, 2, records.substr(0, records.size() - 10)));
    auto t = NewTree();
    t->Load();
    EXPECT_NE(t->FindFormula("FIRST", 0), nullptr);
    EXPECT_EQ(t->FindFormula("SECOND", 0), nullptr);
    EXPECT_EQ(t->UserFileState(), FML_FILE_DAMAGED);
    EXPECT_EQ(t->SystemFileState(), FML_FILE_NOT_READ);
}

TEST_F(FormulaTreeTest, HeaderOnlyFilesAndForeignKinds)
{
    std::filesystem::create_directories(dir.Path() + "/User");
    // A count of 0 is a valid file: it reads with success and its save time is taken over.
    WriteFileAtomically(UserPath(), FileBytes(502, 0, "", 123456));
    auto t = NewTree();
    t->SetSystemMode(false);
    EXPECT_EQ(t->ReadFile(UserPath()), 1);
    EXPECT_EQ(t->m_dwSaveTime, 123456u);
    EXPECT_EQ(t->m_dwFormulaCount, 0u);

    auto f = MakeFormula(0, "X");
    WriteFileAtomically(UserPath(), FileBytes(777, 1, Record(0, *f)));
    auto u = NewTree();
    u->SetSystemMode(false);
    // A foreign kind id also returns 1 while adding nothing, so a result of 1 does not mean that
    // formulas were read. 0 is the result for a file that does not exist.
    EXPECT_EQ(u->ReadFile(UserPath()), 1);
    EXPECT_EQ(u->m_dwFormulaCount, 0u);
    EXPECT_EQ(u->ReadFile(dir.File("missing.dat")), 0);
}

// Reading changes the formula's own group name and also lists that group for the kind, so the two
// agree. It is the only group there, hence index 0.
TEST_F(FormulaTreeTest, EmptyGroupIsFiledUnderOther)
{
    auto f = MakeFormula(0, "NOGROUP");
    f->m_strGroup.clear();
    std::filesystem::create_directories(dir.Path() + "/User");
    WriteFileAtomically(UserPath(), FileBytes(502, 1, Record(0, *f)));
    auto t = NewTree();
    t->Load();
    ASSERT_NE(t->FindFormula("NOGROUP", 0), nullptr);
    EXPECT_EQ(t->FindFormula("NOGROUP", 0)->m_strGroup, "其它");
    EXPECT_EQ(t->IndexOfGroup("其它", 0), 0);
}

// The kind limits the search: MACD is not found under kind 1, and kind 4, one past the last, gives
// null.
TEST_F(FormulaTreeTest, FindIgnoresCaseAndMatchesShortcuts)
{
    auto t = NewTree();
    Populate(*t);
    t->FindFormula("MY1", 0)->m_strShortcut = "KDJ";
    EXPECT_EQ(t->FindFormula("macd", 0)->m_strName, "MACD");
    // No formula is named KDJ here, so the match comes from the shortcut just given to MY1.
    EXPECT_EQ(t->FindFormula("kdj", 0)->m_strName, "MY1");
    EXPECT_EQ(t->FindFormula("MACD", 1), nullptr);
    EXPECT_EQ(t->FindFormula("MACD", 4), nullptr);
}

TEST_F(FormulaTreeTest, AddReplaceAndRemove)
{
    auto t = NewTree();
    Populate(*t);
    auto dup = MakeFormula(0, "MY1");
    dup->m_strDescription = "new";
    // Without the replace argument a second MY1 is refused with null, and the formula already in
    // the tree keeps its description.
    EXPECT_EQ(t->AddFormula(dup.get(), 0, false, false), nullptr);
    EXPECT_NE(t->FindFormula("MY1", 0)->m_strDescription, "new");
    // Replacing returns an object other than dup, which stays owned by the unique_ptr here. The
    // total remains 5 because nothing is added beside the old entry.
    CFormulaObject* kept = t->AddFormula(dup.get(), 0, true, false);
    ASSERT_NE(kept, nullptr);
    EXPECT_NE(kept, dup.get());
    EXPECT_EQ(kept->m_strDescription, "new");
    EXPECT_EQ(t->m_dwFormulaCount, 5u);

    // The last argument asks for a copy. The temporary formula dies at the end of this statement,
    // so the tree must not keep its address.
    CFormulaObject* copy = t->AddFormula(MakeFormula(0, "COPY").get(), 0, false, true);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(t->Contains(copy));
    EXPECT_EQ(t->m_dwUserCount, 4u);
    EXPECT_EQ(t->RemoveFormula(copy, 0), 1);
    EXPECT_EQ(t->m_dwUserCount, 3u);
    // The formula is in the tree, but under kind 0; asking for it under kind 1 removes nothing.
    EXPECT_EQ(t->RemoveFormula(kept, 1), 0);
}

TEST_F(FormulaTreeTest, GroupsAndNeighbours)
{
    auto t = NewTree();
    Populate(*t);
    CFormulaObject* only = t->FindFormula("SYS1", 2);
    // SYS1 is alone in its kind, so it is its own neighbour both ways and the search does not
    // cross into another kind.
    EXPECT_EQ(t->GetNeighbour(only, false), only);
    EXPECT_EQ(t->GetNeighbour(only, true), only);
    CFormulaObject* macd = t->FindFormula("MACD", 0);
    CFormulaObject* my1 = t->FindFormula("MY1", 0);
    EXPECT_EQ(t->GetNeighbour(my1, false), macd);
    EXPECT_EQ(t->GetNeighbour(macd, true), my1);

    // The first call succeeds although MACD and MY1 already carry this group name: adding a
    // formula does not list its group.
    EXPECT_EQ(t->AddGroup("均线类", 0), 1);
    EXPECT_EQ(t->AddGroup("均线类", 0), 0);
    // The new name comes first, then the old one. The formulas of the group are renamed along with
    // it.
    t->RenameGroup("趋势", "均线类", 0);
    EXPECT_EQ(macd->m_strGroup, "趋势");
    EXPECT_TRUE(t->IsSystemFileModified());
    EXPECT_EQ(t->RemoveGroup("趋势", 0, ""), 1);
    EXPECT_EQ(t->GetClass(0)->GetCount(), 0);
    // MACD and MY1 go with their group: 5 - 2 = 3 formulas remain, and 2 - 1 = 1 of them is a
    // system formula.
    EXPECT_EQ(t->m_dwFormulaCount, 3u);
    EXPECT_EQ(t->m_dwSysCount, 1u);
    EXPECT_EQ(t->IndexOfGroup("趋势", 0), -1);
}

namespace {

// Keeps what the tree reports, so a test can read it afterwards. The 7 is an arbitrary result that
// shows whether the host's answer is passed through.
struct RecordingHost : IFormulaTreeHost {
    // The results start at -1 because 0 is a value the tree really reports.
    int sys = -1, user = -1, changed = 0;
    std::map<std::string, std::string> lists{{"day", "MA;VOL;"}};
    void RecordFormulaFileResults(int s, int u) override { sys = s; user = u; }
    std::string GetOftenFormulaList(const std::string& key) override { return lists[key]; }
    void SetOftenFormulaList(const std::string& key, const std::string& names) override { lists[key] = names; }
    void OnOftenFormulaListsChanged() override { ++changed; }
    int ShowFormulaInActiveChart(CFormulaObject*) override { return 7; }
};

} // namespace

TEST_F(FormulaTreeTest, HostGetsResultsListsAndCharts)
{
    // Declared before the tree, so it is destroyed after it; the tree is given its address.
    RecordingHost host;
    auto t = NewTree();
    t->SetHost(&host);
    Populate(*t);
    // Neither file exists, so both results are 0, and the formulas added before stay in the tree.
    t->Load();
    EXPECT_EQ(host.sys, 0);
    EXPECT_EQ(host.user, 0);

    CFormulaObject* my1 = t->FindFormula("MY1", 0);
    t->SetCommonListMember(my1, true, 0, true);
    // The name is appended with its own closing semicolon, and taking it out again restores the
    // list exactly.
    EXPECT_EQ(host.lists["day"], "MA;VOL;MY1;");
    EXPECT_EQ(my1->m_bInDayList, 1u);
    EXPECT_EQ(host.changed, 1);
    t->SetCommonListMember(my1, false, 0, true);
    EXPECT_EQ(host.lists["day"], "MA;VOL;");
    EXPECT_EQ(t->ShowInActiveChart("my1", 0), 7);
    // An unknown name gives 0 and not the host's 7.
    EXPECT_EQ(t->ShowInActiveChart("nothing", 0), 0);
}

TEST_F(FormulaTreeTest, KeyboardItems)
{
    auto t = NewTree();
    Populate(*t);
    std::vector<FormulaKeyboardItem> items;
    t->AddKeyboardItems('S', items); // every shortcut is "SC" + name
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].m_strCaption, "SCMACD  MACD(指标)");
    // The two formulas of kind 0 and the one of kind 1 come before SYS1, which puts it at index 3.
    EXPECT_EQ(items[3].m_strCaption, "SCSYS1  SYS1(交易系统)");
    EXPECT_EQ(items[3].m_dwData, 2u);
    EXPECT_EQ(items[3].m_dwKind, 8u);
}
