// extdef.dat, selfdef.dat and the self-defined data files: byte for byte
// against an independent Python reader, damage as docs/stores.md has it, and
// the names and codes that become paths.

#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

// Writes the extended-data and self-defined-data catalogues and data files into temporary folders,
// has an outside Python reader compare them with expected JSON, then loads them again through the
// C++ classes. Damaged copies are made from a file that was just saved or from bytes laid down by
// hand, so a case differs from a good file by its damage. Message boxes are scripted before a load
// that should tell the user, because the tests count the boxes shown. The self-defined tests share
// a fixture in which the catalogue, the data files and a market of two securities belong together.
const std::string kReader = std::string(MORAINE_SOURCE_DIR) + "/tests/marketdata/extdata/extdata_reader.py";

// The format name is quoted on its way into the request, while the fields are spliced in raw, so a
// caller must hand over finished JSON. A mismatch is an EXPECT failure that prints the reader's
// output, and the calling test runs on.
void ExpectPythonReads(const std::string& path, const std::string& format, const std::string& fields)
{
    const pycheck::Result r =
        pycheck::Run(kReader, path, "{\"format\":" + pycheck::JsonString(format) + ",\"fields\":" + fields + "}");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

// Stands in for the formula engine where only a title is needed: it knows MA, with one parameter,
// answers -1 for other names, and its Run computes nothing.
class FakeCalculator : public IExtDataCalculator {
public:
    int FormulaParamCount(const std::string& name, uint32_t) override { return name == "MA" ? 1 : -1; }
    bool Run(const SExtCalcJob&, std::vector<std::vector<SExtValue>>&, const std::function<bool(size_t)>&) override
    {
        return false;
    }
};

TEST(ExtDefFile, RoundTripsByteForByteWithGbkNamesAndAnItemWithoutFormula)
{
    TempDir dir;
    CExtDefDataGroup group;
    group.SetFolder(dir.Path());
    // A group that was never loaded already has its nineteen items, so the slots can be filled
    // straight away.
    CExtDefineData* a = group.GetItem(0);
    a->m_strName = "均线五日";
    a->m_strFormulaName = "MA";
    a->m_dwFormulaClass = 3;
    const float params[] = {5};
    a->SetParams(1, params);
    // Period 4 is the five-minute one, which the title below spells out in its brackets.
    a->m_wPeriod = 4;
    a->m_wOutputLine = 1;
    a->m_dwRank = 1;
    a->m_dwRankForm = 1;
    a->SetRangeBlockNames({"沪深300", "自选股"});
    FakeCalculator calc;
    EXPECT_EQ(a->GetTitle(&calc), "MA(5)[5分钟]");
    group.GetItem(1)->m_strName = "无公式";
    auto* stat = new CExtDefineData;
    stat->m_strName = "平均";
    stat->m_dwRankForm = 1;
    // The group keeps the pointer, so the test does not delete it. The result is the place in the
    // whole list: slots 0 to 18 are taken, so the first statistic item gets 19.
    ASSERT_EQ(group.AddStatItem(stat), 19);
    group.m_dwSyncPerSecurity = 1;
    group.SetModified();
    ASSERT_EQ(group.Save(), 1);

    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(group.FilePath(), bytes));
    // The count of 20 is the 19 items per security plus the one statistic. The range is stored as
    // one text, each block name followed by a comma, also after the last.
    ExpectPythonReads(group.FilePath(), "extdef",
                      "{\"kind\":505,\"count\":20,\"sync\":1,\"per_security\":19,\"stat_count\":1,\"items\":["
                      "{\"name\":\"均线五日\",\"period\":4,\"index\":0,\"formula\":\"MA\",\"params\":[5.0],"
                      "\"output_line\":1,\"formula_class\":3,\"rank\":1,\"rank_form\":1,\"range\":\"沪深300,自选股,\","
                      "\"title\":\"MA(5)[5分钟]\",\"default\":1.0,\"value_kind\":-1},"
                      "{\"name\":\"无公式\",\"formula\":\"\",\"index\":1}" +
                          [] {
                              // Items 2 to 18 were left untouched, so they are expected with
                              // nothing but their index.
                              std::string s;
                              for (int i = 2; i < 19; ++i)
                                  s += ",{\"index\":" + std::to_string(i) + "}";
                              return s;
                          }() +
                          ",{\"name\":\"平均\",\"statistic\":1,\"index\":19,\"rank_form\":1}]}");

    CExtDefDataGroup again;
    again.SetFolder(dir.Path());
    ASSERT_EQ(again.Load(), 1);
    ASSERT_EQ(again.GetCount(), 20);
    EXPECT_EQ(again.FindByName("均线五日", false), 0);
    // With the flag set, the search counts among the statistic items alone, so this one is 0 here
    // although its index in the file is 19.
    EXPECT_EQ(again.FindByName("平均", true), 0);
    EXPECT_EQ(again.FindByName("nobody", false), -1);
    EXPECT_EQ(again.GetStatItem(0)->m_strName, "平均");
    EXPECT_EQ(again.GetStatItem(1), nullptr);
    EXPECT_EQ(again.GetItem(0)->RangeBlockNames(), (std::vector<std::string>{"沪深300", "自选股"}));
    // The flag is cleared first and the folder is a new one, so the file read below can only come
    // from a Save that writes without waiting for a change.
    again.SetModified(false);
    const std::string copy = dir.Path() + "/copy";
    std::filesystem::create_directories(copy);
    again.SetFolder(copy);
    ASSERT_EQ(again.Save(), 1);
    std::string rewritten;
    ASSERT_TRUE(ReadWholeFile(again.FilePath(), rewritten));
    EXPECT_EQ(rewritten, bytes) << "read and written again, the same bytes";
}

