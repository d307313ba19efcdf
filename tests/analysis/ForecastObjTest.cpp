// The price forecast: the grid's range, rows, cells, day lines and colour
// levels from hand-made points, the points of one security's signals, a
// whole calculation over a small market, and the .fct file byte for byte
// with its damage rules and the group of saved designs.

#include "analysis/ForecastObj.h"
#include "formula/FormulaTree.h"
#include "formula/compiler/SystemFormulaSource.h"
#include "marketdata/BarList.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/formula/ArchiveBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace forecast_test {

constexpr uint32_t kDay = 86400;
// 15:00 China time on a Monday. Days() counts on from here by calendar day, weekends included.
const uint32_t kFirstDay = uint32_t(FromChinaTime(2020, 3, 2, 15));

// Makes a point without a security: closes[0] is the close one day after the base, and days is the
// number of closes given.
SForecastPoint Point(float base, const std::vector<float>& closes)
{
    SForecastPoint p;
    p.base = base;
    p.days = uint32_t(closes.size());
    for (size_t i = 0; i < closes.size(); ++i)
        p.closes[i] = closes[i];
    return p;
}

TEST(ForecastGrid, OnePointOfTwoDaysSpansTwelveRowsAtStepOne)
{
    CForecastObj obj;
    obj.m_nLength = 2;
    // From a base of 8, a close of 8.5 is +6.25 % and 7.5 is -6.25 %, the two extremes handed to
    // BuildGrid.
    obj.m_arrPoints = {Point(8.0f, {8.5f, 7.5f})};
    obj.BuildGrid(6.25f, -6.25f);
    EXPECT_EQ(obj.m_nTopPercent, 6);
    EXPECT_EQ(obj.m_nBottomPercent, -5);
    EXPECT_EQ(obj.m_nStep, 1);
    // From -5 to +6 in steps of one: 6 + 5 + 1 = 12 rows. Row r stands for the bottom percent plus
    // r steps, so row 11 is +6 %, and the fall of 6.25 % below the bottom is taken by row 0.
    EXPECT_EQ(obj.m_nRows, 12);
    EXPECT_EQ(obj.m_nLongest, 2);
    EXPECT_EQ(obj.Cell(11, 0), kForecastTopLevel) << "day 1 at +6 %";
    EXPECT_EQ(obj.Cell(0, 1), kForecastTopLevel) << "day 2 at -6.25 %, the lowest row";
    int filled = 0;
    for (int r = 0; r < obj.m_nRows; ++r)
        for (int k = 0; k < 2; ++k)
            filled += obj.Cell(r, k) != 0;
    // One cell for each day of the single point, with no stray marks elsewhere.
    EXPECT_EQ(filled, 2);
}

TEST(ForecastGrid, TooManyRowsTakeACoarserStepAndNeverPassTwoHundred)
{
    // At step 1 a span of 280 % would need more than 200 rows; at step 2 it takes 280 / 2 + 1 =
    // 141. The second case needs 150 + 39 + 1 = 190 and keeps step 1.
    const struct {
        const char* what;
        float rise, fall;
        int step, top, bottom, rows;
    } cases[] = {
        {"250 % up, 30 % down", 250.0f, -30.0f, 2, 250, -30, 141},
        {"within 200 rows", 150.0f, -40.0f, 1, 150, -39, 190},
    };
    for (const auto& c : cases) {
        CForecastObj obj;
        obj.m_nLength = 5;
        // Closes worked back from the percentages: a rise of 250 % on a base of 10 is 35, a fall
        // of 30 % is 7.
        obj.m_arrPoints = {Point(10.0f, {10.0f * (1 + c.rise / 100), 10.0f * (1 + c.fall / 100)})};
        obj.BuildGrid(c.rise, c.fall);
        EXPECT_EQ(obj.m_nStep, c.step) << c.what;
        EXPECT_EQ(obj.m_nTopPercent, c.top) << c.what;
        EXPECT_EQ(obj.m_nBottomPercent, c.bottom) << c.what;
        EXPECT_EQ(obj.m_nRows, c.rows) << c.what;
    }
    // 5,000 points of rise: the step stops at 20 and the rows at 200.
    CForecastObj wide;
    wide.m_nLength = 5;
    wide.m_arrPoints = {Point(1.0f, {51.0f, 0.5f})};
    wide.BuildGrid(5000.0f, -50.0f);
    // Even at 20 the span of 5050 % would need over 250 rows, so the row limit cuts the range and
    // the rise falls in the top row.
    EXPECT_EQ(wide.m_nStep, 20);
    EXPECT_LE(wide.m_nRows, kForecastMaxRows);
    EXPECT_EQ(wide.Cell(wide.m_nRows - 1, 0), kForecastTopLevel) << "beyond the top: the top row";
}

