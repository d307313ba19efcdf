// The tabs of the chart's tool strip built from the template groups: which
// templates apply to the current security by their scope, the twelve-tab
// limit before "存为模板", the save tab naming no template, and the common
// indicators' captions.

#include "formula/FormulaTemplManager.h"
#include "securities/SecKindInfo.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills template groups by hand and checks the captions that SetupTabs returns, and which template
// each tab index then leads to. The fixture holds two securities of different kinds and one group,
// which tests fill through Add. SetupTabs has to run before the tab queries mean anything, since
// it builds the tabs they read.
class TemplateTabsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        pf = list.AddSecurity("SH600000", "浦发银行");
        pa = list.AddSecurity("SZ000001", "平安银行");
        aShares.name = "A股";
        bShares.name = "B股";
        // The kinds differ so that a template scoped to one kind name can match only one of the
        // two securities.
        pf->SetKindInfo(&aShares);
        pa->SetKindInfo(&bShares);
    }

    // The group keeps the raw pointer and the tests never delete it; the returned pointer serves
    // only for comparing or removing.
    CFormulaTemplItem* Add(const std::string& name, uint32_t scope = 0, const std::string& key = "")
    {
        auto* item = new CFormulaTemplItem;
        item->m_strName = name;
        item->m_dwScope = scope;
        item->m_strScopeKey = key;
        group.Add(item);
        return item;
    }

    CSecuritiesList list;
    SSecKindInfo aShares, bShares;
    CSecurities* pf = nullptr;
    CSecurities* pa = nullptr;
    CFormulaTemplGroup group;
};

TEST_F(TemplateTabsTest, OnlyTheTemplatesOfTheSecurityItsKindOrEverySecurityGetTabs)
{
    // Scope 0 fits either security, 1 compares the key with the kind's name, and 2 with the
    // security's own label. Tabs keep the order of adding, so 平安专用 comes before B股专用.
    Add("通用");
    Add("A股专用", 1, "A股");
    Add("浦发专用", 2, "SH600000");
    Add("平安专用", 2, "SZ000001");
    Add("B股专用", 1, "B股");
    const struct {
        const CSecurities* security;
        std::vector<std::string> tabs;
    } cases[] = {
        {pf, {"通用", "A股专用", "浦发专用", "存为模板"}},
        {pa, {"通用", "平安专用", "B股专用", "存为模板"}},
        {nullptr, {"存为模板"}}, // without a security no template applies
    };
    // One group serves all three cases, so each SetupTabs call must replace the earlier tabs, not
    // add to them.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.security ? c.security->GetName() : "no security");
        EXPECT_EQ(group.SetupTabs(c.security), c.tabs);
        // The count leaves out the save tab: four captions give 3, and the lone save tab gives 0.
        EXPECT_EQ(group.TemplateTabCount(), static_cast<int>(c.tabs.size()) - 1);
    }
}

TEST_F(TemplateTabsTest, FifteenTemplatesGiveTwelveTabsThenTheSaveTab)
{
    std::vector<CFormulaTemplItem*> items;
    for (int i = 0; i < 15; ++i)
        items.push_back(Add("模板" + std::to_string(i + 1)));
    const std::vector<std::string> tabs = group.SetupTabs(pf);
    // Templates take indices 0 to 11 and the save tab takes 12; templates 13 to 15 get no tab.
    ASSERT_EQ(tabs.size(), 13u);
    EXPECT_EQ(tabs[11], "模板12");
    EXPECT_EQ(tabs[12], CFormulaTemplGroup::kSaveTabCaption);
    EXPECT_EQ(group.TabTemplate(0), items[0]);
    EXPECT_EQ(group.TabTemplate(11), items[11]);
    // The save tab and anything past it name no template.
    EXPECT_EQ(group.TabTemplate(12), nullptr);
    EXPECT_EQ(group.TabTemplate(13), nullptr);
    EXPECT_EQ(group.TabTemplate(-1), nullptr);
    // The save tab can be selected, but callers must expect a null template from it.
    group.SelectTab(12);
    EXPECT_EQ(group.SelectedTemplate(), nullptr);
}

TEST_F(TemplateTabsTest, ARemovedOrReplacedTemplateLeavesNoTabPointingAtIt)
{
    CFormulaTemplItem* first = Add("甲");
    Add("乙");
    group.SetupTabs(pf);
    group.RemoveTemplate(first); // no file: only the item goes
    // 乙 moves from index 1 to 0 without another SetupTabs call.
    EXPECT_EQ(group.TemplateTabCount(), 1);
    EXPECT_EQ(group.TabTemplate(0)->m_strName, "乙");

    CFormulaTemplGroup other;
    auto* item = new CFormulaTemplItem;
    item->m_strName = "丙";
    other.Add(item);
    group.CopyFrom(other);
    EXPECT_EQ(group.TabTemplate(0), nullptr); // until the tabs are made again
    EXPECT_EQ(group.SetupTabs(pf), (std::vector<std::string>{"丙", "存为模板"}));
}

TEST_F(TemplateTabsTest, CommonTabsNameTheirFormulasAndMarkScreeningOnes)
{
    CCommonFmlGroup common;
    // Class 1 adds the (选股) suffix, while class 0 leaves the name bare.
    for (const auto& [name, cls] : std::vector<std::pair<std::string, uint32_t>>{{"MACD", 0}, {"突破", 1}, {"KDJ", 0}}) {
        auto* entry = new CCommonFormulaObj;
        entry->m_strName = name;
        entry->m_dwClass = cls;
        common.Add(entry);
    }
    EXPECT_EQ(common.SetupTabs(), (std::vector<std::string>{"MACD", "突破(选股)", "KDJ"}));
    // Unlike the template group, an empty common group yields no captions at all, not even a save
    // tab.
    EXPECT_TRUE(CCommonFmlGroup().SetupTabs().empty());
}

} // namespace