TEST(ExtDefFile, DamageIsToldOnceSetAsideAndGivesTheNineteenItems)
{
    CExtDefDataGroup good;
    // One name is set so that the sample does not consist of untouched items alone.
    good.GetItem(3)->m_strName = "x";
    TempDir model;
    good.SetFolder(model.Path());
    ASSERT_EQ(good.Save(), 1);
    std::string goodBytes;
    ASSERT_TRUE(ReadWholeFile(good.FilePath(), goodBytes));
    std::string otherKind = goodBytes;
    // The kind is a little-endian 16-bit number at offset 4. 505 is 0x01F9, so replacing the low
    // byte alone gives 0x01F6, which is 502.
    otherKind[4] = char(0xF6); // kind 502: a formula file
    std::string fewer = goodBytes;
    // The item count starts at offset 12 and fits its low byte, so this one byte turns 19 into 5
    // while the per-security count elsewhere in the file stays as it was.
    fewer[12] = 5; // five items where the counts say 19

    std::vector<std::pair<std::string, std::string>> extra = {{"another kind", otherKind}, {"fewer items than counted", fewer}};
    for (const SDamage& d : kDamages) {
        if (d.kind == EDamage::nested)
            continue;
        SCOPED_TRACE(d.what);
        TempDir dir;
        CExtDefDataGroup group;
        group.SetFolder(dir.Path());
        // The offset 12 is that of the item count; the check after the load must get the same
        // kind, bytes and offset to know what the set-aside file should hold.
        ASSERT_TRUE(MakeDamage(group.FilePath(), d.kind, goodBytes, 12));
        // Must be alive before Load, so that the box is recorded by the script.
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(group.Load(), 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(group.FilePath(), d.kind, goodBytes, 12));
        ASSERT_EQ(group.GetCount(), 19);
        // After a failed load the items must be usable again, which includes each index matching
        // its position.
        for (int i = 0; i < 19; ++i)
            EXPECT_EQ(group.GetItem(i)->m_nIndex, i);
    }
    for (const auto& [what, bytes] : extra) {
        SCOPED_TRACE(what);
        TempDir dir;
        CExtDefDataGroup group;
        group.SetFolder(dir.Path());
        ASSERT_TRUE(WriteFileAtomically(group.FilePath(), bytes));
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(group.Load(), 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        // The rejected file is kept under its own name with .bad added, so its contents are not
        // lost to the next save.
        EXPECT_TRUE(std::filesystem::exists(group.FilePath() + ".bad"));
        EXPECT_EQ(group.GetCount(), 19);
        EXPECT_EQ(group.GetItem(18)->m_nIndex, 18);
    }
    TempDir none;
    CExtDefDataGroup missing;
    missing.SetFolder(none.Path());
    ScriptedMessageBoxes boxes;
    // The result is 0 as for a damaged file; only the absence of a box tells the two apart.
    EXPECT_EQ(missing.Load(), 0);
    EXPECT_TRUE(boxes.Shown().empty()) << "a missing file is no error";
    EXPECT_EQ(missing.GetCount(), 19);
}

TEST(ExtDefineData, ARangeHeldByNameFollowsDeletedBlocks)
{
    TempDir dir;
    marketgen::CTestMarket market;
    CSecurities* a = market.Add("SH600000", "甲");
    CSecurities* b = market.Add("SH600001", "乙");
    CSecurities* c = market.Add("SZ000001", "丙");
    CSecBlockManager blocks(&market.list, dir.Path() + "/block/");
    // The list learns of the block manager by a plain pointer, which has to be taken back before
    // the manager goes.
    market.list.SetBlockHooks(&blocks);
    blocks.Init();
    CSecBlock* one = blocks.GetOrCreateBlock({BLOCK_FLAG_USER, "一"}, 1);
    CSecBlock* two = blocks.GetOrCreateBlock({BLOCK_FLAG_USER, "二"}, 1);
    one->AddSecurity(a, true);
    one->AddSecurity(b, true);
    // The second security is put in both blocks, so it shows that a security is listed once and
    // that it stays while one of its blocks remains.
    two->AddSecurity(b, true);
    two->AddSecurity(c, true);
    CExtDefineData item;
    // The item holds names and not block pointers, so the same item can be resolved again after
    // each deletion below.
    item.SetRangeBlockNames({"一", "二"});
    SExtDataEnv env;
    env.securities = &market.list;
    env.blocks = &blocks;
    EXPECT_EQ(item.ResolveRunSecurities(env), (std::vector<CSecurities*>{a, b, c})) << "no duplicates";
    blocks.DeleteBlock("一");
    // The first security was in the deleted block alone and drops out; the second is still reached
    // through the other block.
    EXPECT_EQ(item.ResolveRunSecurities(env), (std::vector<CSecurities*>{b, c}));
    blocks.DeleteBlock("二");
    EXPECT_TRUE(item.ResolveRunSecurities(env).empty()) << "a range whose blocks are gone is not the whole market";
    // An item that was never given a range means all three securities, unlike one whose named
    // blocks no longer exist.
    CExtDefineData whole;
    EXPECT_EQ(whole.ResolveRunSecurities(env).size(), 3u);
    // The block manager is declared after the market and so is destroyed first; without this the
    // list would be left holding a dangling pointer.
    market.list.SetBlockHooks(nullptr);
}

// Holds a market with two securities and a catalogue group bound to a selfdata folder one level
// below the temporary one. The directory object is declared first, so it is destroyed after the
// group and the market that use it.
class SelfDataFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = market.Add("SH600000", "浦发银行");
        b = market.Add("SZ000001", "平安银行");
        folder = dir.Path() + "/selfdata/";
        std::filesystem::create_directories(folder);
        group.SetFolder(folder);
        group.SetSecurities(&market.list);
    }
    // Adds an item without a formula, which gives it source 3 in the file. The group owns it once
    // it is accepted, and the returned pointer serves only for further edits; a caller that sets a
    // formula afterwards has to update the source again.
    CSelfDefineData* Item(const std::string& name, int32_t type)
    {
        auto* item = new CSelfDefineData;
        item->m_strName = name;
        item->SetType(type);
        item->UpdateSourceFromFormula();
        EXPECT_GE(group.AddItem(item), 0);
        return item;
    }
    TempDir dir;
    marketgen::CTestMarket market;
    CSecurities* a = nullptr;
    CSecurities* b = nullptr;
    std::string folder;
    CSelfDefDataGroup group;
};

