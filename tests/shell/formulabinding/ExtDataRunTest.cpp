// The extended data end to end below the windows: an item's formula runs on
// the workers over real stores, its values go into Extdata.dat and
// estdata.dat, and formulas read them back with EXTDATA, ESTDATA, SELFDATA
// and SELFSTRING through the data services' chain.

#include "shell/formulabinding/ExtDataCalculator.h"
#include "shell/formulabinding/ExtDataServices.h"

#include "tests/formula/interp/CodeBuilder.h"
#include "tests/formula/interp/TestFormulaBinding.h"

#include "formula/FormulaTree.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/MessageBox.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <filesystem>
#include <numeric>

namespace {

// Day zero for the bars in these tests: bar d of a security lies d times 86400 seconds after it,
// and the ex-rights entry on day 10 is placed by the same count.
const uint32_t kFirstDay = marketgen::ChinaDay(2024, 3, 1);

// Stands at the end of the services chain and counts the data requests that get there. It leaves
// the output buffer untouched and returns -1, which still counts as an answer: with this object as
// the binding's services, COST and TPLDATACOUNT end with error 0.
class CountingServices : public IFormulaDataServices {
public:
    int FillDataItem(uint32_t, CSecurities&, const SDataList&, int, const std::string&, float*, int) override
    {
        ++asked;
        return -1;
    }
    int asked = 0;
};

// Wires three securities, a formula tree, both item groups and a test binding together over a
// temporary data folder. A test adds a formula and an item that refers to it by name, lets
// UpdateExtItem store the values, and reads them back through RunLine, whose formulas reach the
// same groups through the binding's services. The parts know each other by address, so they all
// live as members of the fixture.
class ExtDataRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.SetDataFolder(dir.Path() + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, kFirstDay);
        market = list.FindMarket("SH");
        ASSERT_NE(market, nullptr);
        ASSERT_TRUE(market->Init());
        ASSERT_TRUE(list.OpenEstData());
        for (int s = 0; s < 3; ++s) {
            CSecurities* security = market->CreateSecurity(std::to_string(600000 + s), "样本" + std::to_string(s));
            ASSERT_NE(security, nullptr);
            securities.push_back(security);
            // These are the bars an item is calculated from. RunLine builds its own list for the
            // formula that reads back, so a test that needs another period has to set bars here
            // for it too, as the minute test does.
            binding.SetBars(security, 8, DayBars(s));
        }
        binding.list = &list;
        binding.tree = &tree;
        binding.services = &services;
        // The first statistic item takes number 19, the same number its values are read back under
        // with ReadEstData.
        list.SetEstDataBaseNumber(19);
        group.m_pSecurities = &list;
        env.securities = &list;
        env.calculator = &calculator;
        std::filesystem::create_directories(dir.Path() + "/selfdata");
        self.SetFolder(dir.Path() + "/selfdata/");
        self.SetSecurities(&list);
    }
    // 30 day bars of security s; every third day is missing for s = 1.
    static std::vector<SHisData> DayBars(int s)
    {
        // The close is 10 + s + (d * (5 + s)) % 7. Security 0 starts 10, 15, 13, 11, 16; security
        // 1 starts 11, 17, then lacks day 2 and goes on with 15 on day 3; security 2 stays at 12,
        // since d * 7 leaves no remainder. Several expected numbers below rest on these closes.
        // With its gaps security 1 has 20 bars, so for it an index into the list is not a day
        // number.
        std::vector<SHisData> bars;
        for (int d = 0; d < 30; ++d) {
            if (s == 1 && d % 3 == 2)
                continue;
            SHisData b;
            b.time = kFirstDay + uint32_t(d) * 86400 + 8 * 3600;
            b.close = 10.0f + float(s) + float((d * (5 + s)) % 7);
            b.open = b.high = b.low = b.close;
            bars.push_back(b);
        }
        return bars;
    }
    // Compiles source and hands the formula over to the tree under the name an item looks it up
    // by. The source has to compile, as the result is used without a check.
    CFormulaObject* AddFormula(const std::string& name, const std::string& source)
    {
        std::unique_ptr<CFormulaObject> f = CompileFormula(source);
        f->m_strName = name;
        return tree.AddFormula(f.release(), 0, false, false);
    }
    // Fills the group's item at a position counted from 0, while EXTDATA counts from 1: position 0
    // is EXTDATA(1). The item is changed in place, so setting its fields again and updating
    // replaces what it stored, as the rank test does.
    CExtDefineData* Item(int position, const std::string& name, const std::string& formula, uint16_t period = 8)
    {
        CExtDefineData* item = group.GetItem(position);
        item->m_strName = name;
        item->m_strFormulaName = formula;
        item->m_dwFormulaClass = 0;
        item->m_wPeriod = period;
        return item;
    }
    // The first output line of source run over security s's day bars (or the given bars).
    std::vector<float> RunLine(const std::string& source, int s, uint16_t period = 8, const SHisDataList* given = nullptr,
                               int* firstValid = nullptr)
    {
        // Entries before the first valid one come back as -999, so indexes stay those of the bars.
        // A formula without valid values reports a negative firstValid, and one without an output
        // line gives an empty vector. A run that ends in an error fails the test, so calls
        // expected to fail can't go through here. A given list should have the same cycle as
        // period.
        std::unique_ptr<CFormulaObject> f = CompileFormula(source);
        SHisDataList bars;
        bars.SetCycle(period);
        bars.Assign(DayBars(s));
        SMarketRunItem item{securities[size_t(s)], const_cast<SHisDataList*>(given ? given : &bars), period};
        std::vector<float> values;
        int first = -1;
        RunFormulaOverMarket(f.get(), {item}, {}, [&](size_t, const CActionPerformer& p, int error) {
            EXPECT_EQ(error, 0);
            const CDataObjArr* v = p.GetOutputLine(0) ? p.GetOutputLine(0)->Values() : nullptr;
            if (!v)
                return;
            first = v->GetFirstValid();
            // When nothing is valid first is negative and i >= first would hold for every i; the
            // second condition keeps such values from being read.
            for (int i = 0; i < v->GetCount(); ++i)
                values.push_back(i >= first && first >= 0 ? (*v)[i] : -999.0f);
        });
        if (firstValid)
            *firstValid = first;
        return values;
    }
    // The expected average, worked out apart from the formula engine. It runs over five bars, not
    // five days, so for security 1 it reaches across the missing days. The first four entries
    // carry the same -999 mark as in RunLine.
    static std::vector<float> Ma5(const std::vector<SHisData>& bars)
    {
        std::vector<float> out(bars.size(), -999.0f);
        for (size_t i = 4; i < bars.size(); ++i) {
            double sum = 0;
            for (size_t k = i - 4; k <= i; ++k)
                sum += bars[k].close;
            out[i] = float(sum / 5);
        }
        return out;
    }
    // The store behind Extdata.dat, or null if the market's manager number 10 is of another type.
    CHisDataManager* ExtStore() { return dynamic_cast<CHisDataManager*>(market->GetDataManager(10)); }

    TempDir dir;
    ScriptedMessageBoxes boxes;
    CMarketDataFactory factory;
    CSecuritiesList list;
    CSecMarket* market = nullptr;
    std::vector<CSecurities*> securities;
    CFormulaTree tree;
    CTestFormulaBinding binding;
    CExtDefDataGroup group;
    CSelfDefDataGroup self;
    CountingServices rest;
    // Built from the addresses of group, self and rest, which are declared before it and so
    // outlive it.
    CExtDataServices services{&group, &self, &rest};
    CExtDataCalculator calculator{&tree};
    SExtDataEnv env;
};

