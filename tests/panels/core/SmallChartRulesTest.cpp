// The small-chart regions' rules: the attached chart's caption boxes, the
// swapped and ruled cycles, the cycle commands, the security each mode
// shows (link groups only in mode 0), and one data request per security
// and cycle.

#include "panels/SmallChartRules.h"

#include <gtest/gtest.h>

namespace {

TEST(SmallChartRules, CaptionBoxesFromTheRightInStepsOf18)
{
    // Six boxes of 18 are taken from the right edge at 200, which leaves 200 - 6 * 18 = 92 for the
    // title. The region starts at y 10 so that the boxes are seen to keep its top and bottom.
    const SSingleChartBoxes b = SingleChartBoxes(CRect(0, 10, 200, 31));
    const struct {
        const char* name;
        CRect box;
        int left, right;
    } cases[] = {{"group", b.group, 182, 200}, {"券", b.secu, 164, 182}, {"周", b.cycle, 146, 164},
                 {"日", b.day, 128, 146},      {"分", b.real, 110, 128}, {"主", b.main, 92, 110},
                 {"title", b.title, 0, 92}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.box, CRect(c.left, 10, c.right, 31)) << c.name;
    }
}

TEST(SmallChartRules, SwappedAndRuledCycles)
{
    // The flag says whether the chart is intraday now: it then goes to the day cycle 8, and a
    // K-line chart goes to the intraday cycle 1.
    EXPECT_EQ(SwappedCycle(true), 8);
    EXPECT_EQ(SwappedCycle(false), 1);
    const struct {
        const char* name;
        int rule;
        uint16_t cycle;
        bool hasMain, mainIntraday;
        uint16_t mainCycle, expected;
    } cases[] = {
        {"own cycle", kCycleRuleOwn, 9, true, false, 8, 9},
        {"opposite, week beside an intraday main chart stays", kCycleRuleOpposite, 9, true, true, 1, 9},
        {"opposite, week beside K-lines becomes intraday", kCycleRuleOpposite, 9, true, false, 8, 1},
        {"opposite, intraday beside an intraday main chart becomes day", kCycleRuleOpposite, 1, true, true, 1, 8},
        {"same", kCycleRuleSame, 1, true, false, 10, 10},
        {"no main chart keeps the cycle", kCycleRuleSame, 4, false, false, 10, 4},
    };
    // The opposite rule acts only when both charts are of the same sort. A week chart, cycle 9,
    // beside K-lines becomes 1, but beside an intraday chart it is already the opposite and stays
    // 9. Without a main chart the rule has nothing to refer to and the cycle is kept.
    for (const auto& c : cases)
        EXPECT_EQ(RuledCycle(c.rule, c.cycle, c.hasMain, c.mainIntraday, c.mainCycle), c.expected) << c.name;
}

TEST(SmallChartRules, ChoosingARuleTwiceReturnsToTheOwnCycle)
{
    int rule = kCycleRuleOwn;
    rule = FlipCycleRule(rule, kCycleRuleSame);
    EXPECT_EQ(rule, kCycleRuleSame);
    rule = FlipCycleRule(rule, kCycleRuleSame);
    EXPECT_EQ(rule, kCycleRuleOwn);
    // The rule is back at its own cycle here, so the inner call sets the same rule and the outer
    // one replaces it. Only choosing the rule already in force returns to the own cycle.
    rule = FlipCycleRule(FlipCycleRule(rule, kCycleRuleSame), kCycleRuleOpposite);
    EXPECT_EQ(rule, kCycleRuleOpposite) << "straight from the same rule to the opposite one";
}