TEST_F(SelfDataFiles, CatalogueRoundTripsByteForByte)
{
    CSelfDefineData* n = Item("发行价", SELFDATA_NUMBER);
    n->m_strDescription = "每股发行价格";
    CSelfDefineData* f = Item("均线", SELFDATA_SECURITY_SERIES);
    f->m_strFormulaName = "MA";
    f->m_dwFormulaClass = 2;
    const float p[] = {5};
    f->SetParams(1, p);
    // The source was worked out before the formula was set. Run again, it changes from 3 to 0, the
    // value the reader expects for this item.
    f->UpdateSourceFromFormula();
    Item("板块", SELFDATA_STRING);
    Item("指数", SELFDATA_SERIES);
    ASSERT_EQ(group.Save(), 1);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(group.FilePath(), bytes));
    ExpectPythonReads(group.FilePath(), "selfdef",
                      "{\"kind\":534,\"count\":4,\"items\":["
                      "{\"type\":0,\"source\":3,\"name\":\"发行价\",\"description\":\"每股发行价格\"},"
                      "{\"type\":2,\"source\":0,\"name\":\"均线\",\"ext\":{\"formula\":\"MA\",\"params\":[5.0],"
                      "\"formula_class\":2,\"value_kind\":2,\"statistic\":0}},"
                      "{\"type\":1,\"source\":3,\"name\":\"板块\"},"
                      "{\"type\":3,\"source\":3,\"name\":\"指数\"}]}");
    CSelfDefDataGroup again;
    again.SetFolder(folder);
    again.SetSecurities(&market.list);
    ASSERT_EQ(again.Load(), 1);
    ASSERT_EQ(again.GetCount(), 4);
    EXPECT_EQ(again.FindItem("均线", -1)->m_strFormulaName, "MA");
    // The second argument narrows the search by type: -1 finds the item, while 0 does not, because
    // its type is 2.
    EXPECT_EQ(again.FindItem("均线", 0), nullptr);
    EXPECT_FALSE(again.IsModified());
    EXPECT_EQ(again.FindItem("均线", -1)->m_nIndex, 1) << "a loaded item's index is its position";
    // A new item keeps index -1 until the next load; after that the file
    // reads and writes to the same bytes.
    ASSERT_EQ(again.Save(), 1);
    std::string loadedBytes;
    ASSERT_TRUE(ReadWholeFile(again.FilePath(), loadedBytes));
    // Only the lengths are compared here: the indexes go from -1 to their positions, which changes
    // bytes but not the width of the field.
    EXPECT_EQ(loadedBytes.size(), bytes.size());
    CSelfDefDataGroup third;
    third.SetFolder(folder);
    third.SetSecurities(&market.list);
    ASSERT_EQ(third.Load(), 1);
    ASSERT_EQ(third.Save(), 1);
    std::string rewritten;
    ASSERT_TRUE(ReadWholeFile(third.FilePath(), rewritten));
    EXPECT_EQ(rewritten, loadedBytes);
}

