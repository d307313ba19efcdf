// The candle similarity templates: the .tlc file byte for byte against a
// hand-built table and back, the field reads of the bar cache, and the
// group's save, rename and delete keeping one template of a name and the
// right files; names that cannot be one file name are refused.

#include "analysis/CorrTemplObj.h"
#include "platform/core/File.h"
#include "securities/Securities.h"
#include "tests/analysis/ArchiveBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace archive_bytes;

bool Exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

class CorrTemplObjTest : public ::testing::Test {
protected:
    CCorrTemplObj* Make(const std::string& name)
    {
        auto* t = new CCorrTemplObj;
        t->m_strName = name;
        t->m_strCode = "600000";
        t->m_strSecName = "浦发银行";
        t->m_strDescription = "形态模板";
        t->m_pSecurity = security;
        t->m_tmStart = 1717372800;
        t->m_tmEnd = 1717372800 + 39 * 86400;
        return t;
    }
    std::string Folder() const { return dir.File("cantempl") + "/"; }

    marketgen::CTestMarket market;
    CSecurities* security = market.Add("SH600000", "浦发银行");
    TempDir dir;
};

TEST_F(CorrTemplObjTest, FileIsTheHandBuiltTableAndReadsBack)
{
    std::unique_ptr<CCorrTemplObj> t(Make("新模板"));
    t->m_wPeriod = 9;
    ASSERT_TRUE(t->Save(Folder()));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(Folder() + "新模板.tlc", bytes));

    const std::string expected =
        Bytes({1, 0, 1, 0,                 // archive words: version, subversion
               1, 0, 1, 0, 0x11, 0x02, 1, 0}) + // header: subversion, version, kind 529, state
        U32(0) + U32(0) +                  // save time (compared apart), child count
        Bytes({9, 0}) +                    // period
        Bytes({6}) + "600000" + Bytes({8, 0xc6, 0xd6, 0xb7, 0xa2, 0xd2, 0xf8, 0xd0, 0xd0}) +
        Bytes({6, 0xd0, 0xc2, 0xc4, 0xa3, 0xb0, 0xe5}) +
        Bytes({8, 0xd0, 0xce, 0xcc, 0xac, 0xc4, 0xa3, 0xb0, 0xe5}) + U32(1) + Bytes({8}) + "SH600000" +
        U32(1717372800) + U32(1717372800 + 39 * 86400);
    ASSERT_EQ(bytes.size(), expected.size());
    EXPECT_NE(bytes.substr(12, 4), U32(0)); // a save time is written
    std::string masked = bytes;
    masked.replace(12, 4, U32(0));
    EXPECT_EQ(masked, expected);

    CCorrTemplObj back;
    back.m_strName = "新模板";
    ASSERT_TRUE(back.Load(Folder(), &market.list));
    EXPECT_EQ(back.m_wPeriod, 9);
    EXPECT_EQ(back.m_strCode, "600000");
    EXPECT_EQ(back.m_strSecName, "浦发银行");
    EXPECT_EQ(back.m_strDescription, "形态模板");
    EXPECT_EQ(back.m_pSecurity, security);
    EXPECT_EQ(back.m_tmStart, t->m_tmStart);
    EXPECT_EQ(back.m_tmEnd, t->m_tmEnd);
}

TEST_F(CorrTemplObjTest, GetValuesReadsTheCacheOnly)
{
    CCorrTemplObj t;
    float out[4] = {-1, -1, -1, -1};
    EXPECT_FALSE(t.GetValues(out, 0x40117, 4));
    EXPECT_EQ(out[0], -1);
    SHisData a, b;
    a.open = 1, a.close = 2, a.volume = 300;
    b.open = 3, b.close = 4, b.volume = 500;
    t.m_arrBars = {a, b};
    ASSERT_TRUE(t.GetValues(out, 0x40117, 4));
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[1], 4);
    EXPECT_EQ(out[2], -1); // past the cache: untouched
    ASSERT_TRUE(t.GetValues(out, 0x40118, 1));
    EXPECT_EQ(out[0], 300);
    EXPECT_EQ(out[1], 4);
    ASSERT_TRUE(t.GetValues(out, 0x40200, 1));
    EXPECT_EQ(out[0], 0);
}