TEST_F(ExtDataRun, AnItemStoresItsColumnAndExtdataReadsItBackByNumberAndName)
{
    AddFormula("MA5", "A:MA(C,5);");
    Item(0, "均线", "MA5");
    Item(2, "第三", "MA5");
    Item(18, "最后", "MA5");
    // UpdateExtItem returns 1 once the values are stored and 0 when the update was cancelled.
    for (int position : {0, 2, 18})
        ASSERT_EQ(UpdateExtItem(group.GetItem(position), 0, env), 1);
    EXPECT_TRUE(boxes.Shown().empty());
    ASSERT_NE(ExtStore(), nullptr);
    // Security 0 has 30 bars and the average is valid from index 4, so 30 - 4 = 26 records. The
    // three items share them, each with its own value in a record.
    EXPECT_EQ(ExtStore()->ReadRecords("600000", nullptr, 0, 0), 26) << "one record per bar from the first valid value";

    for (int s : {0, 1}) {
        SCOPED_TRACE(s);
        const std::vector<float> expected = Ma5(DayBars(s));
        // The filled positions are 0, 2 and 18. A number a little under 3 must count as 3: cut
        // down to 2 it would meet the unnamed item and give nothing. A number past the last item,
        // such as 25, still gives values, while 0 gives none.
        struct Case {
            const char* source;
            bool values;
        } cases[] = {
            {"A:EXTDATA(1);", true},       {"A:EXTDATA(2.95);", true}, {"A:EXTDATA(25);", true},
            {"A:EXTDATA('均线');", true},  {"A:EXTDATA(0);", false},   {"A:EXTDATA('无此项');", false},
            {"A:EXTDATA(2);", false}, // an item without a name or formula
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.source);
            int first = -1;
            const std::vector<float> got = RunLine(c.source, s, 8, nullptr, &first);
            if (!c.values) {
                EXPECT_LT(first, 0);
                continue;
            }
            EXPECT_EQ(first, 4);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 4; i < got.size(); ++i)
                EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
        }
    }
    // At another period EXTDATA gives nothing, and nobody else is asked.
    SHisDataList hour;
    // The same bars under another cycle, so that the period alone differs from the item's 8.
    hour.SetCycle(7);
    hour.Assign(DayBars(0));
    int first = 0;
    RunLine("A:EXTDATA(1);", 0, 7, &hour, &first);
    EXPECT_LT(first, 0);
    EXPECT_EQ(rest.asked, 0) << "the chain answered EXTDATA itself";
}