TEST_F(SelfDataFiles, ALoadDropsItemsOfABadTypeOrANameThatIsNoFileName)
{
    // Items written by hand: the names a dialog refuses, and a type 7.
    std::string file;
    // These append the number's bytes as they lie in memory, which matches the file on a
    // little-endian machine.
    auto u16 = [&](uint16_t v) { file.append(reinterpret_cast<const char*>(&v), 2); };
    auto u32 = [&](uint32_t v) { file.append(reinterpret_cast<const char*>(&v), 4); };
    // Writes one length byte and then the characters, which is enough for the short names used
    // here.
    auto text = [&](const std::string& s) { file.push_back(char(s.size())), file += s; };
    // Six numbers make sixteen bytes: the kind 534 lands at offset 4 and the count of five items
    // at offset 12.
    u16(1), u16(1), u16(534), u16(1), u32(0), u32(5);
    struct Item {
        uint32_t type;
        std::string name;
    } items[] = {{0, "good"}, {7, "seven"}, {2, ".."}, {0, "a/b"}, {2, "also good"}};
    for (const Item& i : items) {
        u16(1), u16(1), u32(i.type), u16(3);
        text(i.name), text("");
    }
    ASSERT_TRUE(WriteFileAtomically(group.FilePath(), file));
    ASSERT_EQ(group.Load(), 1);
    // Of the five, the unknown type 7 and the names ".." and "a/b" are dropped, which leaves two.
    ASSERT_EQ(group.GetCount(), 2);
    EXPECT_EQ(group.GetItem(0)->m_strName, "good");
    EXPECT_EQ(group.GetItem(1)->m_strName, "also good");
    // Indexes are given after the dropping, so the fifth item of the file becomes index 1.
    EXPECT_EQ(group.GetItem(1)->m_nIndex, 1);
    // The list in memory no longer equals the file, so the group counts as changed.
    EXPECT_TRUE(group.IsModified());
    for (const char* bad : {"..", ".", "a/b", "", " x", "a\\b"}) {
        SCOPED_TRACE(bad);
        auto* item = new CSelfDefineData;
        item->m_strName = bad;
        item->SetType(SELFDATA_SECURITY_SERIES);
        EXPECT_EQ(group.AddItem(item), -1);
        // A refused item was not taken over by the group, so it still belongs to the caller.
        delete item;
    }
}

