/*
 * Saves a client's server list and loads it again, with the passwords kept apart from the GBK
 * option file in a secret store that finds them by server name. A load ends as loaded, missing or
 * damaged, and the tests bring about each of the three. A save is also told which names the file
 * held before, so that the password of a removed server can go. Each test works in its own
 * temporary folder.
 */
#include "alerts/remote/RemoteAlertStore.h"

#include "alerts/remote/RemoteAlertClient.h"
#include "platform/core/File.h"
#include "platform/core/secrets/SecretStore.h"
#include "platform/text/Gbk.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"
#include "tests/support/net/EventLoop.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class RemoteAlertStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nettest::EnsureCoreApplication();
        // The option file and the secrets file both lie in this folder, so it has to be there
        // before the first save.
        std::filesystem::create_directories(dir.File("User"));
    }
    std::string Ini() const { return dir.File("User/RemoteAlert.ini"); }
    // Each call makes a new store over the same path, so a password read through a second one has
    // come from storage and not from the first one's memory.
    CSecretStore Secrets() const
    {
        return CSecretStore("moraine-remote-alert-test", dir.Path(), dir.File("User/remote-alert-secrets"), false);
    }
    TempDir dir;
};

TEST_F(RemoteAlertStoreTest, ServersAndPasswordsComeBack)
{
    CSecretStore secrets = Secrets();
    RemoteAlertClient saved;
    // The space and the equals sign check that a password is not split or trimmed like a line of
    // the option file.
    saved.AddServer("上海预警", "alerts.example.net", 7001, "张三", "pass word=1");
    // The highest port and an empty user and password are valid and must load as they were.
    saved.AddServer("local", "127.0.0.1", 65535, "", "");
    ASSERT_TRUE(SaveRemoteAlertServers(Ini(), &secrets, saved, ""));

    std::string text;
    ASSERT_TRUE(ReadWholeFile(Ini(), text));
    EXPECT_EQ(text.find("pass word"), std::string::npos); // no password in the option file
    EXPECT_NE(text.find(Utf8ToGbk("Name=上海预警")), std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(secrets.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    RemoteAlertClient loaded;
    CSecretStore again = Secrets();
    ASSERT_EQ(LoadRemoteAlertServers(Ini(), &again, loaded), RemoteAlertStoreLoad::loaded);
    ASSERT_EQ(loaded.ServerCount(), 2u);
    const RemoteAlertServerEntry& first = *loaded.ServerAt(0);
    EXPECT_EQ(first.m_strName, "上海预警");
    EXPECT_EQ(first.m_strHost, "alerts.example.net");
    EXPECT_EQ(first.m_nPort, 7001);
    EXPECT_EQ(first.m_strUser, "张三");
    EXPECT_EQ(first.m_strPassword, "pass word=1");
    EXPECT_EQ(first.m_nLoginStatus, -1);
    EXPECT_EQ(loaded.ServerAt(1)->m_nPort, 65535);
    EXPECT_EQ(loaded.ServerAt(1)->m_strPassword, "");

    // Removing the first takes its password out of the store; an empty list has no file.
    const std::string names = StoredRemoteAlertServerNames(Ini());
    ASSERT_TRUE(loaded.RemoveServer(0));
    // The names were read before this save rewrites the file. The list no longer knows the removed
    // server, so they are what still points to its password.
    ASSERT_TRUE(SaveRemoteAlertServers(Ini(), &again, loaded, names));
    std::string password;
    // Loading a name that has no secret succeeds with an empty text, so true does not mean that a
    // password was found.
    ASSERT_TRUE(again.Load("上海预警", password));
    EXPECT_EQ(password, "");
    ASSERT_TRUE(loaded.RemoveServer(0));
    ASSERT_TRUE(SaveRemoteAlertServers(Ini(), &again, loaded, StoredRemoteAlertServerNames(Ini())));
    EXPECT_NE(::access(Ini().c_str(), F_OK), 0);
    RemoteAlertClient none;
    EXPECT_EQ(LoadRemoteAlertServers(Ini(), &again, none), RemoteAlertStoreLoad::missing);
}

TEST_F(RemoteAlertStoreTest, SecretFileOthersMayReadIsNotTrusted)
{
    CSecretStore secrets = Secrets();
    ASSERT_TRUE(secrets.Save("a", "b"));
    ASSERT_EQ(::chmod(secrets.FilePath().c_str(), 0644), 0);
    std::string secret;
    EXPECT_FALSE(secrets.Load("a", secret));
    // Saving is refused too: it does not put the file's mode right by itself.
    EXPECT_FALSE(secrets.Save("a", "c"));
}

// Each text replaced below occurs once in here; with a second server on port 7001, the replacement
// would change just the first.
const std::string kGood = Utf8ToGbk("[RemoteAlert]\r\nCount=2\r\n[Server1]\r\nName=甲\r\nHost=127.0.0.1\r\nPort=7001\r\nUser=u\r\n"
                                    "[Server2]\r\nName=乙\r\nHost=10.0.0.2\r\nPort=7002\r\nUser=v\r\n");

std::vector<SDamageCase> IniDamages()
{
    std::vector<SDamageCase> cases;
    for (const SDamage& d : kTextDamages)
        if (d.kind != EDamage::nested)
            cases.push_back({d.what, d.kind, kGood});
    // The second server is left with a name and a host but no port, while the count still says 2.
    cases.push_back(CutAt(kGood, kGood.find("Port=7002")));
    const auto replaced = [](const std::string& from, const std::string& to) {
        std::string bad = kGood;
        // The text must occur in the good file, since replace throws out_of_range when find gives
        // npos.
        bad.replace(bad.find(from), from.size(), to);
        return bad;
    };
    // Made with a cut of the whole file: the damaged file is the good one given.
    const auto whole = [](const std::string& what, const std::string& bytes) {
        // The cut keeps the first half, so doubling the bytes leaves exactly the wanted text: 16
        // bytes become 32 and are cut to 16 again.
        return SDamageCase{what, EDamage::cut, bytes + bytes};
    };
    // A reader that stops at the first wrong character would take this for port 70.
    cases.push_back(whole("a port that is no number", replaced("Port=7001", "Port=70a1")));
    cases.push_back(whole("port 0", replaced("Port=7001", "Port=0")));
    // One past the highest port; stored in 16 bits it would wrap to 0.
    cases.push_back(whole("port 65536", replaced("Port=7001", "Port=65536")));
    cases.push_back(whole("no host", replaced("Host=127.0.0.1\r\n", "")));
    // Passwords are looked up by name, so two servers of one name would share a password.
    cases.push_back(whole("a name twice", replaced(Utf8ToGbk("Name=乙"), Utf8ToGbk("Name=甲"))));
    cases.push_back(whole("no section", "Name=x\r\nHost=y\r\n"));
    cases.push_back(whole("a count of one too many", replaced("Count=2", "Count=3")));
    // A missing user key is damage, whereas an empty user loads, as the local server above does.
    cases.push_back(whole("no user key", replaced("User=u\r\n", "")));
    return cases;
}

TEST_F(RemoteAlertStoreTest, DamagedFileIsSetAsideAndTheListStartsEmpty)
{
    for (const SDamageCase& d : IniDamages()) {
        SCOPED_TRACE(d.what);
        ASSERT_TRUE(MakeDamage(Ini(), d.kind, d.good, 0));
        CSecretStore secrets = Secrets();
        RemoteAlertClient client;
        EXPECT_EQ(LoadRemoteAlertServers(Ini(), &secrets, client), RemoteAlertStoreLoad::damaged);
        // Damage in the second server drops the first one as well; no partial list is handed over.
        EXPECT_EQ(client.ServerCount(), 0u);
        EXPECT_TRUE(IsSetAside(Ini(), d.kind, d.good, 0));
        std::error_code ec;
        // Removed so that the next case finds its own set-aside file and not this one. The error
        // code keeps a failed removal from throwing.
        std::filesystem::remove_all(Ini() + ".bad", ec);
    }
}

} // namespace
