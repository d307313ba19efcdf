// The driver's settings in Server.ini, the server-list forms and where the
// proxy password is kept.

#include "feedlink/core/DriverSettings.h"
#include "feedlink/core/ProxyPasswordStore.h"
#include "feedlink/core/ServerList.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"
#include "tests/support/net/EventLoop.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace {

// Checks how a server-list page replaces a list or leaves it alone, how Server.ini is loaded with
// defaults for bad values, and how the proxy password moves from that file into a store of its
// own. The ini tests work in a temporary folder and write the text first, then load it through
// IniFile into DriverSettings, with a ProxyPasswordStore supplying the password. Saving is checked
// by reading the files back with new objects, so that nothing left in memory can pass for a stored
// value.
TEST(ServerListTest, PagesGiveTheirEntriesOrLeaveTheListAsItWas)
{
    struct Case {
        const char* body;
        ServerListPage result;
        size_t count;
    };
    // In the third page the first entry is whole and the second lacks its port, which abandons the
    // page as a whole; the good entry is not taken alone. A page with nothing but empty entries
    // counts as failed, so it cannot empty the list.
    const Case cases[] = {
        {"Servers=甲,10.0.0.1,83|乙,host.example,7709|", ServerListPage::replaced, 2},
        {"x Servers=甲,10.0.0.1,83", ServerListPage::failed, 0}, // cut at the first '='
        {"Servers=甲,10.0.0.1,83|乙,host.example", ServerListPage::abandoned, 0},
        {"Servers=||", ServerListPage::failed, 0},
        {"nothing here", ServerListPage::failed, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // One old entry is there beforehand, so a list left alone can be told from one that was
        // emptied.
        std::vector<ServerEntry> servers = {{"old", "1.1.1.1", 1}};
        EXPECT_EQ(ParseServerListPage(c.body, servers), c.result);
        if (c.result == ServerListPage::replaced) {
            ASSERT_EQ(servers.size(), c.count);
            EXPECT_EQ(servers[1].name, "乙");
            EXPECT_EQ(servers[1].address, "host.example");
            EXPECT_EQ(servers[1].port, 7709u);
        } else {
            EXPECT_EQ(servers.size(), 1u);
        }
    }
    EXPECT_EQ(SplitText("a,,b", ",", false), (std::vector<std::string>{"a", "", "b"}));
    // With true as the last argument, a text without the separator gives no pieces, not itself as
    // the only one.
    EXPECT_TRUE(SplitText("abc", ",", true).empty());
}

class ServerIniTest : public ::testing::Test {
protected:
    // The User folder has to exist before a test saves a password, as the password file lies in
    // it.
    void SetUp() override { std::filesystem::create_directories(dir.File("User")); }
    std::string Ini() const { return ServerIniPath(dir.Path()); }
    // Returns void because gtest allows its fatal assertions only in functions that do.
    void Write(const std::string& text) { ASSERT_TRUE(WriteFileAtomically(Ini(), text)); }
    TempDir dir;
};

TEST_F(ServerIniTest, ValuesOutsideTheirRangeReadAsTheirDefaults)
{
    Write("[SERVERSET]\r\nHeart=0\r\n[PROXY]\r\nType=7\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(Ini(), true));
    DriverSettings s;
    ProxyPasswordStore store(dir.Path(), false);
    LoadServerIni(ini, s, &store);
    // Heart=0 reads as 200 and Type=7 as 0. The login word and the server list are absent from the
    // file, which gives "guest" and the six built-in servers.
    EXPECT_EQ(s.proxy.disconnectSeconds, 200u);
    EXPECT_EQ(s.proxy.type, 0u);
    EXPECT_EQ(s.loginWord, "guest");
    EXPECT_EQ(s.StartServers().size(), 6u);
    EXPECT_EQ(s.StartServers()[0].name, "上海电信全推主站1(股票)");
}

TEST_F(ServerIniTest, MissingUserFolderGivesNoFileAndAFolderIsRefused)
{
    IniFile ini;
    EXPECT_FALSE(ini.SetPath(dir.File("none/Server.ini"), true));
    EXPECT_FALSE(ini.SetPath(dir.File("User"), true));
    EXPECT_FALSE(ini.HasFile());
    EXPECT_TRUE(ini.SetPath(Ini(), true));
    // Nothing in this test wrote the file, so SetPath must have made it.
    EXPECT_TRUE(std::filesystem::exists(Ini()));
}

TEST_F(ServerIniTest, PlainPasswordIsReadOnceThenKeptOnlyInTheUsersFile)
{
    Write("[USER]\r\nLoginWord=test\r\n[SERVERLIST]\r\nServer1=本机,127.0.0.1,7000\r\nServer2=bad\r\n"
          "[PROXY]\r\nType=3\r\nAddress=127.0.0.1\r\nPort=1080\r\nUserName=u\r\nPassWord=plain\r\nVerify=1\r\n");
    IniFile ini;
    ASSERT_TRUE(ini.SetPath(Ini(), true));
    DriverSettings s;
    ProxyPasswordStore store(dir.Path(), false);
    LoadServerIni(ini, s, &store);
    EXPECT_EQ(s.proxy.password, "plain");
    EXPECT_EQ(s.loginWord, "test");
    // "bad" has no address or port and is left out, while the good entry before it stays.
    ASSERT_EQ(s.servers.size(), 1u);
    EXPECT_EQ(s.servers[0].port, 7000u);

    // Changed before saving, so a later load that gives this text cannot have taken it from the
    // old ini line.
    s.proxy.password = "新密码";
    ASSERT_TRUE(SaveServerIni(ini, s, &store));
    std::string text;
    ASSERT_TRUE(ReadWholeFile(Ini(), text));
    EXPECT_EQ(text.find("plain"), std::string::npos) << text;
    EXPECT_NE(text.find("Type=3"), std::string::npos) << text;
    struct stat st {};
    ASSERT_EQ(stat(store.FilePath().c_str(), &st), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    DriverSettings again;
    ProxyPasswordStore reread(dir.Path(), false);
    LoadServerIni(ini, again, &reread);
    EXPECT_EQ(again.proxy.password, "新密码");
    EXPECT_EQ(again.proxy.port, 1080u);
    EXPECT_EQ(again.proxy.verifyUser, 1u);
    EXPECT_NE(reread.WhereText().find("User/proxy-password"), std::string::npos);

    // A file others could have written is not taken for the user's own.
    ASSERT_EQ(chmod(store.FilePath().c_str(), 0644), 0);
    // Starts non-empty to show that a refused load also clears the caller's string.
    std::string password = "x";
    // Mode 0644 only adds reading for others, and that is already enough for the refusal.
    EXPECT_FALSE(reread.Load(password));
    EXPECT_EQ(password, "");
}

TEST_F(ServerIniTest, WithoutASecretServiceThePasswordGoesToTheFile)
{
    nettest::EnsureCoreApplication();
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // Copied at once, because the setenv below may invalidate the pointer getenv returned.
    const std::string saved = bus ? bus : "";
    // Points the session bus at a socket that does not exist, which leaves the store only its
    // file.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + dir.File("no-bus")).c_str(), 1);
    ProxyPasswordStore store(dir.Path());
    EXPECT_TRUE(store.Save("secret"));
    EXPECT_EQ(store.Where(), ProxyPasswordStore::Place::file);
    std::string password;
    ProxyPasswordStore reread(dir.Path());
    EXPECT_TRUE(reread.Load(password));
    EXPECT_EQ(password, "secret");
    // A variable that was unset must be unset again; an empty value would not be the same for
    // later tests in this process.
    if (bus)
        setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

} // namespace
