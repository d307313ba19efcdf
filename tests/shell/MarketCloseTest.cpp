/*
 * Runs the close of a trading day on store files in a temporary folder and checks what is left on
 * disk. The fixture feeds one day's quotes into a market; a test then fills in a request and
 * passes it to the close with a progress object that records calls and can cancel at a chosen
 * step. Results are read back through the stores, through stat or through a separate Python
 * reader. The tick setting must end as it began, whether the close finishes or is cancelled.
 */
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/util/SettingMirror.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/MarketDataFactory.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "securities/history/HisFileBarStore.h"
#include "shell/marketclose/MarketClose.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Midnight in China on the trading day; the other times are this value plus seconds.
const uint32_t kDay = marketgen::ChinaDay(2024, 3, 4);

// Records what the close reports. With a limit of n the first n steps return true and the next one
// returns false, which asks for a cancel; a negative limit lets the close run to its end.
class SProgress : public ICloseMarketProgress {
public:
    explicit SProgress(int cancelAfter = -1) : m_cancelAfter(cancelAfter) {}
    void Reset(const std::string& text, int range) override { texts.push_back(text + " " + std::to_string(range)); }
    bool Step() override
    {
        ++steps;
        return m_cancelAfter < 0 || steps <= m_cancelAfter;
    }
    void Hide() override {}
    std::vector<std::string> texts;
    int steps = 0;

private:
    int m_cancelAfter;
};

// Sets up the Shanghai market with three securities, of which the first two get ten quotes each.
// The clock stands at 15:30 on kDay, so the results do not depend on the day the tests run.
class MarketCloseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The mirror settings belong to the process, so values from an earlier test have to go
        // first.
        ClearMirrorSettings();
        RegisterHisFileBarStore();
        m_list.SetDataFolder(m_dir.Path() + "/Data/");
        m_list.SetDataManagerFactory(&m_factory);
        marketgen::AddDefaultMarkets(m_list, kDay);
        m_market = m_list.FindMarket("SH");
        m_market->SetClock([] { return int64_t(kDay + 15 * 3600 + 30 * 60); });
        ASSERT_TRUE(m_market->Init());
        std::vector<std::pair<CSecurities*, SRealData>> batch;
        for (int i = 0; i < 3; ++i)
            m_securities.push_back(m_market->CreateSecurity(std::to_string(600000 + i), "测试"));
        for (int k = 0; k < 10; ++k) {
            batch.clear();
            for (int i = 0; i < 2; ++i) // the third one does not trade
                batch.emplace_back(m_securities[size_t(i)], Quote(i, k));
            // The return value counts the quotes applied: both must be taken in each round.
            ASSERT_EQ(ApplyRealtimeQuotes(*m_market, batch), 2);
        }
        m_settings.SetInt(SET_KEEP_TICK_DAYS, 20);
        // Starts at 0 so that a test can see whether the close put its temporary change back.
        m_settings.SetInt(SET_SAVE_TICKS_ON_EXIT, 0);
    }
    static SRealData Quote(int security, int k)
    {
        SRealData q{};
        // k runs from 0 to 9, so the last quote of security 0 is 10 + 0.09 = 10.09 and that of
        // security 1 is 11.09.
        const float last = 10.0f + float(security) + float(k) * 0.01f;
        // One quote a minute from 09:31; the tenth falls at 09:40.
        q.SetTime(kDay + 9 * 3600 + 31 * 60 + uint32_t(60 * k));
        q.Set(REAL_PREVCLOSE, 10.0f);
        q.Set(REAL_OPEN, 10.0f + float(security));
        q.Set(REAL_HIGH, 11.0f + float(security));
        q.Set(REAL_LOW, 9.0f);
        q.Set(REAL_LAST, last);
        // Volume and amount are running totals for the day, so they have to grow with k.
        q.Set(REAL_VOLUME, 1000.0f * float(k + 1));
        q.Set(REAL_AMOUNT, 1000.0f * float(k + 1) * last);
        return q;
    }
    std::vector<std::string> TickFiles() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(m_market->GetHisTickFolder()))
            names.push_back(e.path().filename().string());
        // The directory iterator promises no order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string PythonRead(uint16_t kind) const
    {
        auto* store = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(kind));
        EXPECT_NE(store, nullptr);
        const std::string cmd = std::string("python3 ") + MORAINE_SOURCE_DIR +
                                "/tests/marketdata/his_file_reader.py '" + store->GetFilePath() + "'";
        std::string out;
        FILE* p = popen(cmd.c_str(), "r");
        char buf[4096];
        size_t got;
        // If popen fails the loop is not entered and the text stays empty, so the caller's
        // searches for a record fail.
        while (p && (got = fread(buf, 1, sizeof buf, p)) > 0)
            out.append(buf, got);
        if (p)
            pclose(p);
        return out;
    }

    // Members are destroyed in reverse order: the folder outlives the stores that have files in
    // it, and the factory outlives the list that keeps its pointer.
    TempDir m_dir;
    ScriptedMessageBoxes m_boxes;
    CMarketDataFactory m_factory;
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
    // Index i is the security with code 600000 + i; the fixture does not delete these pointers.
    std::vector<CSecurities*> m_securities;
    CSettingsManager m_settings;
};

} // namespace