TEST_F(SelfDataFiles, ADamagedCatalogueIsToldOnceSetAsideAndGivesNoItems)
{
    Item("发行价", SELFDATA_NUMBER);
    Item("序列", SELFDATA_SECURITY_SERIES);
    ASSERT_EQ(group.Save(), 1);
    std::string good;
    ASSERT_TRUE(ReadWholeFile(group.FilePath(), good));
    std::string otherKind = good;
    otherKind[4] = char(0xF9); // 505: extdef.dat's kind
    for (const SDamage& d : kDamages) {
        if (d.kind == EDamage::nested)
            continue;
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(MakeDamage(group.FilePath(), d.kind, good, 12));
        std::error_code ec;
        // The cases share one folder, so a .bad left by an earlier one would pass for this one's.
        // The error code form does not throw when nothing is there.
        std::filesystem::remove_all(group.FilePath() + ".bad", ec);
        // A separate group is loaded, because the fixture's own still holds the two items that
        // were saved.
        CSelfDefDataGroup loaded;
        loaded.SetFolder(folder);
        ScriptedMessageBoxes boxes;
        EXPECT_EQ(loaded.Load(), 0);
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(group.FilePath(), d.kind, good, 12));
        EXPECT_EQ(loaded.GetCount(), 0);
        std::filesystem::remove_all(group.FilePath() + ".bad", ec);
    }
    ASSERT_TRUE(WriteFileAtomically(group.FilePath(), otherKind));
    CSelfDefDataGroup foreign;
    foreign.SetFolder(folder);
    ScriptedMessageBoxes boxes;
    EXPECT_EQ(foreign.Load(), 0);
    EXPECT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(foreign.GetCount(), 0);
}

TEST_F(SelfDataFiles, DeletingATypeTwoFolderStaysInsideSelfdata)
{
    CSelfDefineData* s = Item("序列", SELFDATA_SECURITY_SERIES);
    // The time is 1,728,000,000, which still fits a 32-bit int, so the product does not overflow.
    ASSERT_GE(s->SetRecord(86400 * 20000, 1.5f, true), 0);
    ASSERT_TRUE(s->SaveData(a));
    EXPECT_EQ(s->GetFilePath(a), folder + "序列/SH600000.dxg");
    // For this type a null security means the item's whole folder, which is why the name has to be
    // checked before anything is deleted.
    EXPECT_EQ(s->GetFilePath(nullptr), folder + "序列");
    ASSERT_TRUE(std::filesystem::exists(folder + "序列/SH600000.dxg"));
    // This file lies in the parent of selfdata, exactly where a path built from the name ".."
    // would lead.
    const std::string keep = dir.Path() + "/keep.txt";
    ASSERT_TRUE(WriteFileAtomically(keep, "user"));
    // An item whose name was changed behind the checks never reaches out.
    s->m_strName = "..";
    EXPECT_EQ(s->GetFilePath(nullptr), "");
    EXPECT_FALSE(s->DeleteDataFiles(nullptr));
    EXPECT_TRUE(std::filesystem::exists(keep));
    s->m_strName = "序列";
    // With the name restored the same call succeeds, so the refusal above came from the name
    // alone.
    EXPECT_TRUE(s->DeleteDataFiles(nullptr));
    EXPECT_FALSE(std::filesystem::exists(folder + "序列"));
    EXPECT_TRUE(std::filesystem::exists(folder));
    // Codes that could step out of the item's folder name no file.
    for (const char* code : {"60/001", "..", "a\\b", "60 01"}) {
        SCOPED_TRACE(code);
        // Built directly, outside the market, so that it can carry a code of any shape.
        CSecurities odd(nullptr, code, "奇");
        EXPECT_EQ(s->GetFilePath(&odd), "");
        EXPECT_FALSE(s->SaveData(&odd));
        EXPECT_FALSE(s->DeleteDataFiles(&odd));
    }
    EXPECT_TRUE(std::filesystem::exists(keep));
}