TEST_F(ExtDataRun, ARankedItemStoresRanksAndSkipsTheExRightsTreatment)
{
    AddFormula("CLOSE", "A:C;");
    CExtDefineData* item = Item(0, "排名", "CLOSE");
    item->m_dwRank = 1;
    item->m_dwRankForm = 0;
    item->m_dwExRights = 1;
    // One new share for each held on day 10, which halves the earlier closes when the treatment
    // applies.
    securities[0]->GetExRightsList().push_back({kFirstDay + 10 * 86400, 1.0f, 0, 0, 0});
    ASSERT_EQ(UpdateExtItem(item, 0, env), 1);
    const std::vector<float> got = RunLine("A:EXTDATA(1);", 0);
    // Day 0: closes 10, 11, 12 -> 0, 500, 1000.
    ASSERT_FALSE(got.empty());
    // Day 0 can't show whether the treatment was skipped, since security 0 is lowest with 10 or
    // with 5. Day 2 does: its 13 beats 12, but halved to 6.5 it would rank 0.
    EXPECT_FLOAT_EQ(got[0], 0.0f);
    EXPECT_FLOAT_EQ(RunLine("A:EXTDATA(1);", 2)[0], 1000.0f);
    // Day 2: security 1 has no bar; closes 13 and 12 rank 1000 and 0.
    EXPECT_FLOAT_EQ(got[2], 1000.0f);
    EXPECT_FLOAT_EQ(RunLine("A:EXTDATA(1);", 2)[2], 0.0f);
    // Without the rank the same treatment halves the closes before day 10.
    item->m_dwRank = 0;
    ASSERT_EQ(UpdateExtItem(item, 0, env), 1);
    const std::vector<float> adjusted = RunLine("A:EXTDATA(1);", 0);
    const std::vector<SHisData> bars = DayBars(0);
    // Day 3 closes at 11 and is stored as 5.5; day 12 lies after the ex-rights day and keeps its
    // 14.
    EXPECT_FLOAT_EQ(adjusted[3], bars[3].close / 2);
    EXPECT_FLOAT_EQ(adjusted[12], bars[12].close);
}