TEST(ForecastGrid, DayLinesFollowTheCountsAndFewPointsPutTheBandsAtTheEdges)
{
    CForecastObj obj;
    obj.m_nLength = 5;
    // Day 1 changes: -2, 0, 0, +1, +3 %.
    for (float c : {9.8f, 10.0f, 10.0f, 10.2f, 10.3f})
        obj.m_arrPoints.push_back(Point(10.0f, {c}));
    obj.BuildGrid(3.0f, -2.0f);
    ASSERT_EQ(obj.m_nRows, 5) << "from -1 % (a fall of 2 % truncated toward zero) to +3 %";
    const int zeroRow = 0 - obj.m_nBottomPercent;
    // Two of the five changes are 0 %, which makes it both the middle value and the most frequent
    // one. It lies on row 1, as row 0 stands for -1 %.
    EXPECT_EQ(obj.DayLine(0, 0), zeroRow) << "median";
    EXPECT_EQ(obj.DayLine(3, 0), zeroRow) << "most frequent";
    EXPECT_EQ(obj.DayLine(1, 0), obj.m_nRows - 1) << "fewer than 10 points: the 90 % band on the top row";
    EXPECT_EQ(obj.DayLine(2, 0), 0) << "and the 10 % band on row 0";
    // Two distinct counts: 1 gets level 111, 2 gets 221.
    EXPECT_EQ(obj.Cell(zeroRow, 0), 221);
    EXPECT_EQ(obj.Cell(obj.m_nRows - 1, 0), 111);
}

// A signal bar closes 0.25 above its open and any other closes 0.25 below, which is what the
// CLOSE>OPEN formula of Formulas() tells apart.
SHisData Bar(uint32_t time, float close, bool signal)
{
    SHisData b;
    b.time = time;
    b.close = close;
    b.open = signal ? close - 0.25f : close + 0.25f;
    b.high = std::max(b.open, b.close) + 0.1f;
    b.low = std::min(b.open, b.close) - 0.1f;
    b.volume = 100;
    return b;
}

// One bar for each calendar day. signals may be shorter than closes, and the bars past its end
// carry no signal. The cycle 8 is the one the loader in ForecastRun answers to.
SHisDataList Days(const std::vector<float>& closes, const std::vector<int>& signals)
{
    std::vector<SHisData> out;
    for (size_t i = 0; i < closes.size(); ++i)
        out.push_back(Bar(kFirstDay + uint32_t(i) * kDay, closes[i], i < signals.size() && signals[i]));
    SHisDataList list;
    list.Assign(std::move(out));
    list.SetCycle(8);
    return list;
}

TEST(ForecastPoints, SignalsNearTheEndGiveShortOrNoPointsAndNoCloseNoPoint)
{
    CForecastObj obj;
    obj.m_nLength = 3;
    const SHisDataList bars = Days({8, 8.5f, 7.5f, 9, 9.5f, 0, 10, 11}, {});
    // The flags are given directly, so no formula runs here. Signals stand at bars 0, 5, 6 and 7:
    // bar 5 closes at 0 and cannot be a base, bar 6 has one bar after it and bar 7 none.
    std::vector<int> flags = {1, 0, 0, 0, 0, 1, 1, 1};
    std::vector<SForecastPoint> points;
    float rise = 0, fall = 0;
    obj.CollectPoints(nullptr, bars, bars, flags, 0, 7, points, rise, fall);
    ASSERT_EQ(points.size(), 1u) << "close 0 and the last two bars give none";
    EXPECT_EQ(points[0].days, 3u);
    EXPECT_FLOAT_EQ(points[0].base, 8.0f);
    // closes[2] is the third bar after the signal, 9.0. Against the base of 8 that is the rise of
    // 12.5 %, and 7.5 on day two is the fall of 6.25 %.
    EXPECT_FLOAT_EQ(points[0].closes[2], 9.0f);
    EXPECT_FLOAT_EQ(rise, 12.5f);
    EXPECT_FLOAT_EQ(fall, -6.25f);
    // Fewer following bars than the length: a shorter point.
    flags = {0, 0, 0, 0, 1, 0, 0, 0};
    points.clear();
    obj.CollectPoints(nullptr, bars, bars, flags, 0, 7, points, rise, fall);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].days, 3u);
    obj.m_nLength = 10;
    points.clear();
    obj.CollectPoints(nullptr, bars, bars, flags, 0, 7, points, rise, fall);
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0].days, 3u) << "three day bars follow";
}

