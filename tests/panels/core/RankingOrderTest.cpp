/*
 * Checks how ranking kinds map to fields, how rows are ordered by them, and how the ranking lists
 * are laid out and hit. Rows go into CRankingKeys through Assign, RankOrder fills a list of row
 * positions, and the tests compare those positions or the codes behind them. Random tables are
 * checked in two ways: the comparison against the laws of a strict weak ordering, and the finished
 * order against a Python script that exchanges text files with the test. The layout tests work on
 * plain rectangles, and the geometry computed for one list is what the row lookup then reads.
 */
#include "panels/OrderListLayout.h"
#include "panels/RankKinds.h"
#include "panels/RankingOrder.h"

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// A NaN compares false with everything, itself included. A bare < on the values would make it tie
// with each number and break the ordering, so the comparison has to place it explicitly.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

SRankKeyRow Row(bool traded, const std::string& code, float rise)
{
    SRankKeyRow row;
    row.traded = traded;
    row.code = code;
    // Only the column of kind 0 is filled. Kind 1 ranks the same field 42, so one row serves both
    // directions.
    row.values[RankFieldColumn(0)] = rise;
    return row;
}

std::vector<std::string> Codes(const CRankingKeys& keys, int kind, bool ascending)
{
    std::vector<uint32_t> order;
    RankOrder(keys, kind, ascending, order);
    std::vector<std::string> codes;
    // The order holds positions into Rows(); the rows themselves stay where Assign put them.
    for (uint32_t i : order)
        codes.push_back(keys.Rows()[i].code);
    return codes;
}

TEST(RankKinds, TableAndDefaultDirections)
{
    struct Case {
        int kind;
        uint32_t field;
        const char* caption;
        bool ascending;
    };
    // Kinds 0 and 1 share field 42, and kinds 9 and 10 share field 44; such a pair differs in
    // caption and direction, not in the values it ranks.
    const Case cases[] = {{0, 42, "今日涨幅排名", false},    {1, 42, "今日跌幅排名", true},
                          {3, 18, "今日成交额排名", false},  {8, 50, "今日委差排名", false},
                          {9, 44, "今日涨速正序排名", false}, {10, 44, "今日涨速逆序排名", true}};
    for (const Case& c : cases) {
        const SRankKind* k = RankKindAt(c.kind);
        ASSERT_NE(k, nullptr) << c.kind;
        EXPECT_EQ(k->fieldId, c.field);
        EXPECT_STREQ(k->caption, c.caption);
        EXPECT_EQ(k->ascending, c.ascending) << c.kind;
        EXPECT_EQ(kRankFields[RankFieldColumn(c.kind)], c.field);
    }
    // Kinds run from 0 to 10. Outside that range the lookup gives null and the column is -1, which
    // must not be used as an index.
    EXPECT_EQ(RankKindAt(-1), nullptr);
    EXPECT_EQ(RankKindAt(11), nullptr);
    EXPECT_EQ(RankFieldColumn(11), -1);
}

TEST(RankingOrder, TradedFirstNaNLastCodeBreaksTies)
{
    CRankingKeys keys;
    keys.Assign({Row(false, "600003", 9), Row(true, "600005", kNaN), Row(true, "600002", 1.5f),
                 Row(true, "600001", 1.5f), Row(false, "000001", 0), Row(true, "600004", -0.0f),
                 Row(true, "600006", 0.0f), Row(true, "600007", -2)});
    // The two rows at 1.5 tie and go by code, and so do -0.0 and 0.0, which compare equal. The -2
    // follows, then the NaN of 600005. The untraded 600003 comes last in spite of its 9, because
    // its value is not looked at.
    EXPECT_EQ(Codes(keys, 0, false), (std::vector<std::string>{"600001", "600002", "600004", "600006", "600007",
                                                                 "600005", "000001", "600003"}));
    // Ascending flips the values only: NaN stays after them, the untraded in code order.
    EXPECT_EQ(Codes(keys, 1, true), (std::vector<std::string>{"600007", "600004", "600006", "600001", "600002",
                                                                "600005", "000001", "600003"}));

    // Nobody traded: code order, whatever the values and the direction.
    CRankingKeys idle;
    idle.Assign({Row(false, "600009", 5), Row(false, "000002", kNaN), Row(false, "300001", -1)});
    const std::vector<std::string> byCode{"000002", "300001", "600009"};
    EXPECT_EQ(Codes(idle, 0, false), byCode);
    EXPECT_EQ(Codes(idle, 1, true), byCode);

    CRankingKeys none;
    EXPECT_TRUE(Codes(none, 0, false).empty());
}

