// Finding, adding and deleting securities in the master list, and the finance
// and ex-rights blocks of the data driver.

#include "securities/SecMarket.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "platform/text/Gbk.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

namespace {

// Exercises lookup, adding, renaming and deletion in a master list filled with the default
// markets, then the hooks and driver files that hang on it. The fixture's four securities serve
// the lookup and ordering tests. The hook tests build their own list, because the recording hooks
// have to be attached before securities are added for the block entries made on adding to be seen.
// Deletion is followed from the list through the hooks to the market's own lists, and driver files
// are written below a temporary data folder.
class SecuritiesListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        szIndex = list.AddSecurity("SZ399001", "深证成指");
        // Shares the code 000001 with pa in the other market, which makes a lookup by bare code
        // ambiguous.
        shIndex = list.AddSecurity("SH000001", "上证指数");
        pa = list.AddSecurity("SZ000001", "平安银行");
    }
    CSecuritiesList list;
    CSecurities* pf = nullptr;
    CSecurities* szIndex = nullptr;
    CSecurities* shIndex = nullptr;
    CSecurities* pa = nullptr;
};

TEST_F(SecuritiesListTest, FindRules)
{
    EXPECT_EQ(list.FindSecurity("SH600000"), pf);
    EXPECT_EQ(list.FindSecurity("SH"), nullptr);        // a known market, no code
    EXPECT_EQ(list.FindSecurity("XX600000"), nullptr);  // unknown market
    EXPECT_EQ(list.FindSecurity(""), nullptr);
    EXPECT_EQ(list.FindSecurity("SZ600000"), nullptr);
    EXPECT_EQ(list.FindSecurity("sh600000"), nullptr);  // market codes are case-sensitive

    // A bare code: the first market in definition order that has it.
    EXPECT_EQ(list.FindSecurityAnyMarket("600000"), pf);
    // Both markets have 000001. The SH index wins over pa because SH comes first in definition
    // order; the full code on the next line still reaches pa.
    EXPECT_EQ(list.FindSecurityAnyMarket("000001"), shIndex);
    EXPECT_EQ(list.FindSecurityAnyMarket("SZ000001"), pa);
    EXPECT_EQ(list.FindSecurityAnyMarket("399001"), szIndex);
    EXPECT_EQ(list.FindSecurityAnyMarket("123456"), nullptr);
    EXPECT_EQ(list.FindSecurityAnyMarket(""), nullptr);

    EXPECT_EQ(list.FindSecurityByName("平安银行"), pa);
    // Names must match as a whole; a leading part finds nothing.
    EXPECT_EQ(list.FindSecurityByName("平安"), nullptr);
    EXPECT_EQ(list.FindMarket("SZ")->GetIndexSecurity(), szIndex);
}

TEST_F(SecuritiesListTest, AddRules)
{
    struct Case {
        const char* fullCode;
        const char* name;
        bool created;
    } cases[] = {
        {"SZ1", "一", true},          // three characters are enough
        {"SH6", "六", false},         // "6" is a prefix of the blocked mask 609###
        {"SH", "空", false},          // no code
        {"SH600001", "", false},      // no name
        {"XX600001", "未知", false},  // no such market
        {"SH609001", "屏蔽", false},  // blocked
        {"SZ../../x", "坏", false},   // not an admitted code
    };
    // A refused code must give null, while a created security must keep the full code it was given
    // and be found under it at once.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullCode);
        CSecurities* s = list.AddSecurity(c.fullCode, c.name);
        EXPECT_EQ(s != nullptr, c.created);
        if (s) {
            EXPECT_EQ(s->GetFullCode(), c.fullCode);
            EXPECT_EQ(list.FindSecurity(c.fullCode), s);
        }
    }
}

// The list walked by a new day's passes holds the code map's securities in
// its order, also after securities came and went in between.
TEST_F(SecuritiesListTest, TheListInCodeOrderFollowsTheCodeMap)
{
    CSecMarket* sh = list.FindMarket("SH");
    // Walks the code map afresh on each call, so every comparison is against the map as it stands
    // then.
    const auto mapped = [sh] {
        std::vector<CSecurities*> securities;
        for (const auto& [code, security] : sh->GetCodeMap())
            securities.push_back(security);
        return securities;
    };
    EXPECT_EQ(sh->GetSecuritiesInCodeOrder(), mapped());
    // The two additions fall on either side of pf: the order becomes 000001, 000002, 600000,
    // 600004. Appending at the end would put 000002 last and fail.
    CSecurities* late = sh->AddSecurity("600004", "白云机场");
    CSecurities* early = sh->AddSecurity("000002", "万科A");
    ASSERT_NE(late, nullptr);
    ASSERT_NE(early, nullptr);
    EXPECT_EQ(sh->GetSecuritiesInCodeOrder(), mapped());
    EXPECT_EQ(sh->GetSecuritiesInCodeOrder().size(), 4u);
    EXPECT_EQ(sh->GetSecuritiesInCodeOrder().front(), shIndex);
    // Removing pf from the middle must leave the order of the other three unchanged.
    ASSERT_TRUE(sh->RemoveSecurity(pf));
    EXPECT_EQ(sh->GetSecuritiesInCodeOrder(), (std::vector<CSecurities*>{shIndex, early, late}));
}