// Parses and builds a tree with one screening formula, UP. The EXPECTs only record a failure, so
// the tree is returned either way.
std::unique_ptr<CFormulaTree> Formulas()
{
    const char* text = "=== UP\nkind: screening\nsource:\nCLOSE>OPEN;\n";
    std::vector<SSystemFormulaSource> sources;
    std::string error;
    EXPECT_TRUE(ParseSystemFormulaText(text, "test", &sources, &error)) << error;
    auto tree = std::make_unique<CFormulaTree>();
    std::vector<std::string> failures;
    EXPECT_EQ(BuildSystemFormulas(sources, tree.get(), &failures), 0);
    return tree;
}

class ForecastRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = Formulas();
        obj.m_pTree = tree.get();
        obj.m_nThreads = 2;
        // The 1 is the formula kind that UP was built with, and 8 matches the cycle of the bars
        // from Days().
        obj.m_condition.SetFormula(tree->FindFormula("UP", 1), 8);
        // The dates reach from a day before the first bar to 400 days after it, so no test bar is
        // cut off by them.
        obj.m_dwStartDate = kFirstDay - kDay;
        obj.m_dwEndDate = kFirstDay + 400 * kDay;
        obj.m_loader = [this](CSecurities& s, uint16_t period, SHisDataList& out) {
            auto it = bars.find(&s);
            // find does not add an entry for an unknown security as operator[] would, so the calls
            // leave the map unchanged while obj works with its threads.
            if (it == bars.end() || period != 8)
                return false;
            it->second.CopyTo(out, 0, it->second.GetCount() - 1);
            out.SetCycle(8);
            return true;
        };
    }
    // Registers a security and its bars; call it before Calculate. The raw pointers stay good when
    // the vector grows, because the unique_ptrs move and the objects do not.
    void Add(SHisDataList list)
    {
        securities.push_back(std::make_unique<CSecurities>(nullptr, "60000" + std::to_string(securities.size()), "样本"));
        bars[securities.back().get()] = std::move(list);
        obj.m_arrSecurities.push_back(securities.back().get());
    }
    // Declared before obj and so destroyed after it, since obj keeps a raw pointer to the tree.
    std::unique_ptr<CFormulaTree> tree;
    CForecastObj obj;
    std::vector<std::unique_ptr<CSecurities>> securities;
    std::map<CSecurities*, SHisDataList> bars;
};

TEST_F(ForecastRun, TheSignalsOfEverySecurityMakeTheGridAndAStopMakesNone)
{
    obj.m_nLength = 2;
    // The signal at bar 0 gives 8 to 8.5 and 7.5, the same changes as the hand-made point in the
    // grid test, hence the same 12 rows and two cells.
    Add(Days({8, 8.5f, 7.5f, 7.5f}, {1, 0, 0, 1})); // the last bar's signal gives none
    Add(Days({5, 5, 5}, {0, 0, 0}));
    // Calculate wants this flag set beforehand; with it at 0, as below, it returns false.
    obj.m_bRunning = 1;
    ASSERT_TRUE(obj.Calculate());
    ASSERT_EQ(obj.m_arrPoints.size(), 1u);
    EXPECT_EQ(obj.m_arrPoints[0].security, securities[0].get());
    EXPECT_EQ(obj.m_nRows, 12);
    EXPECT_EQ(obj.Cell(11, 0), kForecastTopLevel);
    EXPECT_EQ(obj.Cell(0, 1), kForecastTopLevel);

    obj.m_bRunning = 0;
    EXPECT_FALSE(obj.Calculate()) << "stopped";
    CForecastObj empty;
    EXPECT_FALSE(empty.Calculate()) << "no securities, no formula";
}

class ForecastFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        made = marketgen::PopulateSecurities(list, 3, 2);
        obj.m_pList = &list;
        obj.m_strFolder = dir.Path() + "/";
        obj.m_strName = "设计一";
        // The dates are built of eight different bytes, so a swapped byte or field would show in
        // the stored form.
        obj.m_dwStartDate = 0x01020304;
        obj.m_dwEndDate = 0x0A0B0C0D;
        obj.m_nLength = 5;
        obj.m_nLongest = 2;
        obj.m_nTopPercent = 6;
        obj.m_nBottomPercent = uint32_t(-5);
        obj.m_nStep = 1;
        obj.m_nRows = 12;
        // Row 11, day 0: the grid is stored row by row with one cell for each day of the length,
        // so this is cell 55.
        obj.m_nGrid[size_t(11 * 5 + 0)] = 221;
        obj.m_nLines[3] = 7;
        obj.m_bShowBand = FALSE;
        obj.m_condition.m_nKind = COND_KIND_SCREENING;
        obj.m_condition.m_strName = "UP";
        obj.m_arrSecurities = {made[0], made[1]};
        obj.m_arrPoints = {Point(8.0f, {8.5f})};
    }
    // Copies the value as it lies in memory, so the expected bytes follow the byte order of the
    // machine running the test.
    std::string U16(uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); }
    std::string U32(uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
    // One length byte followed by the code, which holds for codes shorter than 256 bytes.
    std::string Code(const CSecurities* s)
    {
        const std::string code = s->GetFullCode();
        return std::string(1, char(code.size())) + code;
    }
    TempDir dir;
    ScriptedMessageBoxes boxes;
    CSecuritiesList list;
    std::vector<CSecurities*> made;
    CForecastObj obj;
};

TEST_F(ForecastFile, TheBytesFollowTheTableAndLoadWithoutPoints)
{
    const std::string bytes = StoreToBytes(obj);
    // Six 16-bit words take the first 12 bytes. The next four are the save time, which changes
    // from run to run and is therefore copied from the result.
    std::string want = U16(1) + U16(1) + U16(1) + U16(1) + U16(515) + U16(1) + bytes.substr(12, 4) + U32(0);
    want += U32(0x01020304) + U32(0x0A0B0C0D) + U16(8) + U32(5) + U32(2) + U32(6) + U32(uint32_t(-5)) + U32(1) + U32(12);
    // All 200 rows are stored for each of the five days, although just 12 are in use.
    for (int i = 0; i < 200 * 5; ++i)
        want += U32(i == 55 ? 221 : 0);
    // Four lines of five days each, again stored in full.
    for (int i = 0; i < 20; ++i)
        want += U32(i == 3 ? 7 : 0);
    // Three flags; the 0 in the middle is m_bShowBand, the one SetUp turned off.
    want += U32(1) + U32(0) + U32(1);
    want += StoreToBytes(obj.m_condition);
    want += U32(2) + Code(made[0]) + Code(made[1]);
    EXPECT_EQ(bytes, want);

    ASSERT_TRUE(obj.Save());
    CForecastGroup group(dir.Path(), &list);
    ASSERT_TRUE(group.LoadAll());
    CForecastObj* back = group.FindByName("设计一");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->m_arrPoints.empty()) << "points are not stored";
    EXPECT_EQ(back->m_nRows, 12);
    EXPECT_EQ(back->m_nBottomPercent, -5);
    EXPECT_EQ(back->Cell(11, 0), 221);
    EXPECT_EQ(back->DayLine(3, 0) , 0);
    EXPECT_EQ(back->m_nLines[3], 7);
    EXPECT_FALSE(back->m_bShowBand);
    EXPECT_EQ(back->m_arrSecurities, made);
    EXPECT_EQ(back->m_condition.m_strName, "UP");
    EXPECT_TRUE(group.RemoveByName("设计一", TRUE));
    EXPECT_FALSE(std::filesystem::exists(obj.FilePath()));
    // The first removal took both the entry and its file, so the same name is now unknown.
    EXPECT_FALSE(group.RemoveByName("设计一", TRUE));
}