// Random tables with many NaNs, zeros, repeats and untraded rows: the
// comparison stays a strict weak ordering, and the order is pandas'.
TEST(RankingOrder, RandomTablesAgreeWithPandas)
{
    // A fixed seed makes a failure repeatable. The standard fixes this generator's output, and
    // plain remainders are used instead of library distributions, whose results may differ between
    // implementations.
    std::mt19937 random(20261218);
    TempDir dir;
    for (int round = 0; round < 6; ++round) {
        const bool ascending = round % 2 == 1;
        std::vector<SRankKeyRow> rows;
        const float pool[] = {kNaN, 0.0f, -0.0f, 1.25f, -3.5f, 7.0f, 1e30f, -1e-30f};
        const int n = 200 + round * 150;
        for (int i = 0; i < n; ++i) {
            const bool traded = random() % 4 != 0;
            char code[8];
            // At most 120 codes for at least 200 rows force repeated codes, so the tie on the code
            // itself is exercised too.
            std::snprintf(code, sizeof code, "%06u", unsigned(random() % 120));
            // About a third of the values come from the pool; the others are quarters from -5 to
            // 5, which a float holds exactly and which repeat often enough to tie.
            const float v = random() % 3 == 0 ? pool[random() % 8] : float(int(random() % 41) - 20) / 4;
            rows.push_back(Row(traded, code, v));
        }
        CRankingKeys keys;
        keys.Assign(rows);

        // Irreflexive, asymmetric, transitive, and incomparability transitive.
        const CRankLess less{RankFieldColumn(0), ascending};
        // Random triples stand in for all of them, since 950 rows alone would give more than 800
        // million.
        for (int t = 0; t < 3000; ++t) {
            const SRankKeyRow& a = rows[random() % rows.size()];
            const SRankKeyRow& b = rows[random() % rows.size()];
            const SRankKeyRow& c = rows[random() % rows.size()];
            ASSERT_FALSE(less(a, a));
            ASSERT_FALSE(less(a, b) && less(b, a));
            if (less(a, b) && less(b, c))
                ASSERT_TRUE(less(a, c));
            // Two rows are equivalent when neither comes before the other. This has to carry over
            // from a to c, because the standard sorts have undefined behaviour with a comparison
            // that fails it.
            const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
            if (ab && bc)
                ASSERT_TRUE(!less(a, c) && !less(c, a));
        }

        const std::string input = dir.File("rows" + std::to_string(round) + ".txt");
        const std::string answer = dir.File("order" + std::to_string(round) + ".txt");
        {
            // The inner block closes the stream, so the whole file is on disk before the script
            // starts.
            std::ofstream out(input);
            // Nine significant digits bring any float back exactly. The default of six could merge
            // neighbouring values and change the expected order.
            out.precision(9);
            for (const SRankKeyRow& r : rows) {
                const float v = r.values[RankFieldColumn(0)];
                out << (r.traded ? 1 : 0) << ' ' << r.code << ' ';
                // NaN is spelled out by hand because the text a stream prints for it depends on
                // the library.
                if (std::isnan(v))
                    out << "nan\n";
                else
                    out << v << '\n';
            }
        }
        const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/panels/core/rank_order.py";
        // The quotes keep paths with blanks together as one shell argument each.
        const std::string command = "/usr/bin/python3 '" + script + "' '" + input + "' " +
                                    (ascending ? "asc" : "desc") + " '" + answer + "'";
        // A failed script ends the test here, before a missing answer could be read as an empty
        // order.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::vector<uint32_t> expected;
        std::ifstream in(answer);
        for (uint32_t p; in >> p;)
            expected.push_back(p);
        std::vector<uint32_t> order;
        // Kinds 1 and 0 read the same column, the one the rows were filled in, so only the
        // direction changes between rounds.
        RankOrder(keys, ascending ? 1 : 0, ascending, order);
        EXPECT_EQ(order, expected) << "round " << round;
    }
}