TEST_F(SecuritiesListTest, AddMakesPinyinAndMarksTheCodeInformation)
{
    EXPECT_EQ(pf->GetPinyin(), "PFYH");
    EXPECT_TRUE(pf->IsDataModified(6));
    EXPECT_EQ(pf->GetKindInfo()->name, "上海A股");
    // Pinyin passed by the caller is taken as it is, instead of being made from the name.
    std::string given = "XYZ";
    CSecurities* s = list.FindMarket("SH")->AddSecurity("600002", "某某", &given);
    EXPECT_EQ(s->GetPinyin(), "XYZ");
}

TEST_F(SecuritiesListTest, PinyinLookupByPrefixAndExact)
{
    std::vector<CSecurities*> found;
    // Lookup ignores case: the stored pinyin is PFYH.
    EXPECT_EQ(list.FindSecuritiesByPinyin("pfyh", found), 1u);
    EXPECT_EQ(found[0], pf);
    // An empty prefix matches all four securities.
    EXPECT_EQ(list.FindSecuritiesByPinyin("", found), 4u);
    // 平安银行 PAYH and 浦发银行 PFYH share "P", in pinyin order.
    ASSERT_EQ(list.FindSecuritiesByPinyin("P", found), 2u);
    // The first lookup left pf in this position, so finding pa here also shows that each call
    // replaces the vector's contents rather than appending.
    EXPECT_EQ(found[0], pa);
    EXPECT_EQ(found[1], pf);
    // The last argument limits the number of hits, here to one of the two.
    EXPECT_EQ(list.FindSecuritiesByPinyin("P", found, 1), 1u);
    EXPECT_EQ(list.FindSecurityByPinyin("SZZS"), shIndex);
    // SZ begins the pinyin of both indexes but is the whole pinyin of neither, so the exact lookup
    // finds nothing.
    EXPECT_EQ(list.FindSecurityByPinyin("SZ"), nullptr);

    // The index follows renames and deletions.
    pf->SetPinyin("ZZZ");
    EXPECT_EQ(list.FindSecurityByPinyin("PFYH"), nullptr);
    EXPECT_EQ(list.FindSecurityByPinyin("zzz"), pf);
    ASSERT_TRUE(list.DeleteSecurity(pf));
    EXPECT_EQ(list.FindSecurityByPinyin("ZZZ"), nullptr);
}

// Plays both hook interfaces at once, keeping block membership in plain sets and noting each
// security it is told about, so a test can check which calls a deletion made.
class RecordingHooks : public ISecurityBlockHooks, public IWorkspaceHooks {
public:
    void AddToNamedBlock(const std::string& name, CSecurities& s) override { members[name].insert(&s); }
    void RemoveFromNamedBlock(const std::string& name, CSecurities& s) override { members[name].erase(&s); }
    void RemoveSecurityFromSystemBlocks(CSecurities& s) override { systemRemoved.insert(&s); }
    void ForgetSecurity(CSecurities& s) override
    {
        // Takes the security out of every block, including those a test filled by hand.
        for (auto& [name, set] : members)
            set.erase(&s);
        forgotten.insert(&s);
    }
    // Three answers: -1 for a block that does not exist, 0 for one without the security, 1 for one
    // that holds it.
    int BlockHoldsSecurity(const std::string& name, const CSecurities& s) override
    {
        auto it = members.find(name);
        if (it == members.end())
            return -1;
        // The sets are keyed by non-const pointers; the cast serves the lookup only and nothing is
        // changed through it.
        return it->second.count(const_cast<CSecurities*>(&s)) ? 1 : 0;
    }
    std::string GetBlockNames(const CSecurities& s) override
    {
        std::string out;
        // The map is sorted by name, so the joined names come in a fixed order that a test can
        // compare as one string.
        for (auto& [name, set] : members)
            if (set.count(const_cast<CSecurities*>(&s)))
                out += (out.empty() ? "" : ",") + name;
        return out;
    }
    void CloseChartWindowsOf(const CSecurities& s) override { closedCharts.insert(&s); }
    void ReloadAllWindows(const CSecurities*, uint16_t) override { ++reloads; }