TEST_F(ForecastFile, LengthsAndRowsTheGridCannotHoldAreDamageAndSetAside)
{
    // 20 bytes of header, two dates of four bytes and one 16-bit word put the length at byte 30.
    // The longest, top, bottom, step and rows follow in four bytes each, so the rows are at byte
    // 50.
    const size_t lengthAt = 20 + 8 + 2;
    const size_t rowsAt = lengthAt + 4 * 5;
    const size_t topAt = lengthAt + 8, bottomAt = lengthAt + 12;
    // Lengths must lie in 5 to 100 and rows within 200. A top of 7 contradicts the rest, as -5
    // plus 11 steps of one is 6; the last value is the lowest 32-bit integer as a bottom.
    for (auto [at, value] : {std::pair{lengthAt, 4u}, {lengthAt, 101u}, {lengthAt, 300u}, {rowsAt, 201u},
                             {topAt, 7u}, {bottomAt, 0x80000000u}}) {
        SCOPED_TRACE(value);
        std::string bytes = StoreToBytes(obj);
        bytes.replace(at, 4, U32(value));
        CForecastObj back;
        // A mark that is no default: finding 33 again shows that a failed load leaves the object
        // as it was.
        back.m_nLength = 33;
        EXPECT_THROW(LoadFromBytes(back, bytes), CArchiveException);
        EXPECT_EQ(back.m_nLength, 33);
    }
    ASSERT_TRUE(obj.Save());
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(obj.FilePath(), bytes));
    // The saved file has the same layout as StoreToBytes, so the offset holds for it too.
    bytes.replace(lengthAt, 4, U32(300));
    ASSERT_TRUE(WriteFileAtomically(obj.FilePath(), bytes));
    CForecastGroup group(dir.Path(), &list);
    group.LoadAll();
    EXPECT_EQ(group.FindByName("设计一"), nullptr) << "not listed";
    EXPECT_TRUE(std::filesystem::exists(obj.FilePath() + ".bad")) << "set aside";
}

TEST_F(ForecastFile, ColourLevelsPastTheTopAreTakenAsTheTop)
{
    std::string bytes = StoreToBytes(obj);
    // Six four-byte fields, from the length to the rows, lie between byte 30 and the grid. Cells
    // 55 and 56 are days 0 and 1 of row 11: the level too high becomes the top one, the negative
    // one becomes 0.
    const size_t gridAt = 20 + 8 + 2 + 4 * 6;
    bytes.replace(gridAt + 4 * 55, 4, U32(0x7FFFFFFFu));
    bytes.replace(gridAt + 4 * 56, 4, U32(uint32_t(-3)));
    CForecastObj back;
    back.m_pList = &list;
    LoadFromBytes(back, bytes);
    EXPECT_EQ(back.Cell(11, 0), kForecastTopLevel);
    EXPECT_EQ(back.Cell(11, 1), 0);
}

TEST(ForecastGrid, ChangesPastAnyPriceStayWithinTheGrid)
{
    CForecastObj obj;
    obj.m_nLength = 5;
    SForecastPoint p;
    // 1e30 over 1e-30 is past the range of a float, so the change becomes infinite. The third day
    // is NaN; no cell is expected for it, but it must not upset the build.
    p.base = 1e-30f;
    p.days = 3;
    p.closes[0] = 1e30f;
    p.closes[1] = -1e30f;
    p.closes[2] = std::numeric_limits<float>::quiet_NaN();
    obj.m_arrPoints = {p};
    obj.BuildGrid(std::numeric_limits<float>::infinity(), -1e30f);
    EXPECT_EQ(obj.m_nRows, kForecastMaxRows);
    EXPECT_EQ(obj.m_nStep, 20);
    EXPECT_EQ(obj.m_nBottomPercent, -kForecastMaxPercent);
    // The bottom is held at its limit and the top follows from it: 199 steps of 20 lie 3980 %
    // above.
    EXPECT_EQ(obj.m_nTopPercent, obj.m_nBottomPercent + (kForecastMaxRows - 1) * 20);
    EXPECT_GT(obj.Cell(kForecastMaxRows - 1, 0), 0) << "the rise in the top row";
    EXPECT_GT(obj.Cell(0, 1), 0) << "the fall in the bottom row";
}

TEST_F(ForecastFile, NamesThatAreNoFileNameAreRefused)
{
    for (const char* name : {"../x", "", ".hidden", "a/b"}) {
        obj.m_strName = name;
        // Save and Load both refuse such a name, so it can neither write nor read outside the
        // folder.
        EXPECT_FALSE(obj.Save()) << name;
        EXPECT_FALSE(obj.Load()) << name;
    }
    CForecastObj lengths;
    // Out of range lengths move to the nearer limit, 4 to 5 and 101 to 100, whereas the same
    // values in a file are damage.
    lengths.SetLength(4);
    EXPECT_EQ(lengths.m_nLength, 5);
    lengths.SetLength(101);
    EXPECT_EQ(lengths.m_nLength, 100);
    EXPECT_EQ(FormulaKindName(1), "条件选股");
    EXPECT_EQ(FormulaKindName(7), "");
}

} // namespace forecast_test