TEST_F(SelfDataFiles, DataFilesRoundTripAgainstPython)
{
    CSelfDefineData* n = Item("发行价", SELFDATA_NUMBER);
    EXPECT_EQ(n->SetNumber(b, 7.5f, false, true), 0);
    // The result is the position of the entry. SH600000 sorts before SZ000001, so the later entry
    // goes in at 0 and moves the first to 1.
    EXPECT_EQ(n->SetNumber(a, 3.25f, false, true), 0) << "sorted by code";
    EXPECT_EQ(n->SetNumber(a, 9, false, true), -1) << "no overwrite";
    EXPECT_EQ(n->SetNumber(nullptr, 9, true, true), -1);
    ASSERT_TRUE(n->SaveData(nullptr));
    ExpectPythonReads(folder + "发行价.ddz", "data",
                      "{\"form\":0,\"kind\":535,\"count\":2,\"entries\":[[\"SH600000\",3.25],[\"SZ000001\",7.5]]}");
    CSelfDefineData* t = Item("所属", SELFDATA_STRING);
    EXPECT_EQ(t->SetString(a, "银行板块", false, false), 0);
    EXPECT_EQ(t->SetString(b, "", false, false), -1) << "an empty text is refused";
    ASSERT_TRUE(t->SaveData(nullptr));
    ExpectPythonReads(folder + "所属.ddf", "data", "{\"form\":1,\"count\":1,\"entries\":[[\"SH600000\",\"银行板块\"]]}");
    CSelfDefineData* w = Item("指数", SELFDATA_SERIES);
    const uint32_t d = 86400u * 19800;
    EXPECT_EQ(w->SetRecord(d + 86400, 2, false), 0);
    EXPECT_EQ(w->SetRecord(d, 1, false), 0) << "inserted before";
    EXPECT_EQ(w->SetRecord(d, 5, false), -1) << "the same time without overwrite";
    // With overwriting allowed the record at position 0 changes from 1 to 5 and no third record
    // appears.
    EXPECT_EQ(w->SetRecord(d, 5, true), 0);
    ASSERT_TRUE(w->SaveData(nullptr));
    ExpectPythonReads(folder + "指数.dwg", "data",
                      "{\"form\":2,\"count\":2,\"entries\":[[" + std::to_string(d) + ",5.0],[" + std::to_string(d + 86400) + ",2.0]]}");

    // Read back; an unknown code is dropped.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "发行价.ddz", bytes));
    // The count is raised from 2 to 3 to cover the entry appended next, so the file is well formed
    // and only the code is unknown.
    bytes[12] = 3;
    // An entry is a length byte, eight characters and four bytes of a float. The sizes are given
    // because a string built from a literal alone would end at its first zero byte.
    bytes += std::string("\x08" "SH999999", 9) + std::string("\0\0\x80\x3f", 4);
    ASSERT_TRUE(WriteFileAtomically(folder + "发行价.ddz", bytes));
    ASSERT_TRUE(n->LoadData(nullptr, true));
    ASSERT_EQ(n->m_arrNumbers.size(), 2u);
    EXPECT_EQ(n->m_arrNumbers[0].security, a);
    // Damaged data files load nothing and say so by the result.
    for (const std::string& damaged : {std::string(), bytes.substr(0, 20), std::string(16, '\0'),
                                       bytes.substr(0, 12) + "\xFF\xFF\xFF\x7F"}) {
        // The four cases are an empty file, one cut off inside its first entry, sixteen zero
        // bytes, and a header whose count is 2,147,483,647 with no entries behind it.
        ASSERT_TRUE(WriteFileAtomically(folder + "发行价.ddz", damaged));
        EXPECT_FALSE(n->LoadData(nullptr, true));
        // The item was loaded successfully before, so a failed load must not leave it marked as
        // loaded.
        EXPECT_FALSE(n->m_bLoaded);
    }
}

} // namespace
