// report.dat on a filesystem without room, a real one: a small tmpfs mounted
// in a mount namespace of a child process. A mapping whose pages lie past
// what the disk holds kills the process at the first touch (SIGBUS), so the
// child's end is what these tests look at first: it ends by itself, with the
// messages the store gave.

#include "marketdata/MarketDataFactory.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);
constexpr int kSecurities = 1500;

struct SChildRun {
    bool mounted = false;
    bool exited = false; // ended by itself, not by a signal
    int status = -1;
    int signal = 0;
    std::vector<std::string> lines; // what the child reported, one item a line
};

// Runs body in a child process whose `folder` is a tmpfs of `bytes`; body
// reports through `out` (one item a line, no line breaks inside).
SChildRun RunOnSmallDisk(const std::string& folder, size_t bytes,
                         const std::function<void(std::vector<std::string>& out)>& body)
{
    SChildRun run;
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        std::vector<std::string> out;
        const std::string size = "size=" + std::to_string(bytes);
        const bool mounted = ::unshare(CLONE_NEWNS) == 0 &&
                             ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                             ::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) == 0;
        // Said at once: a child killed in the body has said this much.
        const char* first = mounted ? "mounted\n" : "no-mount\n";
        ssize_t said = ::write(pipeFds[1], first, std::strlen(first));
        (void)said;
        if (mounted)
            body(out);
        std::string text;
        for (const std::string& line : out)
            text += line + "\n";
        ssize_t ignored = ::write(pipeFds[1], text.data(), text.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, size_t(n));
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.exited = WIFEXITED(status);
    run.status = run.exited ? WEXITSTATUS(status) : -1;
    run.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        run.lines.push_back(line);
    run.mounted = !run.lines.empty() && run.lines[0] == "mounted";
    return run;
}

// A message, flattened to one line.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

bool AnyContains(const std::vector<std::string>& lines, const std::string& part)
{
    for (const std::string& line : lines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}

// The master list of a start over the folder, with the markets' files.
struct SStart {
    CMarketDataFactory factory;
    CSecuritiesList list;
    explicit SStart(const std::string& folder)
    {
        list.SetDataFolder(folder + "/Data/");
        list.SetDataManagerFactory(&factory);
        marketgen::AddDefaultMarkets(list, kDay);
    }
};

class RealDataDiskFullTest : public ::testing::Test {
protected:
    TempDir m_dir;
};

TEST_F(RealDataDiskFullTest, AFirstStartOnATinyDiskRefusesTheStoreWithTheMessage)
{
    const std::string folder = m_dir.Path();
    const SChildRun run = RunOnSmallDisk(folder, 4 << 20, [&](std::vector<std::string>& out) {
        ScriptedMessageBoxes boxes;
        SStart start(folder);
        CSecuritiesList& list = start.list;
        // Every market, as a start opens them: their files together pass the disk.
        for (int m = 0; m < list.GetMarketCount(); ++m) {
            CSecMarket* market = list.GetMarketAt(m);
            out.push_back(market->GetCode() + (market->Init() ? " opened" : " refused"));
        }
        for (const std::string& text : boxes.Texts())
            out.push_back("box " + OneLine(text));
    });
    if (!run.mounted)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(AnyContains(run.lines, "SH refused")) << ::testing::PrintToString(run.lines);
    EXPECT_TRUE(AnyContains(run.lines, "磁盘空间不足：" + folder + "/Data/SH")) << ::testing::PrintToString(run.lines);
}

// With room for the day's file but not for many tick blocks: the ticks that
// need room are refused and told once, while every security with an entry
// goes on taking its quotes, and the file holds them when opened again.
TEST_F(RealDataDiskFullTest, ANearlyFullDiskRefusesTicksButQuotesGoOn)
{
    const std::string folder = m_dir.Path();
    const SChildRun run = RunOnSmallDisk(folder, 112 << 20, [&](std::vector<std::string>& out) {
        ScriptedMessageBoxes boxes;
        {
            SStart start(folder);
            CSecMarket* market = start.list.FindMarket("SH");
            market->SetClock([] { return int64_t(kDay + 10 * 3600); });
            if (!market->Init()) {
                out.push_back("refused");
                return;
            }
            std::vector<std::pair<CSecurities*, SRealData>> batch;
            // More first tick blocks than the file's first 106 MB and the disk hold.
            for (int i = 0; i < kSecurities; ++i) {
                CSecurities* s = market->CreateSecurity(std::to_string(600000 + i), "证券");
                SRealData q{};
                marketgen::FillQuote(uint64_t(i), q, kDay + 10 * 3600, 10.0f);
                batch.push_back({s, q});
            }
            out.push_back("applied " + std::to_string(ApplyRealtimeQuotes(*market, batch)));
            for (auto& [s, q] : batch) {
                q.SetTime(q.GetTime() + 60);
                q.Set(REAL_VOLUME, q.Get(REAL_VOLUME) + 100);
            }
            out.push_back("applied " + std::to_string(ApplyRealtimeQuotes(*market, batch)));
            CSecurities* last = batch.back().first;
            out.push_back("last volume " + std::to_string(int(batch.back().second.Get(REAL_VOLUME))) + " " +
                          std::to_string(int(last->GetRealFieldAt(REAL_VOLUME))));
        }
        for (const std::string& text : boxes.Texts())
            out.push_back("running: " + OneLine(text));
        boxes.Clear();
        {
            // The file as the next start finds it.
            SStart start(folder);
            CSecMarket* market = start.list.FindMarket("SH");
            if (market->Init()) {
                CSecurities* s = market->CreateSecurity(std::to_string(600000 + kSecurities - 1), "证券");
                market->GetRealDataStore()->LoadAll();
                out.push_back("reopened volume " + std::to_string(int(s->GetRealFieldAt(REAL_VOLUME))));
            }
        }
        for (const std::string& text : boxes.Texts())
            out.push_back("reopened: " + OneLine(text));
    });
    if (!run.mounted)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    ASSERT_TRUE(run.exited) << "signal " << run.signal;
    EXPECT_EQ(run.status, 0);
    const std::string all = "applied " + std::to_string(kSecurities);
    const std::vector<std::string> expected = {all, all};
    std::vector<std::string> applied;
    std::string lastVolume, reopened;
    int noRoomWhileRunning = 0, noRoomAtReopen = 0;
    for (const std::string& line : run.lines) {
        if (line.rfind("applied", 0) == 0)
            applied.push_back(line);
        if (line.rfind("last volume", 0) == 0)
            lastVolume = line;
        if (line.rfind("reopened volume", 0) == 0)
            reopened = line;
        if (line.rfind("running: 磁盘空间不足：" + folder + "/Data/SH", 0) == 0)
            ++noRoomWhileRunning;
        // The next start finds the room ahead missing too, and says so once.
        if (line.rfind("reopened: 磁盘空间不足：" + folder + "/Data/SH", 0) == 0)
            ++noRoomAtReopen;
    }
    EXPECT_EQ(applied, expected) << ::testing::PrintToString(run.lines);
    ASSERT_FALSE(lastVolume.empty()) << ::testing::PrintToString(run.lines);
    const std::string volume = lastVolume.substr(lastVolume.rfind(' ') + 1);
    EXPECT_EQ(lastVolume, "last volume " + volume + " " + volume);
    EXPECT_EQ(reopened, "reopened volume " + volume);
    EXPECT_EQ(noRoomWhileRunning, 1) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(noRoomAtReopen, 1) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.lines.size(), 7u) << ::testing::PrintToString(run.lines);
}

} // namespace