TEST_F(ExtDataRun, MinuteItemsStoreOneValueADayAndOneMinuteOnlyTheLast)
{
    AddFormula("CLOSE", "A:C;");
    // Three 5-minute bars a day over four days.
    std::vector<SHisData> minutes;
    for (int d = 0; d < 4; ++d)
        for (int k = 0; k < 3; ++k) {
            SHisData b;
            b.time = kFirstDay + uint32_t(d) * 86400 + 9 * 3600 + 1800 + uint32_t(k) * 300;
            // The close names its day and bar: 32 is day 3, bar 2, the last of all.
            b.close = float(d * 10 + k);
            minutes.push_back(b);
        }
    for (CSecurities* s : securities) {
        binding.SetBars(s, 4, minutes);
        binding.SetBars(s, 3, minutes);
    }
    CExtDefineData* five = Item(0, "五分钟", "CLOSE", 4);
    ASSERT_EQ(UpdateExtItem(five, 0, env), 1);
    std::vector<SExtDataRecord> records(10);
    ASSERT_EQ(ExtStore()->ReadRecords("600001", records.data(), 10, 0), 4);
    for (int d = 0; d < 4; ++d)
        EXPECT_EQ(records[size_t(d)].value[0], float(d * 10 + 2)) << "each day's last bar";

    CExtDefineData* one = Item(1, "一分钟", "CLOSE", 3);
    // The one-minute update asks whether to refresh only the latest trading day. The answer here
    // is No, and still just one day gets a value.
    boxes.Answer(IDNO);
    ASSERT_EQ(UpdateExtItem(one, 0, env), 1);
    ASSERT_EQ(boxes.Texts(), (std::vector<std::string>{"是否只刷新最新交易日数据?"}));
    ASSERT_EQ(ExtStore()->ReadRecords("600001", records.data(), 10, 0), 4);
    int valued = 0;
    // An empty value is known by its bit pattern, so the bits are compared and not the floats.
    // There are still four records, because the five-minute item's values in column 0 keep the
    // earlier days.
    for (int d = 0; d < 4; ++d)
        valued += std::bit_cast<uint32_t>(records[size_t(d)].value[1]) != kEmptyExtValueBits;
    EXPECT_EQ(valued, 1);
    EXPECT_EQ(records[3].value[1], 32.0f);
}

TEST_F(ExtDataRun, AStatisticItemFillsEstdataAndEstdataReadsIt)
{
    AddFormula("CLOSE", "A:C;");
    auto* stat = new CExtDefineData;
    stat->m_strName = "均价";
    stat->m_strFormulaName = "CLOSE";
    stat->m_dwRankForm = 1; // the average
    ASSERT_EQ(group.AddStatItem(stat), 19);
    ASSERT_EQ(UpdateExtItem(stat, 0, env), 1);
    std::vector<SExtValue> stored;
    // A record for each of the 30 days, though security 1 has bars on only 20 of them.
    ASSERT_EQ(list.ReadEstData(&stored, 19), 30u);
    const std::vector<SHisData> b0 = DayBars(0), b2 = DayBars(2);
    // Day 2 lacks security 1's bar: fill 0 keeps its day-1 close.
    const float s1day1 = DayBars(1)[1].close;
    // (13 + 17 + 12) / 3 = 14. Without the fill it would be the average of two, 12.5.
    EXPECT_FLOAT_EQ(stored[2].value, (b0[2].close + s1day1 + b2[2].close) / 3);
    const std::vector<float> got = RunLine("A:ESTDATA(1);", 0);
    ASSERT_EQ(got.size(), 30u);
    EXPECT_FLOAT_EQ(got[2], stored[2].value);
    EXPECT_FLOAT_EQ(RunLine("A:ESTDATA('均价');", 0)[5], stored[5].value);
    int first = 0;
    // ESTDATA counts the statistic items from 1, and there is only one.
    RunLine("A:ESTDATA(2);", 0, 8, nullptr, &first);
    EXPECT_LT(first, 0);
    // Clearing the item also removes its stored values, not just its definition.
    group.ClearItem(stat, &list);
    EXPECT_EQ(list.ReadEstData(&stored, 19), 0u);
}

TEST_F(ExtDataRun, ACancelStoresNothingAndAStoppedStoreAsksFirst)
{
    AddFormula("CLOSE", "A:C;");
    CExtDefineData* item = Item(0, "收盘", "CLOSE");
    // Cancelled from the first time it is asked, before anything is stored.
    struct StopAtOnce : IExtProgress {
        bool Cancelled() override { return true; }
    } stop;
    env.progress = &stop;
    EXPECT_EQ(UpdateExtItem(item, 0, env), 0);
    EXPECT_EQ(ExtStore()->ReadRecords("600000", nullptr, 0, 0), 0);
    // Cancelled while storing: the question, and Yes stops.
    struct StopWhenStoring : IExtProgress {
        bool storing = false;
        // Storing is recognised by the title starting with this text; the calculation before it
        // must run through uncancelled.
        void SetTitle(const std::string& t) override { storing = t.rfind("更新扩展数据", 0) == 0; }
        bool Cancelled() override { return storing; }
    } late;
    env.progress = &late;
    boxes.Answer(IDYES);
    EXPECT_EQ(UpdateExtItem(item, 0, env), 0);
    // The list holds a single question, so the first cancel, before storing, asked nothing.
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"取消扩展数据更新可能导致该数据异常，是否继续"}));
}