TEST(RankLayout, RegionAndDialogCells)
{
    struct Case {
        int width, height, placed;
    };
    // The counts follow from cells of at least 210 by 160: 630 x 480 holds 3 x 3, 1260 x 160 holds
    // six in one row, and 419 x 319 just misses a second column and a second row. A region smaller
    // than a cell still gets one list, an empty one none.
    const Case cases[] = {{419, 319, 1}, {630, 480, 9}, {1260, 160, 6}, {209, 100, 1}, {0, 300, 0}};
    for (const Case& c : cases) {
        std::vector<CRect> lists;
        // The region starts at (10, 20), so a layout that forgot the offset would fail.
        const CRect region(10, 20, 10 + c.width, 20 + c.height);
        EXPECT_EQ(LayOutRankRegion(region, 9, lists), c.placed) << c.width << "x" << c.height;
        // The vector has nine entries whatever fits; the lists without a place are empty
        // rectangles.
        ASSERT_EQ(lists.size(), 9u);
        int shown = 0;
        for (const CRect& r : lists)
            shown += r.IsRectEmpty() ? 0 : 1;
        EXPECT_EQ(shown, c.placed);
        // With nothing placed, c.placed - 1 would turn into a huge index.
        if (c.placed > 0) {
            EXPECT_EQ(lists[0].TopLeft(), region.TopLeft());
            // The last list reaches the region's edges, so the remainder of the division is used
            // up: at 419 x 319 the single list fills everything.
            EXPECT_EQ(lists[size_t(c.placed - 1)].right, region.right);
            EXPECT_EQ(lists[size_t(c.placed - 1)].bottom, region.bottom);
        }
    }
    std::vector<CRect> six;
    LayOutRankRegion(CRect(0, 0, 1260, 160), 9, six);
    EXPECT_EQ(six[1], CRect(210, 0, 420, 160));

    std::vector<CRect> grid;
    // The dialog has a fixed 3 x 3 grid: 718 / 3 = 239 and 558 / 3 = 186. Here the remainder is
    // left over, so the last cell ends at 717 and not at 718.
    EXPECT_EQ(LayOutRankDialog(CRect(0, 0, 718, 558), 9, grid), 9);
    EXPECT_EQ(grid[0], CRect(0, 0, 239, 186));
    EXPECT_EQ(grid[4], CRect(239, 186, 478, 372));
    EXPECT_EQ(grid[8], CRect(478, 372, 717, 558));
}

TEST(RankLayout, ListRowsAndBands)
{
    const SRankListGeometry g = LayOutRankList(CRect(0, 0, 210, 160), 19);
    EXPECT_EQ(g.rowsFit, 7);
    // The height is shared among the rows that fit: 160 / 7 = 22, rounded down. The title takes
    // one of the seven, which leaves a page of six.
    EXPECT_EQ(g.pitch, 22);
    EXPECT_EQ(g.pageSize, 6);
    EXPECT_EQ(g.title, CRect(0, 0, 210, 22));
    EXPECT_EQ(g.data, CRect(0, 22, 210, 160));
    EXPECT_EQ(g.icon, CRect(192, 0, 210, 160));
    // A list too low for a single row still reports one, which keeps the row count usable as a
    // divisor.
    EXPECT_EQ(LayOutRankList(CRect(0, 0, 100, 10), 21).rowsFit, 1);
    EXPECT_EQ(LayOutRankList(CRect(0, 0, 100, 160), 30).pitch, 32);

    struct Band {
        int y, row;
    };
    // Bands include their top pixel and not their bottom one: 21 is still title, 22 to 43 is row
    // 0. Six rows end at 22 + 6 * 22 = 154, so pixel 159 falls in the strip below them and gives
    // row 6, one past the page.
    for (const Band& b : {Band{21, -1}, Band{22, 0}, Band{43, 0}, Band{44, 1}, Band{159, 6}})
        EXPECT_EQ(RankRowAt(g, b.y), b.row) << b.y;
}

} // namespace
