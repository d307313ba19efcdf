// The value of a formula line at a bar and the re-timing of one bar list
// onto another's bars.

#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "marketdata/BarList.h"
#include "screening/BarSeriesCalc.h"
#include "securities/RealData.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Closes rise by one per bar and times by 86400 seconds, so a close in a result tells which bar it
// came from: DayBars(30, t, 10) closes bar 5 at 15 and its last bar, index 29, at 39. A count of
// zero gives an empty list.
std::vector<SHisData> DayBars(int count, uint32_t firstTime, float firstClose)
{
    std::vector<SHisData> bars(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        SHisData& b = bars[size_t(i)];
        b.time = firstTime + uint32_t(i) * 86400u;
        b.open = b.high = b.low = b.close = firstClose + float(i);
        b.volume = 100;
    }
    return bars;
}

// Hands the same bars to whatever security and period is asked for and returns null for the other
// services, so a formula run against it has only these bars to draw on. With an empty vector
// LoadBars returns false, which is how a test plays a security without history.
class CBarsBinding : public IFormulaBinding {
public:
    CSecuritiesList* Securities() override { return nullptr; }
    CFormulaTree* Formulas() override { return nullptr; }
    bool LoadBars(CSecurities&, uint16_t period, bool, SHisDataList& out) override
    {
        out.SetCycle(period);
        out.Assign(bars);
        return !bars.empty();
    }
    IFormulaDataServices* DataServices() override { return nullptr; }
    std::vector<SHisData> bars;
};

// Installed for one test, taken out again at its end.
struct SInstalledBinding {
    CBarsBinding binding;
    // The installed pointer refers to the member above. The destructor body runs before that
    // member is destroyed, so the pointer is withdrawn while the object is still alive.
    SInstalledBinding() { InstallFormulaBinding(&binding); }
    ~SInstalledBinding() { InstallFormulaBinding(nullptr); }
};

} // namespace

TEST(CalcFormulaValue, ValueAtTheLastOrTheDatedBar)
{
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    ASSERT_TRUE(ParseSystemFormulaText("=== PRICE\nkind: indicator\nsource:\nP:CLOSE;\n", "t", &sources, &error));
    CFormulaTree tree;
    std::vector<std::string> failures;
    ASSERT_EQ(BuildSystemFormulas(sources, &tree, &failures), 0);
    SInstalledBinding installed;
    installed.binding.bars = DayBars(30, 1700000000u, 10);
    CActionPerformer performer;
    performer.SetFormula(tree.FindFormula("PRICE", 0));
    CSecurities security(nullptr, "600000", "样本");
    SRealData record{};
    security.BindRealData(&record);
    // The field is addressed by position, its id less kFirstRealFieldId. A non-zero price here
    // keeps the security from counting as suspended, which would take the value away from the
    // first two cases.
    security.SetRealFieldAt(int(16 - kFirstRealFieldId), 12.5f);

    struct Case {
        const char* what;
        uint32_t dateEnd;
        uint16_t line;
        bool ok;
        float value;
    } cases[] = {
        {"the last bar", 0, 0, true, 39},
        {"the dated bar", 1700000000u + 5 * 86400u, 0, true, 15},
        {"a date without a bar", 1600000000u, 0, false, -1},
        {"a line the formula lacks", 0, 1, false, -1},
    };
    for (const Case& c : cases) {
        // The -1 put in first is also what a refused call must leave behind, so this checks that
        // out is untouched on failure. A dateEnd of 0 asks for the last bar.
        float out = -1;
        EXPECT_EQ(CalcFormulaValue(&performer, &security, &out, 8, c.line, true, c.dateEnd), c.ok) << c.what;
        EXPECT_EQ(out, c.value) << c.what;
    }

    // Without a last price the security is taken as suspended: no value.
    security.SetRealFieldAt(int(16 - kFirstRealFieldId), 0.0f);
    float out = -1;
    EXPECT_FALSE(CalcFormulaValue(&performer, &security, &out, 8, 0, true, 0));
    EXPECT_EQ(out, -1);
    security.SetRealFieldAt(int(16 - kFirstRealFieldId), 12.5f);
    installed.binding.bars.clear();
    EXPECT_FALSE(CalcFormulaValue(&performer, &security, &out, 8, 0, true, 0)) << "no history";
    // The record was declared after the security and is destroyed before it, so it is unbound here
    // to leave no pointer to a dead object.
    security.BindRealData(nullptr);
}

TEST(AlignHisDataToDates, GapsBecomeFlatBarsAndDisjointListsGiveNothing)
{
    const uint32_t t0 = 1700000000u;
    SHisDataList source;
    source.SetCycle(8);
    source.Assign(DayBars(10, t0, 10));
    SHisDataList reference;
    reference.SetCycle(8);
    std::vector<SHisData> ref = DayBars(10, t0 + 2 * 86400u, 100);
    // The reference now holds days 2, 3, 4 and 7 to 11. Day 7 stands at index 3 but keeps its
    // close of 105, so a match by position instead of by time would show up at bar 7 of the
    // result.
    ref.erase(ref.begin() + 3, ref.begin() + 5); // days 5 and 6 missing
    reference.Assign(ref);

    // The pointer is passed by reference: a null one is replaced by a new list which the caller
    // must delete, an existing list is filled again, and a call that returns -1 leaves null as it
    // was.
    SHisDataList* out = nullptr;
    ASSERT_EQ(AlignHisDataToDates(&source, &reference, out), 2);
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(out->GetCount(), 10);
    EXPECT_EQ(out->GetBar(2)->close, 100);
    EXPECT_EQ(out->GetBar(4)->close, 102);
    // The gap: the previous bar's time and close, no volume.
    EXPECT_EQ(out->GetBar(5)->time, out->GetBar(4)->time);
    EXPECT_EQ(out->GetBar(5)->close, 102);
    EXPECT_EQ(out->GetBar(5)->volume, 0);
    EXPECT_EQ(out->GetBar(6)->close, 102);
    EXPECT_EQ(out->GetBar(7)->close, 105);
    EXPECT_EQ(out->GetBar(0)->time, 0u) << "before the reference starts";
    // Reused when passed in.
    SHisDataList* kept = out;
    EXPECT_EQ(AlignHisDataToDates(&source, &source, out), 0);
    EXPECT_EQ(out, kept);
    delete out;

    SHisDataList later;
    later.SetCycle(8);
    later.Assign(DayBars(5, t0 + 100 * 86400u, 1));
    SHisDataList* none = nullptr;
    EXPECT_EQ(AlignHisDataToDates(&source, &later, none), -1);
    EXPECT_EQ(none, nullptr);
    SHisDataList empty;
    EXPECT_EQ(AlignHisDataToDates(&source, &empty, none), -1);
    EXPECT_EQ(none, nullptr);
}
