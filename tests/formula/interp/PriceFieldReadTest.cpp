// The price fields a formula reads: read from the bars by the moving average
// that takes them first, handed over on their last read, read for the
// formula's fields only. Each way gives the floats of a plain read, alone
// and in lockstep, and a missing bar leaves every field without values.

#include "CodeBuilder.h"

#include "formula/FormulaResultObj.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/MarketFormulaRun.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::vector<uint32_t>> RunAlone(CFormulaObject* f, SDataList* bars, int lines)
{
    CActionPerformer p;
    p.SetDataList(bars);
    p.SetFormula(f);
    EXPECT_EQ(p.Run(), 0);
    std::vector<std::vector<uint32_t>> out;
    for (int k = 0; k < lines; ++k)
        out.push_back(LineBits(p, k));
    return out;
}

TEST(PriceFieldRead, AveragesReadingTheBarsGiveThePlainReadsFloats)
{
    // Each formula beside one that reads the same fields through an
    // operator first (X*1 is X), which no average reads from the bars.
    const struct {
        const char* read;
        const char* plain;
        int lines;
    } cases[] = {
        {"A:MA(C,5);", "A:MA(C*1,5);", 1},
        {"A:MA(C,5);B:C;D:STD(C,5)+C;", "A:MA(C*1,5);B:C*1;D:STD(C*1,5)+C*1;", 3},
        {"A:EMA(CLOSE,12);B:EMA(C,26)-A;", "A:EMA(CLOSE*1,12);B:EMA(C*1,26)-A;", 2},
        {"SK:SMA(H,3,1);SL:SMA(LOW,5,2);SV:VOL;", "SK:SMA(H*1,3,1);SL:SMA(LOW*1,5,2);SV:VOL*1;", 3},
        {"A:MA(C,500);B:C;", "A:MA(C*1,500);B:C*1;", 2},
    };
    auto bars = MakeDayBars(300);
    for (const auto& c : cases) {
        auto read = CompileFormula(c.read);
        auto plain = CompileFormula(c.plain);
        EXPECT_EQ(RunAlone(read.get(), bars.get(), c.lines), RunAlone(plain.get(), bars.get(), c.lines)) << c.read;
    }
}

TEST(PriceFieldRead, LockstepRunsGiveTheFloatsOfRunsAlone)
{
    std::vector<std::unique_ptr<SHisDataList>> lists;
    std::vector<SMarketRunItem> items;
    for (int s = 0; s < 5; ++s) {
        std::vector<float> closes;
        for (int i = 0; i < 80 + 10 * s; ++i)
            closes.push_back(10.0f + float((i * (7 + s)) % 13) * 0.25f);
        lists.push_back(MakeDayBars(int(closes.size()), closes));
        items.push_back({nullptr, lists.back().get(), 8});
    }
    auto f = CompileFormula("A:MA(C,5);B:EMA(C,4)-C;D:SMA(L,3,1);");
    std::vector<std::vector<std::vector<uint32_t>>> alone;
    for (auto& l : lists)
        alone.push_back(RunAlone(f.get(), l.get(), 3));
    SMarketRunOptions options;
    options.threads = 1;
    options.lanes = 4;
    RunFormulaOverMarket(f.get(), items, options, [&](size_t i, const CActionPerformer& p, int error) {
        ASSERT_EQ(error, 0);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(LineBits(p, k), alone[i][size_t(k)]) << "security " << i << " line " << k;
    });
}

TEST(PriceFieldRead, AMissingBarLeavesTheFieldsWithoutValues)
{
    auto bars = MakeDayBars(30);
    bars->m_arrRecords[7] = nullptr;
    auto f = CompileFormula("A:MA(C,5);B:C;D:EMA(H,3);E:SMA(L,3,1)+O;");
    CActionPerformer p;
    p.SetDataList(bars.get());
    p.SetFormula(f.get());
    ASSERT_EQ(p.Run(), 0);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(p.GetOutputLine(k)->Values()->GetFirstValid(), -1) << "line " << k;
}

} // namespace
