// A commit that only appends writes no journal: nothing that was in the file
// is written over, so a kill in the middle of it cannot harm what was there.
// Shown by killing processes that append, at random moments, and reading
// the file afterwards.

#include "marketdata/HisBlockFile.h"
#include "tests/marketdata/HisDataFixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Starts body in a child process and kills it after a random pause.
void KillWhileRunning(std::mt19937& random, int maxPauseUs, const std::function<void()>& body)
{
    const pid_t child = ::fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    ::usleep(std::uniform_int_distribution<int>(0, maxPauseUs)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
}

} // namespace

TEST(HisBlockFileAppend, AKillDuringAnAppendOnlyCommitLeavesTheOldBytes)
{
    TempDir dir;
    const std::string path = dir.File("Day.Dat");
    std::string old(65536, '\0');
    for (size_t i = 0; i < old.size(); ++i)
        old[i] = char(i * 131 % 251);
    WriteBytes(path, old);
    std::mt19937 random(52);
    const std::vector<unsigned char> more(256 * 1024, 0xAB);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        KillWhileRunning(random, 30000, [&] {
            CHisBlockFile file;
            if (!file.Open(path))
                _exit(1);
            for (;;) {
                file.Begin();
                file.WriteAt(file.GetLength(), more.data(), more.size());
                file.End(); // the commit: past the end only, so no journal
            }
        });
        EXPECT_FALSE(std::filesystem::exists(path + ".jnl"));
        CHisBlockFile file;
        ASSERT_TRUE(file.Open(path));
        std::string front(old.size(), '\0');
        ASSERT_EQ(file.ReadAt(0, front.data(), front.size()), front.size());
        EXPECT_EQ(front, old);
        file.Close();
        ASSERT_EQ(::truncate(path.c_str(), off_t(old.size())), 0); // the next round starts small again
    }
}

class HisAppendKillTest : public HisDataFixture {};

// The store's own appends (new bars after the stored ones, their entry's
// count and new blocks with them) killed at random: the bars stored before
// are always read back whole, and no damage is found.
TEST_F(HisAppendKillTest, BarsStoredBeforeAKillAreReadBackWhole)
{
    auto bars = DayBars(6000);
    {
        auto m = OpenManager(1);
        ASSERT_EQ(m->WriteRecords(Security("600000"), bars.data(), 200, HISWRITE_REPLACE), 200);
    }
    std::mt19937 random(49);
    int stored = 200;
    for (int round = 0; round < 25 && stored < 5800; ++round) {
        SCOPED_TRACE(round);
        KillWhileRunning(random, 40000, [&] {
            auto m = OpenManager(1);
            for (int at = stored; at + 10 <= int(bars.size());)
                at += m->WriteRecords(Security("600000"), bars.data() + at, 10, HISWRITE_UPDATE);
        });
        auto m = OpenManager(1);
        std::vector<SHisData> back;
        const int n = m->ReadAllRecords("600000", back);
        ASSERT_GE(n, stored);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(back[i].time, bars[i].time) << i;
            ASSERT_EQ(back[i].close, bars[i].close) << i;
        }
        stored = n;
        EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{});
    }
}