TEST_F(MarketCloseTest, TheDaysBarsAreWrittenAndReadBackByAnotherReader)
{
    // scripts/install-deps installs python3: without it this reader check cannot run.
    ASSERT_EQ(std::system("python3 --version > /dev/null 2>&1"), 0) << "python3 is missing";
    SCloseMarketRequest request;
    request.saveDay = request.save1Min = true;
    // The empty entry and XX yield no work of their own and must not stop the close: the progress
    // texts below name only one market.
    request.markets = "SH,,XX";
    SProgress progress;
    EXPECT_EQ(CloseMarket(m_list, m_settings, request, progress), CloseMarketResult::done);
    // Minute bars are saved before day bars. The range of 3 counts securities, including the one
    // without trades.
    EXPECT_EQ(progress.texts, (std::vector<std::string>{"[上海证券交易所] 正在保存1分钟数据... 3", "[上海证券交易所] 正在保存日线数据... 3"}));
    const std::string day = PythonRead(DATAKIND_DAY);
    const std::string stamp = std::to_string(kDay + 8 * 3600);
    EXPECT_NE(day.find("600000 1 0 | " + stamp + ":10.09\n"), std::string::npos) << day;
    EXPECT_NE(day.find("600001 1 1 | " + stamp + ":11.09\n"), std::string::npos) << day;
    EXPECT_EQ(day.find("600002"), std::string::npos) << "no trade, no bars";
    const std::string minutes = PythonRead(DATAKIND_MIN1);
    EXPECT_NE(minutes.find("600000 "), std::string::npos) << minutes;
    // The last quote came at 09:40, so the bar with that stamp must close at 10.09.
    EXPECT_NE(minutes.find(std::to_string(kDay + 9 * 3600 + 40 * 60) + ":10.09"), std::string::npos) << minutes;
}

TEST_F(MarketCloseTest, TheDaysTickFileIsKeptAndExactlyTheRetainedOnesStay)
{
    const std::string folder = m_market->GetHisTickFolder();
    // 20 kept days reach 28 calendar days back: 2024-02-05.
    for (const char* name : {"20240204.tic", "20240205.tic", "20240301.tic", "notes.txt"})
        ASSERT_TRUE(WriteFileAtomically(folder + name, "old"));
    SCloseMarketRequest request;
    request.saveTicks = true;
    request.markets = "SH";
    SProgress progress;
    EXPECT_EQ(CloseMarket(m_list, m_settings, request, progress), CloseMarketResult::done);
    // 20240204 lies one day beyond the limit and goes, 20240205 lies on it and stays. The text
    // file is not a tick file, so the cleanup must leave it.
    EXPECT_EQ(TickFiles(), (std::vector<std::string>{"20240205.tic", "20240301.tic", "20240304.tic", "notes.txt"}));
    auto* real = dynamic_cast<CRealDataManagerEx*>(m_market->GetRealDataStore());
    ASSERT_NE(real, nullptr);
    struct stat source {}, copy {};
    ASSERT_EQ(stat(real->GetFilePath().c_str(), &source), 0);
    ASSERT_EQ(stat((folder + "20240304.tic").c_str(), &copy), 0);
    EXPECT_EQ(copy.st_size, source.st_size);
    // The copy takes one step for each 65536 bytes and one more for a remainder: 65536 bytes make
    // 1 step, 65537 make 2.
    EXPECT_EQ(progress.steps, int(source.st_size / 65536) + (source.st_size % 65536 ? 1 : 0));
    EXPECT_EQ(m_settings.GetInt(SET_SAVE_TICKS_ON_EXIT), 0) << "switched on for the close only";

    // The second close of the day finds a copy of the same length and keeps it.
    EXPECT_EQ(CloseMarket(m_list, m_settings, request, progress), CloseMarketResult::done);
    struct stat again {};
    ASSERT_EQ(stat((folder + "20240304.tic").c_str(), &again), 0);
    // The same inode shows that the second close did not put a new file in place of the copy.
    EXPECT_EQ(again.st_ino, copy.st_ino);
}

TEST_F(MarketCloseTest, ACancelStopsTheCloseAndPutsTheSettingBack)
{
    SCloseMarketRequest request;
    request.saveTicks = request.saveDay = request.saveExtData = true;
    request.markets = "SH";
    bool extData = false;
    request.calculateExtData = [&] { extData = true; };
    // Cancelled at the second security of the day bars, after the tick copy's steps.
    auto* real = dynamic_cast<CRealDataManagerEx*>(m_market->GetRealDataStore());
    ASSERT_NE(real, nullptr);
    struct stat source {};
    ASSERT_EQ(stat(real->GetFilePath().c_str(), &source), 0);
    // The division rounds up to the number of copy steps, and one more step is allowed for the
    // first security. With 100000 bytes that is 2 + 1 = 3, so step 4, at the second security,
    // cancels.
    SProgress progress(int((source.st_size + 65535) / 65536) + 1);
    EXPECT_EQ(CloseMarket(m_list, m_settings, request, progress), CloseMarketResult::cancelled);
    EXPECT_EQ(m_boxes.Texts(), std::vector<std::string>{"收盘作业已经取消！"});
    // A cancel during the bars must also keep the later calculation from running.
    EXPECT_FALSE(extData);
    EXPECT_EQ(m_settings.GetInt(SET_SAVE_TICKS_ON_EXIT), 0);
    auto* day = dynamic_cast<CHisDataManager*>(m_market->GetDataManager(DATAKIND_DAY));
    // There is room for more bars than the one expected, so surplus records would show in the
    // count.
    std::vector<SHisData> bars(4);
    // The security finished before the cancel keeps its bar; the close does not undo earlier work.
    EXPECT_EQ(day->ReadRecords("600000", bars.data(), 4, 0), 1);
    EXPECT_EQ(day->ReadRecords("600001", bars.data(), 4, 0), 0) << "nothing after the cancel";
}