TEST(SmallChartRules, CycleCommandsInDisplayOrder)
{
    // The ids follow the menu and not the cycle numbers: 23183 is cycle 11 while 23181 is 12. The
    // mapping cannot be an offset, so both directions are checked for each pair.
    const struct {
        unsigned id;
        uint16_t cycle;
    } cases[] = {{23171, 1}, {23172, 2}, {23178, 8}, {23179, 9}, {23181, 12}, {23182, 13},
                 {23183, 11}, {23184, 16}, {23185, 15}};
    for (const auto& c : cases) {
        EXPECT_EQ(CycleOfCommand(c.id), c.cycle) << c.id;
        EXPECT_EQ(CommandOfCycle(c.cycle), c.id) << c.cycle;
    }
    // Zero is the answer for an id outside the commands, just as a cycle without an item gives
    // command 0.
    EXPECT_EQ(CycleOfCommand(23170), 0);
    EXPECT_EQ(CycleOfCommand(23186), 0);
    EXPECT_EQ(CommandOfCycle(14), 0u) << "multi-second has no item";
    EXPECT_EQ(SmallChartCycleName(8), "日线");
    EXPECT_EQ(SmallChartCycleName(15), "多分钟线");
    EXPECT_EQ(SmallChartCycleName(17), "");
    // Groups count from zero while their marks count from one, so index 9 shows ⑩ and index 10 has
    // no mark.
    EXPECT_EQ(LinkGroupMark(0), "①");
    EXPECT_EQ(LinkGroupMark(9), "⑩");
    EXPECT_EQ(LinkGroupMark(10), "");
}

TEST(SmallChartRules, TheSecurityOfEachModeAndTheLinkGroupOnlyInModeZero)
{
    // Stand-ins: the rules only pass the pointers on.
    auto* window = reinterpret_cast<CSecurities*>(0x10);
    // The addresses all differ, so a pick from the wrong source shows up. They point to no real
    // object and must not be dereferenced.
    auto* index = reinterpret_cast<CSecurities*>(0x20);
    auto* group = reinterpret_cast<CSecurities*>(0x30);
    auto* chosen = reinterpret_cast<CSecurities*>(0x40);
    auto* previous = reinterpret_cast<CSecurities*>(0x50);
    const struct {
        const char* name;
        int mode;
        CSecurities *group, *window, *chosen, *expected;
        bool following;
    } cases[] = {
        {"mode 0", kSecurityOfMain, nullptr, window, nullptr, window, false},
        {"mode 0 follows link group 3", kSecurityOfMain, group, window, nullptr, group, true},
        {"mode 1 ignores the group", kSecurityIndexOfMain, group, window, nullptr, index, false},
        {"mode 1 without a window security keeps what it had", kSecurityIndexOfMain, nullptr, nullptr, nullptr,
         previous, false},
        {"mode 2 ignores the group", kSecurityChosen, group, window, chosen, chosen, false},
        {"mode 2 with nothing chosen falls back", kSecurityChosen, nullptr, window, nullptr, window, false},
    };
    for (const auto& c : cases) {
        SAttachedSecurityInput in;
        in.mode = c.mode;
        in.groupSecurity = c.group;
        in.windowSecurity = c.window;
        // An index can only come from a window security. With neither, mode 1 has nothing to
        // choose and falls back to the previous security.
        in.windowIndex = c.window ? index : nullptr;
        in.chosen = c.chosen;
        // The previous security is supplied in each case, which shows that mode 2 with nothing
        // chosen takes the window's security ahead of it.
        in.previous = previous;
        const SAttachedSecurity out = PickAttachedSecurity(in);
        EXPECT_EQ(out.security, c.expected) << c.name;
        EXPECT_EQ(out.followingGroup, c.following) << c.name;
    }
}

TEST(SmallChartRules, OneRequestPerSecurityAndCycle)
{
    auto* a = reinterpret_cast<const CSecurities*>(0x10);
    auto* b = reinterpret_cast<const CSecurities*>(0x20);
    CSmallChartRequests r;
    // A request goes out when the security or the cycle changes; asking again for the same pair
    // does not repeat it.
    EXPECT_TRUE(r.ShouldRequest(a, 1));
    EXPECT_FALSE(r.ShouldRequest(a, 1));
    EXPECT_TRUE(r.ShouldRequest(a, 8));
    EXPECT_TRUE(r.ShouldRequest(b, 8));
    EXPECT_FALSE(r.ShouldRequest(b, 8));
    // Null is refused although this pair has not been asked for before.
    EXPECT_FALSE(r.ShouldRequest(nullptr, 8));
    r.Forget();
    // The same pair was refused just above; after Forget it counts as new again.
    EXPECT_TRUE(r.ShouldRequest(b, 8));
}

} // namespace
