// The online upgrade against a loopback HTTPS server with a test certificate
// authority and test keys: what the list keeps, the packages checked and
// staged, the staging put in place, and every fault leaving the program
// folder as it was and said; the list's parse and versions compared as numbers.

#include "acquisition/DownLoadInternetFile.h"
#include "acquisition/StagedUpgrade.h"
#include "acquisition/UpgradeList.h"
#include "tests/acquisition/upgrade/UpgradeFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace upgradetest;

// Works on plain strings, without server or fixture. The parser fills a list and answers whether
// the text was well formed; the comparison answers exactly -1, 0 or 1, since the results are
// checked for equality and not just for their sign.
TEST(UpgradeList, EntriesEndAtAMalformedOneAndVersionsCompareAsNumbers)
{
    // One list is reused for every call below, so the last check also shows that the three entries
    // of the first call do not linger after a text without a Files= line.
    std::vector<UpgradeJob> jobs;
    ASSERT_TRUE(ParseUpgradeEntries("x\nFiles=a.zip,1.2,ab,https://h/a.zip,1|b.exe,3,cd,https://h/b.exe,0||\nFiles=c,1,ef,u,0\n",
                                    jobs));
    // The line "x" is passed over, the first Files= line gives a.zip and b.exe, its trailing bars
    // add nothing, and the second Files= line adds c: entries of several lines are gathered in
    // order.
    ASSERT_EQ(jobs.size(), 3u);
    EXPECT_EQ(jobs[0].packageName, "a.zip");
    EXPECT_EQ(jobs[0].version, "1.2");
    EXPECT_EQ(jobs[0].sha256, "ab");
    EXPECT_EQ(jobs[0].url, "https://h/a.zip");
    EXPECT_EQ(jobs[0].mandatory, 1u);
    EXPECT_EQ(jobs[1].mandatory, 0u);
    EXPECT_FALSE(ParseUpgradeEntries("Files=a.zip,1.2,ab,https://h/a.zip\n", jobs)) << "four fields end the parse";
    EXPECT_FALSE(ParseUpgradeEntries("Files=\n", jobs)) << "a Files= line without entries";
    // Having no Files= line at all is well formed and means no entries, unlike a Files= line that
    // is there but empty.
    EXPECT_TRUE(ParseUpgradeEntries("nothing here\n", jobs));
    EXPECT_TRUE(jobs.empty());

    // Parts are compared as numbers from the left: 1.10 is above 1.9 because 10 > 9, though as
    // text it would sort below. A part that is absent counts as 0, so 1.2 equals 1.2.0, and an
    // empty part ranks below a number, so 1..2 falls below 1.2 at the second part.
    struct Case {
        const char* a;
        const char* b;
        int order;
    } cases[] = {{"1.10", "1.9", 1}, {"1.9", "1.10", -1}, {"2.0.120601", "2.0.120505", 1}, {"1.2", "1.2.0", 0},
                 {"1.2.1", "1.2", 1},  {"x", "1.0", -1},   {"1..2", "1.2", -1},               {"", "", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersionText(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

// Gives each test its own temporary folder, server, settings and scripted user. A test publishes a
// list, adjusts m_settings and m_user, calls Make, runs the check and then reads what the user was
// asked and told and what lies in the folders.
class AutoUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        guitest::EnsureQApplication();
        // Made once the application (and the thread's event loop) is there.
        m_serverObject = std::make_unique<UpgradeServer>(m_dir.File("server"));
        // A fatal failure here keeps the test body from running, so no test goes on against a
        // server that is not there.
        ASSERT_TRUE(Server().Ok()) << "the test server (openssl, TLS) did not start";
        fs::create_directories(m_dir.File("program"));
        fs::create_directories(m_dir.File("Upgrade"));
        fs::create_directories(m_dir.File("temp"));
        // This single file is the baseline: tests compare the whole listing of the program folder
        // with it to show that nothing was touched.
        WriteAll(m_dir.File("program/terminal"), "old program");
        m_settings.baseUrl = Server().BaseUrl();
        m_settings.publicKeyHex = Server().PublicKeyHex();
        m_settings.caFile = Server().CaFile();
        m_settings.upgradeFolder = m_dir.File("Upgrade") + "/";
        m_settings.programFolder = m_dir.File("program") + "/";
        m_settings.tempFolder = m_dir.File("temp") + "/";
    }
    UpgradeServer& Server() { return *m_serverObject; }
    // Settings are handed over at this call, so a test changes m_settings before Make, or passes
    // them on afterwards with SetSettings. The hooks report to m_user, which is reset before Make
    // where a test runs several cases.
    std::unique_ptr<CAutoUpgrade> Make() { return std::make_unique<CAutoUpgrade>(m_settings, m_user.Hooks()); }
    // Runs a check to its end: staged and asked to restart, or ended otherwise.
    bool RunCheck(CAutoUpgrade& upgrade, bool byUser = true)
    {
        // A check refused at the start returns false at once. True means only that a check ran to
        // an end, which may be a failure; the caller reads LastOutcome to learn which.
        if (!upgrade.StartCheck(byUser))
            return false;
        // Not running is not enough after a successful staging: the restart question may still be
        // to come, and a test reading m_user.asked too early would miss it. Other outcomes have no
        // such question and end the wait as they are.
        return guitest::WaitUntil([&] { return !upgrade.IsRunning() && !upgrade.LastOutcome().empty() &&
                                               (upgrade.LastOutcome() != "新版本已经下载完成" || AskedToUpgrade()); },
                                  15000);
    }
    bool AskedToUpgrade() const
    {
        // Looks at the latest question only, as the download question may come before it.
        return !m_user.asked.empty() && m_user.asked.back() == "新版本已经下载完成，是否现在升级？";
    }
    std::string Entry(const std::string& name, const std::string& version, const std::string& sha,
                      const std::string& url, int mandatory = 0) const
    {
        // Joins the five fields in the order the parser reads them, without escaping, so no value
        // may hold a comma or a bar.
        return name + "," + version + "," + sha + "," + url + "," + std::to_string(mandatory);
    }

    // Declared first and so destroyed last: the server, whose files lie in this folder, is gone
    // before the folder is.
    TempDir m_dir;
    // Held by pointer because the fixture's members are built before SetUp, when the application
    // need not exist yet.
    std::unique_ptr<UpgradeServer> m_serverObject;
    SUpgradeSettings m_settings;
    SUser m_user;
};

TEST_F(AutoUpgradeTest, NewerPackagesAreDownloadedCheckedAndStagedThenPutInPlaceAtTheNextStart)
{
    // Package answers the SHA-256 that the list entry must carry.
    const std::string mainSha = Server().Package("mainexe.zip", {{"terminal", "new program"}, {"doc/readme.txt", "说明"}});
    const std::string dataSha = Server().Package("data.zip", {{"System/extra.dat", "extra"}});
    const std::string exeSha = Server().Serve("tool.exe", "an outside program");
    const std::string feedSha = Server().Package("feedlink.zip", {{"libfeedlink.so", "driver"}});
    // Two entries name mainexe.zip. The first, 200120505, equals the running version sent in the
    // User-Agent and is not newer; the second, 200120601, is, and is the one shown in the question
    // as V2.0.120601. The entries are spread over two Files= lines to show that both are read.
    Server().PublishList("[upgrade]\nFiles=" + Entry("mainexe.zip", "200120505", mainSha, Server().PackageUrl("mainexe.zip")) +
                         "|" + Entry("mainexe.zip", "200120601", mainSha, Server().PackageUrl("mainexe.zip")) + "|" +
                         Entry("feedlink.zip", "9.9.9", feedSha, Server().PackageUrl("feedlink.zip")) + "\n" +
                         "Files=" + Entry("data.zip", "1", dataSha, Server().PackageUrl("data.zip")) + "|" +
                         Entry("tool.exe", "1", exeSha, Server().PackageUrl("tool.exe")) + "\n");
    m_user.downloadWithoutAsking = false;
    // Answers are used in the order of the questions. Declining the restart leaves the staging in
    // place for the test to apply itself further down.
    m_user.answers = {IDYES, IDNO}; // download now; upgrade later
    m_user.driverSeen = 0;          // no driver opened yet: its package is left out
    auto upgrade = Make();
    upgrade->SetAskBeforeDownload(true);
    ASSERT_TRUE(RunCheck(*upgrade)) << upgrade->LastOutcome();
    ASSERT_EQ(m_user.asked.size(), 2u);
    EXPECT_EQ(m_user.asked[0], "新版本[ V2.0.120601 ]已经发布，是否现在开始下载");
    EXPECT_TRUE(AskedToUpgrade());
    EXPECT_TRUE(m_user.told.empty()) << m_user.told.front();
    EXPECT_EQ(upgrade->MainUpdate(), 1u);
    EXPECT_EQ(upgrade->DriverUpdate(), 0u);
    EXPECT_FALSE(m_user.offGuiThread) << "every question on the GUI thread";
    EXPECT_NE(Server().LastRequest().find("User-Agent: I=2,SV=200120505"), std::string::npos) << Server().LastRequest();

    // Staged, and nothing of the program touched yet; the .exe is downloaded, not unpacked.
    EXPECT_EQ(Listing(m_dir.File("program")), (std::map<std::string, std::string>{{"terminal", "old program"}}));
    EXPECT_EQ(Listing(m_dir.File("Upgrade/staged")),
              (std::map<std::string, std::string>{
                  {"terminal", "new program"}, {"doc/readme.txt", "说明"}, {"System/extra.dat", "extra"}}));
    EXPECT_TRUE(Listing(m_dir.File("temp")).empty()) << "the downloads are removed";

    // The next start puts them in place, the old program kept for one start.
    EXPECT_EQ(ApplyStagedUpgrade(m_settings.upgradeFolder, m_settings.programFolder), 3);
    EXPECT_EQ(ReadAll(m_dir.File("program/terminal")), "new program");
    EXPECT_EQ(ReadAll(m_dir.File("program/terminal.old")), "old program");
    EXPECT_EQ(ReadAll(m_dir.File("program/System/extra.dat")), "extra");
    // The mark is removed once the three staged files are in place, which is why the next call
    // finds nothing to do and answers 0.
    EXPECT_FALSE(fs::exists(m_dir.File("Upgrade/ready")));
    EXPECT_EQ(ApplyStagedUpgrade(m_settings.upgradeFolder, m_settings.programFolder), 0);
    EXPECT_FALSE(fs::exists(m_dir.File("program/terminal.old"))) << "gone at the start after";
}

TEST_F(AutoUpgradeTest, ADriverPackageIsKeptOnlyWhenNewerThanTheDriverSeen)
{
    // The driver seen is one packed number, the version in the list dotted text: 200000009 stands
    // for 2.0.9, so 2.0.10 is newer, while against 200000010 it is equal and left out. With 0, no
    // driver seen, even 9.0.0 is left out.
    struct Case {
        uint32_t seen;
        const char* version;
        bool kept;
    } cases[] = {{0, "9.0.0", false}, {200000009, "2.0.10", true}, {200000010, "2.0.9", false}, {200000010, "2.0.10", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const std::string sha = Server().Package("feedlink.zip", {{"libfeedlink.so", "driver"}});
        Server().PublishList("Files=" + Entry("feedlink.zip", c.version, sha, Server().PackageUrl("feedlink.zip")) + "\n");
        // Starts each case with an empty record; a restart question left from the case before
        // would end RunCheck's wait too early.
        m_user = SUser{};
        m_user.driverSeen = c.seen;
        m_user.answers = {IDNO};
        auto upgrade = Make();
        ASSERT_TRUE(RunCheck(*upgrade));
        EXPECT_EQ(upgrade->DriverUpdate(), c.kept ? 1u : 0u);
        EXPECT_EQ(upgrade->LastOutcome(), c.kept ? "新版本已经下载完成" : "当前已是最新版本");
    }
}

TEST_F(AutoUpgradeTest, EachFaultLeavesTheProgramFolderAsItWasAndIsTold)
{
    // The second package mixes an entry that climbs out of the staging folder with a harmless one,
    // so the test also shows that the harmless file does not get the package accepted.
    const std::string good = Server().Package("mainexe.zip", {{"terminal", "new program"}});
    const std::string evil = Server().Package("evil.zip", {{"../x", "outside"}, {"ok.txt", "fine"}});
    const std::string mainList = "Files=" + Entry("mainexe.zip", "200120601", good, Server().PackageUrl("mainexe.zip")) + "\n";
    // Each case breaks one thing and leaves the rest valid, so that its own message is the one
    // told. The wrong SHA-256 has 64 hex digits, for instance: it passes as a checksum and fails
    // only against the downloaded package.
    struct Case {
        const char* name;
        std::string baseUrl;
        std::string list;
        bool spoilt;
        const char* told;
    } cases[] = {
        {"an http server", "http://127.0.0.1:1", mainList, false, "升级服务器必须使用HTTPS地址，未进行升级"},
        {"a bad signature", Server().BaseUrl(), mainList, true, "升级列表的签名无效，未进行升级"},
        {"a wrong SHA-256", Server().BaseUrl(),
         "Files=" + Entry("mainexe.zip", "200120601", std::string(64, 'a'), Server().PackageUrl("mainexe.zip")) + "\n",
         false, "升级包[mainexe.zip]校验失败，未进行升级"},
        {"an entry ../x", Server().BaseUrl(), "Files=" + Entry("evil.zip", "1", evil, Server().PackageUrl("evil.zip")) + "\n",
         false, "升级包[evil.zip]含有不安全或损坏的文件，未进行升级"},
        {"an http package", Server().BaseUrl(),
         "Files=" + Entry("mainexe.zip", "200120601", good, "http://127.0.0.1:1/mainexe.zip") + "\n", false,
         "升级包[mainexe.zip]的地址或校验值无效，未进行升级"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_user = SUser{};
        Server().PublishList(c.list, c.spoilt);
        m_settings.baseUrl = c.baseUrl;
        auto upgrade = Make();
        // Not asserted, because some faults are refused at once and others show only during the
        // check. The check is not asked for by the user, yet the fault must be told.
        const bool started = upgrade->StartCheck(false);
        ASSERT_TRUE(guitest::WaitUntil([&] { return !upgrade->IsRunning(); }, 15000));
        EXPECT_EQ(m_user.told, std::vector<std::string>{c.told}) << (started ? "started" : "refused at once");
        EXPECT_EQ(Listing(m_dir.File("program")), (std::map<std::string, std::string>{{"terminal", "old program"}}));
        EXPECT_FALSE(fs::exists(m_dir.File("Upgrade/ready")));
        EXPECT_EQ(ApplyStagedUpgrade(m_settings.upgradeFolder, m_settings.programFolder), 0);
        // From Upgrade/staged, the entry ../x would land at Upgrade/x.
        EXPECT_FALSE(fs::exists(m_dir.File("outside")) || fs::exists(m_dir.File("Upgrade/x")));
    }
}

TEST_F(AutoUpgradeTest, WithoutAVerifiedSourceOrAWritableProgramNoCheckStarts)
{
    // The first two cases differ only in the key, the third has a valid key again so that the
    // check gets as far as the program folder. A folder that does not exist plays the one that
    // cannot be written.
    struct Case {
        const char* name;
        std::string key;
        std::string programFolder;
        const char* told;
    } cases[] = {
        {"no key", "", m_settings.programFolder, "未设置可验证的升级来源，无法自动升级"},
        {"a key that is no key", "xyz", m_settings.programFolder, "未设置可验证的升级来源，无法自动升级"},
        {"a packaged install", Server().PublicKeyHex(), m_dir.File("not-there") + "/", "请用系统的软件包管理器升级"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_user = SUser{};
        m_settings.publicKeyHex = c.key;
        m_settings.programFolder = c.programFolder;
        auto upgrade = Make();
        EXPECT_FALSE(upgrade->StartCheck(true));
        EXPECT_FALSE(upgrade->IsRunning());
        EXPECT_EQ(m_user.told, std::vector<std::string>{c.told});
        // The server outlives the loop, so 0 here covers the cases before as well: the refusal
        // comes before any request.
        EXPECT_EQ(Server().Requests(), 0);
    }
}

TEST_F(AutoUpgradeTest, WithoutAServerOnlyTheUserWhoAskedIsTold)
{
    // With no address set, the outcome is recorded either way, but a message is shown only for a
    // check the user asked for.
    m_settings.baseUrl.clear();
    for (const bool byUser : {true, false}) {
        SCOPED_TRACE(byUser ? "asked by the user" : "the daily check");
        m_user = SUser{};
        auto upgrade = Make();
        EXPECT_FALSE(upgrade->StartCheck(byUser));
        EXPECT_FALSE(upgrade->IsRunning());
        EXPECT_EQ(upgrade->LastOutcome(), "未设置升级服务器，无法自动升级");
        EXPECT_EQ(m_user.told.size(), byUser ? 1u : 0u);
        EXPECT_EQ(Server().Requests(), 0);
    }
}

TEST_F(AutoUpgradeTest, ASecondCheckWhileOneRunsDoesNothingAndAFinishedOneLetsTheNextRun)
{
    // The listed version equals the running one, so the check ends after the list. The made-up
    // checksum and the package x are not fetched, which is why one request per check is counted
    // below.
    Server().PublishList("Files=" + Entry("mainexe.zip", "200120505", std::string(64, 'b'), Server().PackageUrl("x")) + "\n");
    auto upgrade = Make();
    ASSERT_TRUE(upgrade->StartCheck(true));
    EXPECT_FALSE(upgrade->StartCheck(true)) << "one runs";
    ASSERT_TRUE(guitest::WaitUntil([&] { return !upgrade->IsRunning(); }, 15000));
    EXPECT_EQ(Server().Requests(), 1);
    EXPECT_EQ(m_user.told, std::vector<std::string>{"当前已是最新版本"});
    // Nothing newer: the next 23263 checks again.
    ASSERT_TRUE(RunCheck(*upgrade));
    EXPECT_EQ(Server().Requests(), 2);
    // A list the server does not have.
    m_settings.baseUrl = Server().BaseUrl() + "/elsewhere";
    // The object already exists, so the changed address reaches it only through this call.
    upgrade->SetSettings(m_settings);
    ASSERT_TRUE(RunCheck(*upgrade));
    EXPECT_EQ(upgrade->LastOutcome(), "无法取得升级列表，请稍后再试");
}

TEST_F(AutoUpgradeTest, TheDriversTooOldQuestionComesOnceASecondLater)
{
    // An empty Files= line makes the list malformed, which ends the check after its single request
    // with nothing to download.
    Server().PublishList("Files=\n");
    m_user.answers = {IDYES};
    auto upgrade = Make();
    upgrade->ScheduleCheckQuestion();
    upgrade->ScheduleCheckQuestion();
    // Before the question comes, the upgrade is not running either, so the request count is needed
    // to tell a finished check from one not yet started.
    ASSERT_TRUE(guitest::WaitUntil([&] { return Server().Requests() == 1 && !upgrade->IsRunning(); }, 15000));
    EXPECT_EQ(m_user.asked, std::vector<std::string>{"是否现在检测升级？"});
    EXPECT_EQ(upgrade->LastOutcome(), "升级列表格式错误，未进行升级");
    EXPECT_FALSE(m_user.offGuiThread);
}

TEST_F(AutoUpgradeTest, DownloadsTakeOnlyHttpsWithTheTrustedAuthorityAndStatus200)
{
    Server().Serve("a.bin", "0123456789");
    struct Case {
        std::string url;
        std::string caFile;
        uint32_t result;
    } cases[] = {
        {Server().PackageUrl("a.bin"), Server().CaFile(), CDownLoadInternetFile::kDone},
        {Server().PackageUrl("missing"), Server().CaFile(), CDownLoadInternetFile::kFailed}, // 404
        {"http://127.0.0.1:1/a.bin", Server().CaFile(), CDownLoadInternetFile::kFailed},
        {"", Server().CaFile(), CDownLoadInternetFile::kFailed},
        {Server().PackageUrl("a.bin"), "", CDownLoadInternetFile::kFailed}, // the system's authorities know no test CA
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.caFile);
        CDownLoadInternetFile download(c.caFile);
        const std::string file = m_dir.File("temp/download");
        // 99 serves as "no answer yet" and must differ from the results the download can report;
        // the callback overwrites it while WaitUntil waits.
        uint32_t result = 99;
        download.Download(c.url, file, {}, [&](uint32_t r) { result = r; });
        ASSERT_TRUE(guitest::WaitUntil([&] { return result != 99; }, 15000));
        EXPECT_EQ(result, c.result);
        // The file is read only after success; the cases share one path, so a file found after a
        // failure could be left from an earlier case.
        if (c.result == CDownLoadInternetFile::kDone)
            EXPECT_EQ(ReadAll(file), "0123456789");
    }
}

} // namespace