TEST_F(CorrTemplObjTest, SaveRenameDeleteKeepOneTemplateAndTheRightFiles)
{
    CCorrTemplGroup group(Folder(), &market.list);
    CCorrTemplObj* first = Make("新模板");
    ASSERT_EQ(group.SaveAs(first, "甲", true), CCorrTemplGroup::SAVED);
    EXPECT_TRUE(Exists(Folder() + "甲.tlc"));

    // Renaming writes the new file and removes the template's own old one.
    ASSERT_EQ(group.SaveAs(first, "乙", false), CCorrTemplGroup::SAVED);
    EXPECT_FALSE(Exists(Folder() + "甲.tlc"));
    EXPECT_TRUE(Exists(Folder() + "乙.tlc"));
    ASSERT_EQ(group.Templates().size(), 1u);

    // A second template never takes a name held, nor removes another's file.
    CCorrTemplObj* second = Make("新模板");
    EXPECT_EQ(group.SaveAs(second, "乙", true), CCorrTemplGroup::NAME_TAKEN);
    ASSERT_EQ(group.SaveAs(second, "丙", true), CCorrTemplGroup::SAVED);
    EXPECT_TRUE(Exists(Folder() + "乙.tlc"));
    EXPECT_EQ(group.Templates().front(), second); // new ones at the front
    EXPECT_EQ(group.SaveAs(second, "乙", false), CCorrTemplGroup::NAME_TAKEN);
    EXPECT_TRUE(Exists(Folder() + "丙.tlc"));

    for (const char* bad : {"../x", "a/b", "", ".hidden", "x\ty"})
        EXPECT_EQ(group.SaveAs(second, bad, false), CCorrTemplGroup::NAME_REFUSED) << bad;
    EXPECT_EQ(second->m_strName, "丙");
    EXPECT_FALSE(Exists(dir.File("x.tlc")));

    CCorrTemplGroup loaded(Folder(), &market.list);
    loaded.LoadAll();
    ASSERT_EQ(loaded.Templates().size(), 2u);
    ASSERT_NE(loaded.FindByName("乙"), nullptr);
    EXPECT_EQ(loaded.FindByName("乙")->m_pSecurity, security);

    EXPECT_TRUE(group.DeleteTemplate("乙", true));
    EXPECT_FALSE(Exists(Folder() + "乙.tlc"));
    EXPECT_EQ(group.FindByName("乙"), nullptr);
    EXPECT_FALSE(group.DeleteTemplate("乙", true));
    EXPECT_TRUE(group.DeleteTemplate("无文件", false)); // no file: fine in the group, silent on disk
    EXPECT_FALSE(group.DeleteTemplate("../x", false));
    EXPECT_EQ(group.Templates().size(), 1u);
}

TEST_F(CorrTemplObjTest, DamagedOrForeignFileIsNotLoaded)
{
    std::filesystem::create_directories(Folder());
    ASSERT_TRUE(WriteFileAtomically(Folder() + "坏.tlc", Bytes({1, 0, 1, 0, 1, 0})));
    ASSERT_TRUE(WriteFileAtomically(Folder() + "他.tlc", Bytes({1, 0, 1, 0, 1, 0, 1, 0, 0x0c, 0x02, 1, 0}) +
                                                           U32(0) + U32(0)));
    std::unique_ptr<CCorrTemplObj> good(Make("好"));
    ASSERT_TRUE(good->Save(Folder()));
    CCorrTemplGroup group(Folder(), &market.list);
    group.LoadAll();
    ASSERT_EQ(group.Templates().size(), 1u);
    EXPECT_EQ(group.Templates()[0]->m_strName, "好");
}

} // namespace