TEST_F(ExtDataRun, SelfDataAndSelfStringAnswerThroughTheChain)
{
    auto* n = new CSelfDefineData;
    n->m_strName = "发行价";
    n->SetType(SELFDATA_NUMBER);
    ASSERT_EQ(self.AddItem(n), 0);
    // Only security 0 gets an entry. The number belongs to the security and not to a day, so the
    // formulas below read 4.5 at bar 7 as well as at bar 0.
    n->SetNumber(securities[0], 4.5f, true, true);
    ASSERT_TRUE(n->SaveData(nullptr));
    auto* t = new CSelfDefineData;
    t->m_strName = "板块";
    t->SetType(SELFDATA_STRING);
    ASSERT_EQ(self.AddItem(t), 1);
    t->SetString(securities[0], "银行", true, true);
    ASSERT_TRUE(t->SaveData(nullptr));
    EXPECT_FLOAT_EQ(RunLine("A:SELFDATA(1);", 0)[7], 4.5f);
    EXPECT_FLOAT_EQ(RunLine("A:SELFDATA('发行价');", 0)[0], 4.5f);
    int first = 0;
    RunLine("A:SELFDATA(1);", 1, 8, nullptr, &first);
    EXPECT_LT(first, 0) << "no entry for that security";
    // Strings are asked from the services directly, as RunLine returns only numbers. A security
    // without an entry and an unknown name both give an empty string.
    EXPECT_EQ(services.GetSelfString(*securities[0], "板块"), "银行");
    EXPECT_EQ(services.GetSelfString(*securities[1], "板块"), "");
    EXPECT_EQ(services.GetSelfString(*securities[0], "无"), "");
}

TEST_F(ExtDataRun, CallsNoLinkOfTheChainAnswersEndAsWithoutServices)
{
    // With no further link the chain ends here. EXTDATA, ESTDATA and SELFDATA are answered even
    // though no item is set up, so they end without an error; COST, WINNER and TPLDATACOUNT find
    // nobody to answer them.
    CExtDataServices alone{&group, &self, nullptr};
    binding.services = &alone;
    struct Case {
        const char* source;
        int error;
    };
    const Case cases[] = {
        {"X:COST(10);", FML_RUN_NO_BINDING},
        {"X:WINNER(C);", FML_RUN_NO_BINDING},
        {"X:TPLDATACOUNT('模板');", FML_RUN_NO_BINDING},
        {"X:EXTDATA(1);", 0},
        {"X:ESTDATA(1);", 0},
        {"X:SELFDATA(1);", 0},
        {"X:STRLEN(SELFSTRING('板块'));", 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<CFormulaObject> f = CompileFormula(c.source);
        ASSERT_NE(f, nullptr) << c.source;
        SHisDataList bars;
        bars.SetCycle(8);
        bars.Assign(DayBars(0));
        SMarketRunItem item{securities[0], &bars, 8};
        // Starts at a value no case expects, so a run that never calls back fails as well.
        int seen = -1;
        RunFormulaOverMarket(f.get(), {item}, {}, [&](size_t, const CActionPerformer&, int error) { seen = error; });
        EXPECT_EQ(seen, c.error) << c.source;
    }
    binding.services = &rest;
    for (const char* source : {"X:COST(10);", "X:TPLDATACOUNT('模板');"}) {
        std::unique_ptr<CFormulaObject> f = CompileFormula(source);
        SHisDataList bars;
        bars.SetCycle(8);
        bars.Assign(DayBars(0));
        SMarketRunItem item{securities[0], &bars, 8};
        int seen = -1;
        RunFormulaOverMarket(f.get(), {item}, {}, [&](size_t, const CActionPerformer&, int error) { seen = error; });
        EXPECT_EQ(seen, 0) << source << ": a link that answers everything";
    }
}

} // namespace