    std::map<std::string, std::set<CSecurities*>> members;
    std::set<const CSecurities*> systemRemoved, forgotten, closedCharts;
    int reloads = 0;
};

TEST(SecuritiesListHooks, DeleteClosesChartsAndLeavesNoBlockHoldingTheSecurity)
{
    CSecuritiesList list;
    RecordingHooks hooks;
    list.SetBlockHooks(&hooks);
    list.SetWorkspaceHooks(&hooks);
    marketgen::AddDefaultMarkets(list);
    CSecurities* a = list.AddSecurity("SH600000", "浦发银行");
    CSecurities* b = list.AddSecurity("SH600004", "白云机场");
    CSecurities* c = list.AddSecurity("SH600005", "武钢股份");
    // The test never fills this block itself; adding the security put it there through
    // AddToNamedBlock.
    EXPECT_TRUE(a->IsInBlock("上海A股"));
    EXPECT_FALSE(a->IsInBlock("不存在"));
    // Inserted behind the list's back, as a user's block would be, so that only ForgetSecurity can
    // clear it on deletion.
    hooks.members["自选股"].insert(a);
    EXPECT_EQ(a->GetBlockNames(), "上海A股,自选股");
    CSecMarket* sh = list.FindMarket("SH");
    sh->GetLastUpdateList() = {a, b};
    // Cleared so that the modified flag found on b afterwards can only come from deleting a.
    b->SetDataModified(6, false);

    ASSERT_TRUE(list.DeleteSecurity(a));
    EXPECT_TRUE(hooks.closedCharts.count(a));
    EXPECT_TRUE(hooks.systemRemoved.count(a));
    EXPECT_TRUE(hooks.forgotten.count(a));
    EXPECT_FALSE(hooks.members["自选股"].count(a));
    EXPECT_FALSE(hooks.members["上海A股"].count(a));
    EXPECT_EQ(list.FindSecurity("SH600000"), nullptr);
    EXPECT_EQ(list.GetSecurityCount(), 2u);
    // The survivors keep their addresses; the first remaining one is marked so
    // that the code information is written without the deleted one.
    EXPECT_EQ(list.FindSecurity("SH600004"), b);
    EXPECT_EQ(list.FindSecurity("SH600005"), c);
    EXPECT_TRUE(b->IsDataModified(6));
    EXPECT_EQ(sh->GetLastUpdateList(), std::vector<CSecurities*>{b});

    EXPECT_FALSE(list.DeleteSecurity(a)); // no longer listed
    // Names a listed market but was never added to it. Deletion goes by membership in the list, so
    // it is refused.
    CSecurities stranger(sh, "600009", "外来");
    EXPECT_FALSE(list.DeleteSecurity(&stranger));
}

TEST(SecuritiesListHooks, DriverFilesAreWrittenOnlyForAdmittedCodes)
{
    TempDir dir;
    CSecuritiesList list;
    RecordingHooks hooks;
    list.SetWorkspaceHooks(&hooks);
    // Set before Init, as the market's F10 folder is then expected below this path.
    list.SetDataFolder(dir.Path() + "/Data");
    marketgen::AddDefaultMarkets(list);
    CSecMarket* sh = list.FindMarket("SH");
    ASSERT_TRUE(sh->Init());
    EXPECT_EQ(sh->GetF10Folder(), dir.Path() + "/Data/SH/F10/");
    CSecurities* pf = list.AddSecurity("SH600000", "浦发银行");

    const std::string gbk = Utf8ToGbk("公司概况");
    EXPECT_TRUE(sh->SaveF10Text("600000", gbk));
    EXPECT_EQ(hooks.reloads, 1);
    // The text is saved as GBK bytes and comes back as UTF-8.
    EXPECT_EQ(pf->LoadF10Text(), "公司概况");
    EXPECT_TRUE(sh->SaveInfoMineItems("600001", "x")); // written, but no such security: no reload
    EXPECT_EQ(hooks.reloads, 1);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() + "/Data/SH/Mine/600001.dat"));

    // A code becomes part of a file name, so path characters must be refused. From Data/SH/F10/,
    // the code ../../evil would end up as Data/evil.TXT, which is looked for below.
    for (const char* bad : {"../../evil", "a/b", "..", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(sh->SaveF10Text(bad, "x"));
        EXPECT_FALSE(sh->SaveInfoMineIndex(bad, "x"));
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/Data/evil.TXT"));
    EXPECT_EQ(list.FindSecurity("SH600002") , nullptr);
    CSecurities* other = list.AddSecurity("SH600002", "无资料");
    // A security without a stored file gives an empty text.
    EXPECT_EQ(other->LoadF10Text(), "");
}

} // namespace
