/*
 * Checks how typed texts such as "M45" or "10DAY" are parsed into a cycle, a setting id and a
 * length, and how applying them stores the length and switches the chart. A text that does not
 * parse must leave both settings and chart untouched.
 */
#include "shell/keyboard/TypedCycleForm.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "shell/keyboard/KeyboardSources.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedCycleForm, FormsAndTheirCycles)
{
    // Cycle 0 means that no form was recognised. Setting 0 means that the cycle has no length to
    // store: "5MIN" is cycle 4 by itself, while 45 minutes has no cycle of its own and becomes 15
    // with length 45. The twenty-digit case must be rejected, not wrapped into a valid length.
    struct Case {
        const char* text;
        int cycle, setting, length;
    } cases[] = {
        {"M45", 15, SET_MULTI_MINUTE_LENGTH, 45},
        {"45MIN", 15, SET_MULTI_MINUTE_LENGTH, 45},
        {"5MIN", 4, 0, 0},
        {"M1", 3, 0, 0},
        {"M15", 5, 0, 0},
        {"30MIN", 6, 0, 0},
        {"M60", 7, 0, 0},
        {"M1000", 15, SET_MULTI_MINUTE_LENGTH, 1000},
        {"M1001", 0, 0, 0},
        {"10DAY", 16, SET_MULTI_DAY_LENGTH, 10},
        {"D10", 16, SET_MULTI_DAY_LENGTH, 10},
        {"1500DAY", 16, SET_MULTI_DAY_LENGTH, 1500},
        {"D0", 0, 0, 0},
        {"2000DAY", 0, 0, 0},
        // A day form that is out of range does not fall back to minutes.
        {"D0MIN", 0, 0, 0},
        {"DAY5", 0, 0, 0}, // "DAY" at position 0, then no digits after 'D'
        {"M", 0, 0, 0},
        {"MIN", 0, 0, 0},
        {"60", 0, 0, 0},
        {"99999999999999999999DAY", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const STypedCycle f = ParseTypedCycle(c.text);
        EXPECT_EQ(f.cycle, c.cycle) << c.text;
        EXPECT_EQ(f.settingId, c.setting) << c.text;
        EXPECT_EQ(f.length, c.length) << c.text;
    }
}

class FakeChartOwner : public IKeyboardChartOwner {
public:
    bool HasChartLogicView() const override { return true; }
    const IKeyboardItemSource* GetLayoutItems() const override { return nullptr; }
    void SetCycle(int c) override { cycle = c; }
    // -1 is no cycle, so it shows that SetCycle was not called.
    int cycle = -1;
};

TEST(TypedCycleForm, ApplyingWritesTheLengthThenSwitchesTheCycle)
{
    CSettingsManager settings;
    FakeChartOwner chart;
    EXPECT_TRUE(ApplyTypedCycle("M45", &settings, chart));
    EXPECT_EQ(settings.GetInt(SET_MULTI_MINUTE_LENGTH), 45);
    EXPECT_EQ(chart.cycle, 15);
    EXPECT_TRUE(ApplyTypedCycle("D10", &settings, chart));
    EXPECT_EQ(settings.GetInt(SET_MULTI_DAY_LENGTH), 10);
    EXPECT_EQ(chart.cycle, 16);
    // Resetting the cycle makes a stray SetCycle visible; the stored length must stay at the 10
    // written by "D10".
    chart.cycle = -1;
    EXPECT_FALSE(ApplyTypedCycle("2000DAY", &settings, chart));
    EXPECT_EQ(settings.GetInt(SET_MULTI_DAY_LENGTH), 10);
    EXPECT_EQ(chart.cycle, -1);
}

} // namespace
