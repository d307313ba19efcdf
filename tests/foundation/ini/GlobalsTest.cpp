/*
 * Checks the time helpers, the folder set-up of the log writer, the slot that owns a global
 * object, and the state the globals have before anything fills them. Expected times are built with
 * FromChinaTime, so the results do not depend on the zone of the machine. The tests share no
 * fixture. The last one reads the real globals, so it holds only while no other test in the same
 * process has changed them.
 */
#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/SharedConstants.h"
#include "foundation/ini/TimeLimits.h"

#include "platform/core/ChinaTime.h"
#include "resources/StringTable.h"
#include "tests/support/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

TEST(TimeLimits, LimitsAndDayHelpers)
{
    EXPECT_EQ(GetMinTime(), 0);
    // The upper limit is below 2147483647, so it also fits a signed 32-bit time.
    EXPECT_EQ(GetMaxTime(), 2145888000);
    int64_t t = FromChinaTime(2012, 5, 5, 9, 22, 47);
    EXPECT_EQ(GetDateOnly(t), FromChinaTime(2012, 5, 5));
    EXPECT_EQ(GetDayEnd(t), FromChinaTime(2012, 5, 5, 23, 59, 59));
    // Just after China midnight is already the next day, whatever the machine's zone.
    int64_t afterMidnight = FromChinaTime(2012, 5, 6, 0, 30, 0);
    EXPECT_EQ(GetDateOnly(afterMidnight), FromChinaTime(2012, 5, 6));
    // The end of a day is its last second, not the next midnight: 24 * 3600 - 1 = 86399.
    EXPECT_EQ(GetTodayEnd() - GetTodayStart(), 86399);
    EXPECT_EQ(GetTodayAt(12, 0, 0), GetTodayStart() + 12 * 3600);
}

TEST(LogWriter, InitCreatesTheLogFolder)
{
    TempDir dir;
    CLogWriter log;
    log.Init(3, dir.Path() + "/Log", "QV", 4);
    EXPECT_EQ(log.GetFolder(), dir.Path() + "/Log/");
    EXPECT_EQ(log.GetPrefix(), "QV");
    EXPECT_EQ(log.GetLevel(), 3);
    EXPECT_EQ(log.GetFlag(), 4);
    struct stat st;
    ASSERT_EQ(::stat((dir.Path() + "/Log").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(dir.List(), std::vector<std::string>{"Log"}); // no log file written

    // A folder that cannot be made (a file is in the way) is forgotten.
    std::string blocked = dir.File("file");
    FILE* f = std::fopen(blocked.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    CLogWriter other;
    // The path runs through a plain file, so no folder can be made there.
    other.Init(3, blocked + "/Log", "QV", 4);
    EXPECT_EQ(other.GetFolder(), "");
}

// Counts destructions in an int outside the object, so the count can still be read after the
// object is gone.
struct Probe {
    explicit Probe(int* destroyed) : counter(destroyed) {}
    ~Probe() { ++*counter; }
    int* counter;
};

TEST(GlobalObject, SlotOwnsWhatItsSubsystemCreates)
{
    int destroyed = 0;
    {
        CGlobalObject<Probe> slot;
        EXPECT_FALSE(slot);
        slot.Create(&destroyed);
        EXPECT_TRUE(slot);
        slot.Create(&destroyed); // replacing frees the first
        EXPECT_EQ(destroyed, 1);
    }
    // One from the replacement and one from the slot leaving its scope.
    EXPECT_EQ(destroyed, 2);
}

TEST(Globals, StartEmptyWithTheirConstants)
{
    EXPECT_FALSE(g_screenPerformer);
    EXPECT_FALSE(g_layoutTree);
    EXPECT_FALSE(g_generalCalcParam.m_bModified);
    EXPECT_EQ(g_generalCalcParam.m_radar.m_nSwitches[0], 0);
    EXPECT_EQ(g_f10IniFile.GetKeyCount(), 0);
    EXPECT_EQ(g_strAboutLine, "");
    EXPECT_STREQ(g_strFormulaKindNames[0], "技术指标");
    EXPECT_STREQ(g_strFormulaKindNames[3], "五彩K线");
    EXPECT_STREQ(g_strSettingsFileName, "Settings.xml");
    EXPECT_EQ(LoadResString(1), "");
    EXPECT_EQ(LoadResString(63778), "默认委托");
}

} // namespace
