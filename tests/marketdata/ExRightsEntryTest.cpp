// An ex-rights event as entered: counts and dividend per ten shares, the
// price per share; the checks of a rights issue and an empty entry; the
// bonus guessed from the day bars.

#include "marketdata/ExRightsEntry.h"

#include <gtest/gtest.h>

#include <cmath>

// Checks three helpers with hand-picked numbers. A record becomes an entry and goes back into a
// second, zeroed record, so both directions must agree on scale: 0.3 per share turns into 3 and
// returns as 0.3. The other two tests run tables of inputs through the entry check and the bonus
// guess.
TEST(ExRightsEntryTest, CountsAndDividendArePerTenSharesAndThePricePerShare)
{
    const SExRightsData record{1000, 0.3f, 0.2f, 8.0f, 0.25f};
    const SExRightsEntry entry = ExRightsEntryOf(record);
    EXPECT_FLOAT_EQ(entry.bonus, 3);
    EXPECT_FLOAT_EQ(entry.rights, 2);
    EXPECT_FLOAT_EQ(entry.rightsPrice, 8) << "a price is not multiplied by ten";
    EXPECT_FLOAT_EQ(entry.dividend, 2.5f);
    SExRightsData back{1000, 0, 0, 0, 0};
    StoreExRightsEntry(entry, back);
    EXPECT_FLOAT_EQ(back.bonus, 0.3f);
    EXPECT_FLOAT_EQ(back.rightsPrice, 8);
    EXPECT_FLOAT_EQ(back.dividend, 0.25f);
    EXPECT_EQ(back.time, 1000u);
}

TEST(ExRightsEntryTest, ARightsIssueNeedsBothItsSharesAndItsPrice)
{
    // NAN compares false with every bound, so a check that only looks for values beyond a limit
    // would let it through.
    const struct {
        SExRightsEntry entry;
        ExRightsEntryCheck check;
    } cases[] = {
        {{0, 3, 0, 0}, ExRightsEntryCheck::missingPrice},  {{0, 0, 8, 0}, ExRightsEntryCheck::missingRights},
        {{0, 0, 0, 0}, ExRightsEntryCheck::empty},         {{0, 3, 8, 0}, ExRightsEntryCheck::ok},
        {{10, 0, 0, 0}, ExRightsEntryCheck::ok},           {{1001, 0, 0, 0}, ExRightsEntryCheck::outOfRange},
        {{0, 0, 0, -1}, ExRightsEntryCheck::outOfRange},   {{NAN, 0, 0, 1}, ExRightsEntryCheck::outOfRange},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckExRightsEntry(c.entry), c.check) << c.entry.bonus << " " << c.entry.rights;
}

TEST(ExRightsEntryTest, TheGuessMakesTheOpenAgreeWithThePreviousClose)
{
    const std::vector<SHisData> bars = {{100, 10, 10, 10, 10, 1, 1}, {200, 5, 5, 5, 5, 1, 1}, {300, 4.8f, 5, 4.8f, 5, 1, 1}};
    // Day 150 meets the bar at 200: 10 * (10 / 5 - 1) = 10. Day 50 has no earlier close, 400 no
    // later bar, and the drop from 5 to 4.8 at 300 counts as none.
    const struct {
        uint32_t day;
        float bonus;
    } cases[] = {{150, 10}, {200, 10}, {50, 0}, {250, 0}, {400, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(GuessBonusShares(bars, c.day), c.bonus, 1e-4) << c.day;
    EXPECT_EQ(GuessBonusShares({{100, 10, 10, 10, 10, 1, 1}, {200, 0, 5, 5, 5, 1, 1}}, 150), 0) << "no open";
}
