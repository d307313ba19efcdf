// The templates for the formula language: a template's bars by name are its
// security's bars of its period between its dates, loaded once; an unknown
// name goes on to the services before; a changed group is read anew.

#include "analysis/CorrTemplObj.h"
#include "analysis/TemplateFormulaServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

namespace {

class CRestServices : public IFormulaDataServices {
public:
    bool GetTemplateBars(const std::string& name, std::vector<SHisData>& bars) override
    {
        asked.push_back(name);
        return false;
    }
    std::vector<std::string> asked;
};

TEST(TemplateFormulaServicesTest, BarsOfTheTemplatesStretchByName)
{
    marketgen::CTestMarket market;
    CSecurities* s = market.Add("SH600000", "浦发银行");
    std::vector<SHisData> stored(30);
    for (size_t i = 0; i < stored.size(); ++i) {
        stored[i].time = 1717372800u + uint32_t(i) * 7 * 86400u;
        stored[i].close = float(i);
    }
    int loads = 0;
    std::vector<uint16_t> cycles;
    CRestServices rest;
    CTemplateFormulaServices services(&rest, [&](CSecurities&, uint16_t cycle, std::vector<SHisData>& out) {
        ++loads;
        cycles.push_back(cycle);
        out = stored;
        return true;
    });
    TempDir dir;
    CCorrTemplGroup group(dir.File("cantempl"), &market.list);
    auto* t = new CCorrTemplObj;
    t->m_strName = "周线";
    t->m_pSecurity = s;
    t->m_wPeriod = 9;
    t->m_tmStart = stored[5].time - 100; // not on a bar: the next one
    t->m_tmEnd = stored[12].time;
    group.InsertFront(t);
    services.SetTemplates(&group);
    EXPECT_TRUE(services.Provides(EFmlService::Templates));

    std::vector<SHisData> bars;
    ASSERT_TRUE(services.GetTemplateBars("周线", bars));
    ASSERT_EQ(bars.size(), 8u);
    EXPECT_EQ(bars.front().close, 5);
    EXPECT_EQ(bars.back().close, 12);
    ASSERT_TRUE(services.GetTemplateBars("周线", bars));
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(cycles, std::vector<uint16_t>{9});

    EXPECT_FALSE(services.GetTemplateBars("没有", bars));
    EXPECT_EQ(rest.asked, std::vector<std::string>{"没有"});

    t->m_tmEnd = stored[20].time;
    services.SetTemplates(&group);
    ASSERT_TRUE(services.GetTemplateBars("周线", bars));
    EXPECT_EQ(bars.size(), 16u);
    EXPECT_EQ(loads, 2);
}

} // namespace
