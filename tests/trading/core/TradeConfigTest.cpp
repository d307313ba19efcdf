// The trading configuration: broker.xml, basedatas.dat and the passwords in
// the secret store, with their edits, cascades and damage.

#include "foundation/crypto/StringCipher.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/PythonCheck.h"
#include "tests/support/TempDir.h"
#include "trading/TradeSecretStore.h"
#include "trading/TradeServerData.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

// A trading folder of its own, a secret store in memory and scripted boxes.
struct TradeConfigFixture : ::testing::Test {
    // Members are built in the order they are declared, and folder takes its value from
    // dir.Path(), so dir has to stay above folder.
    TempDir dir;
    std::string folder = dir.Path() + "/User/trade/";
    // Each CTradeServerData that Make returns is given this one store, so an instance built later
    // finds the passwords an earlier one saved. Tests also look into m_secrets directly.
    CTradeMemorySecretStore secrets;
    // Texts pile up over a test, so one that damages files in a loop calls Clear before each load
    // it wants to count.
    ScriptedMessageBoxes boxes;

    void SetUp() override { std::filesystem::create_directories(folder); }
    // A second call stands for a restart of the program: the new object shares nothing with the
    // first but the folder and the secret store.
    std::unique_ptr<CTradeServerData> Make()
    {
        return std::make_unique<CTradeServerData>(folder, &secrets);
    }
    // The body is written in the tests as UTF-8 and turned into GBK here, to agree with the gb2312
    // declaration. An ASSERT in a helper leaves the helper alone, not the test that called it.
    void WriteXml(const std::string& body)
    {
        ASSERT_TRUE(WriteFileAtomically(folder + "broker.xml",
                                        "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n" + Utf8ToGbk(body)));
    }
    // The bytes come back unconverted, so Chinese text in broker.xml has to be searched for in its
    // GBK form.
    std::string Bytes(const std::string& name)
    {
        std::string bytes;
        ReadWholeFile(folder + name, bytes);
        return bytes;
    }
};

namespace {

// Two brokers with a group each of the same name, a trading and a quote front.
void AddTwoBrokers(CTradeServerData& data)
{
    // A broker shows as name(ID), and a server group's full name adds a dash and the group: here
    // "模拟经纪(9999)-本机" and "另一家(8888)-本机". Accounts refer to their server group by that text.
    ASSERT_TRUE(data.Brokers().AddBroker("模拟经纪", "9999"));
    ASSERT_TRUE(data.Brokers().AddBroker("另一家", "8888"));
    for (int b = 0; b < 2; ++b) {
        CBroker* broker = data.Brokers().GetAt(b);
        ASSERT_TRUE(broker->AddServerGroup("本机"));
        ASSERT_TRUE(broker->GetAt(0)->AddServer("127.0.0.1", "41205", CTradeServer::kTrade));
        ASSERT_TRUE(broker->GetAt(0)->AddServer("127.0.0.1", "41213", CTradeServer::kQuote));
    }
}

// Puts the account straight into the list without checking that its user group or server group
// exists, which AnOrphanedAccountDisappears relies on. The pointer is handed to m_accounts and not
// deleted here.
CTradeUserAccount* AddAccount(CTradeUserManager& users, const std::string& group, const std::string& server,
                              const std::string& user, const std::string& password)
{
    auto* a = new CTradeUserAccount;
    a->m_strGroupKey = group;
    a->m_strServerGroup = server;
    a->SetUserId(user);
    a->SetPassword(password);
    users.m_accounts.Add(a);
    return a;
}

// The name set here is what an account's m_strGroupKey must equal to belong to the group.
void AddGroup(CTradeUserManager& users, const std::string& name, const std::string& password)
{
    auto* g = new CTradeUserAccountGroup;
    g->SetName(name);
    g->SetPassword(password);
    users.m_groups.Add(g);
}

} // namespace

TEST(TradeServer, FrontAddressForms)
{
    struct {
        const char* address;
        const char* port;
        const char* front;
    } const cases[] = {
        {"tcp://10.1.1.1", "41205", "tcp://10.1.1.1:41205"},
        {"10.1.1.1", "41205", "tcp://10.1.1.1:41205"},
        {"ssl://front.example", "443", "ssl://front.example:443"},
    };
    for (const auto& c : cases) {
        CTradeServer s;
        s.m_strAddress = c.address;
        s.m_strPort = c.port;
        EXPECT_EQ(s.GetFrontAddress(), c.front) << c.address;
    }
}

TEST_F(TradeConfigFixture, BrokerXmlDropsIncompleteEntries)
{
    WriteXml("<BrokerServers V=\"1\" C=\"1\"><BrokerGroup>"
             "<Broker Name=\"甲\" ID=\"1\"><ServerGroup Name=\"一部\">"
             "<TradeServers><TradeServer Address=\"10.0.0.1\" Port=\"1\"/><TradeServer Address=\"10.0.0.2\"/>"
             "</TradeServers><QuoteServers><QuoteServer Address=\"10.0.0.3\" Port=\"3\"/></QuoteServers>"
             "<TradeServers><TradeServer Address=\"10.0.0.4\" Port=\"4\"/></TradeServers>"
             "</ServerGroup><ServerGroup><TradeServers/></ServerGroup></Broker>"
             "<Broker Name=\"乙\" ID=\"\"><ServerGroup Name=\"二部\"/></Broker>"
             "</BrokerGroup><BrokerGroup><Broker Name=\"丙\" ID=\"3\"/></BrokerGroup></BrokerServers>");
    auto data = Make();
    data->Load();
    ASSERT_EQ(data->Brokers().GetCount(), 2); // 乙 has no ID: dropped with its group
    EXPECT_EQ(data->Brokers().GetAt(0)->GetDisplayName(), "甲(1)");
    EXPECT_EQ(data->Brokers().GetAt(1)->GetDisplayName(), "丙(3)");
    ASSERT_EQ(data->Brokers().GetAt(0)->GetCount(), 1); // the nameless group is dropped
    const CTradeServerGroup* g = data->Brokers().GetAt(0)->GetAt(0);
    ASSERT_EQ(g->Servers(CTradeServer::kTrade).size(), 2u); // the one without Port is dropped
    EXPECT_EQ(g->Servers(CTradeServer::kTrade)[0]->m_strAddress, "10.0.0.1");
    EXPECT_EQ(g->Servers(CTradeServer::kTrade)[1]->m_strAddress, "10.0.0.4");
    ASSERT_EQ(g->Servers(CTradeServer::kQuote).size(), 1u);
    // The pointers are compared, so the lookup by full name must return the group held in the list
    // and not a copy.
    EXPECT_EQ(data->FindServerGroup("甲(1)-一部"), g);
    // Incomplete entries are dropped silently; a box is shown for a file that cannot be read, as
    // DamagedBrokerXmlIsSetAsideAndTheListStartsEmpty expects.
    EXPECT_TRUE(boxes.Texts().empty());
}

TEST_F(TradeConfigFixture, BrokerXmlRoundTripKeepsOtherElementsAndIsWellFormedGbk)
{
    WriteXml("<BrokerServers><Other keep=\"1\"/><BrokerGroup><Broker Name=\"旧\" ID=\"0\"/></BrokerGroup>"
             "</BrokerServers>");
    auto data = Make();
    data->Load();
    // Clears the broker read from the file, so that the two added next are the whole list and sit
    // at indexes 0 and 1.
    data->RemoveAllBrokers();
    AddTwoBrokers(*data);
    ASSERT_TRUE(data->SaveXml());
    const std::string bytes = Bytes("broker.xml");
    EXPECT_NE(bytes.find(Utf8ToGbk("模拟经纪")), std::string::npos); // GBK on disk
    // An element the trading code has no use for must survive a save, even when the whole broker
    // list beside it was replaced.
    EXPECT_NE(bytes.find("<Other keep=\"1\"/>"), std::string::npos);
    EXPECT_EQ(bytes.find("旧"), std::string::npos);
    // A parser other than the program's own judges the file, so a mistake shared by writer and
    // reader would still show. The test needs xmllint on the PATH; the quotes keep the folder one
    // shell argument.
    const std::string command = "xmllint --noout '" + folder + "broker.xml' 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);

    auto again = Make();
    again->LoadXml();
    ASSERT_EQ(again->Brokers().GetCount(), 2);
    const CTradeServerGroup* g = again->FindServerGroup("另一家(8888)-本机");
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Servers(CTradeServer::kTrade)[0]->GetFrontAddress(), "tcp://127.0.0.1:41205");
    EXPECT_EQ(g->Servers(CTradeServer::kQuote)[0]->m_strPort, "41213");
    ASSERT_TRUE(again->SaveXml());
    EXPECT_EQ(Bytes("broker.xml"), bytes); // written again the same, byte for byte
}

TEST_F(TradeConfigFixture, DuplicatesAreToldAndRefused)
{
    CTradeServerData data(folder, &secrets);
    AddTwoBrokers(data);
    CBroker* b = data.Brokers().GetAt(0);
    // Four calls are refused but three texts are expected below: the empty broker name is turned
    // down without a box.
    EXPECT_FALSE(data.Brokers().AddBroker("模拟经纪", "9999"));
    EXPECT_FALSE(data.Brokers().AddBroker("", "1"));
    EXPECT_FALSE(b->AddServerGroup("本机"));
    EXPECT_FALSE(b->GetAt(0)->AddServer("127.0.0.1", "41205", CTradeServer::kTrade));
    // The same address and port are accepted for the other kind, because a server has to be unique
    // within its kind and not within the whole group.
    EXPECT_TRUE(b->GetAt(0)->AddServer("127.0.0.1", "41205", CTradeServer::kQuote));
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"该经纪公司已经存在", "该服务器组已经存在", "该服务器已存在"}));
}

// The four accounts cover each pairing of two user groups with two server groups, so a cascade
// that takes too much or too little leaves a different set of user ids.
TEST_F(TradeConfigFixture, DeletionsTakeExactlyTheirAccounts)
{
    CTradeServerData data(folder, &secrets);
    AddTwoBrokers(data);
    CTradeUserManager& users = data.Users();
    AddGroup(users, "组一", "g1");
    AddGroup(users, "组二", "g2");
    AddAccount(users, "组一", "模拟经纪(9999)-本机", "1001", "p1");
    AddAccount(users, "组一", "另一家(8888)-本机", "1002", "p2");
    AddAccount(users, "组二", "模拟经纪(9999)-本机", "1003", "p3");
    AddAccount(users, "组二", "另一家(8888)-本机", "1004", "p4");

    // A server group takes the accounts naming its full name; the same-named group of the other broker keeps its own.
    CBroker* first = data.Brokers().GetAt(0);
    // The user manager is passed along because accounts live there and point to the group by name.
    // 1001 and 1003 go, leaving 1002 at index 0 and 1004 at index 1.
    ASSERT_TRUE(first->RemoveServerGroup(first->GetAt(0), users));
    ASSERT_EQ(users.m_accounts.GetCount(), 2);
    EXPECT_EQ(users.m_accounts.GetAccount(0)->GetUserId(), "1002");
    EXPECT_EQ(users.m_accounts.GetAccount(1)->GetUserId(), "1004");

    // A user group takes its accounts.
    EXPECT_FALSE(users.RemoveUserGroup("无此组"));
    // Of the two accounts left, 1004 belongs to 组二 and goes with it; 1002 stays for the broker
    // step.
    ASSERT_TRUE(users.RemoveUserGroup("组二"));
    ASSERT_EQ(users.m_accounts.GetCount(), 1);
    EXPECT_EQ(users.m_accounts.GetAccount(0)->GetUserId(), "1002");

    // A broker takes its groups and so their accounts.
    EXPECT_FALSE(data.Brokers().RemoveBroker(5, users));
    // Index 1 is still 另一家, since removing a server group left the broker itself in place. Its
    // group takes account 1002 along.
    ASSERT_TRUE(data.Brokers().RemoveBroker(1, users));
    EXPECT_EQ(users.m_accounts.GetCount(), 0);
    // 组一 stays although it has no accounts any more: the cascade runs from brokers to accounts and
    // does not touch user groups.
    EXPECT_EQ(users.m_groups.GetCount(), 1);
}

TEST_F(TradeConfigFixture, RenamesKeepAccountsAndTheGroupPassword)
{
    CTradeServerData data(folder, &secrets);
    AddTwoBrokers(data);
    CTradeUserManager& users = data.Users();
    AddGroup(users, "组一", "g1");
    AddAccount(users, "组一", "模拟经纪(9999)-本机", "1001", "p1");
    AddAccount(users, "组一", "另一家(8888)-本机", "1002", "p2");

    // Accounts hold the full name as text, so a rename must rewrite it in each account concerned:
    // "模拟经纪(9999)-本机" becomes "新经纪(7777)-本机". Without that they would name a group that no longer
    // exists and be dropped at the next load.
    data.Brokers().GetAt(0)->Rename("新经纪", "7777", users);
    EXPECT_EQ(users.m_accounts.GetAccount(0)->m_strServerGroup, "新经纪(7777)-本机");
    EXPECT_EQ(users.m_accounts.GetAccount(1)->m_strServerGroup, "另一家(8888)-本机");

    ASSERT_TRUE(users.RenameUserGroup("组一", "组甲"));
    EXPECT_EQ(users.AccountsOfGroup("组甲").size(), 2u);
    // The old password still passes under the new name and a wrong one still fails, so the rename
    // neither loses the password nor leaves the group open to any.
    EXPECT_TRUE(users.m_groups.FindGroup("组甲")->CheckPassword("g1"));
    EXPECT_FALSE(users.m_groups.FindGroup("组甲")->CheckPassword("g2"));
    EXPECT_EQ(users.m_groups.FindGroup("组一"), nullptr);
}

TEST_F(TradeConfigFixture, SavedFilesHoldNoPasswordAndReadBack)
{
    {
        // The inner scope destroys the first object before anything is read back, so what the
        // later one knows can come from the files and the secret store alone.
        auto data = Make();
        data->Load();
        AddTwoBrokers(*data);
        CTradeUserManager& users = data->Users();
        AddGroup(users, "组一", "group-secret");
        AddAccount(users, "组一", "模拟经纪(9999)-本机", "1001", "account-secret");
        // Both flags are needed for the login password to be kept;
        // LoginOptionsKeepNothingWithoutSaveAccount shows the result with the first one off.
        users.m_loginOption.m_bSaveAccount = 1;
        users.m_loginOption.m_bSavePassword = 1;
        // The user id goes in before the password, because SetPassword on a login option without a
        // user id keeps nothing and clears the save flag.
        users.m_loginOption.SetUserId("1001");
        users.m_loginOption.SetPassword("login-secret");
        users.m_loginOption.m_strLastServerGroup = "模拟经纪(9999)-本机";
        // The helpers above edit the lists directly, so the change is flagged here before Save.
        data->SetModified();
        data->Save();
    }
    const std::string bytes = Bytes("basedatas.dat");
    for (const char* secret : {"group-secret", "account-secret", "login-secret"})
        EXPECT_EQ(bytes.find(secret), std::string::npos) << secret;
    struct stat st {};
    ASSERT_EQ(::stat((folder + "basedatas.dat").c_str(), &st), 0);
    // The mask removes the file type bits from st_mode; 0600 then means read and write for the
    // owner and nothing for others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The key is made of the server group's full name and the user id; the user group is not part
    // of it. A missing key makes at() throw, which fails the test.
    EXPECT_EQ(secrets.m_secrets.at(CTradeUserManager::AccountSecretKey("模拟经纪(9999)-本机", "1001")),
              "account-secret");

    // The layout, read by Python's struct.
    const std::string expected =
        R"({"manager": {"subversion": 1, "version": 1, "kind": 537, "state": 1, "count": 0},)"
        R"( "login": {"version": 1, "subversion": 1, "flags": [0, 1, 1, 0, 0], "user": "1001", "password": "",)"
        R"( "last": "模拟经纪(9999)-本机"},)"
        R"( "groupsHeader": {"subversion": 1, "version": 1, "kind": 500, "state": 1, "count": 1},)"
        R"( "groups": [{"name": "组一", "passwordForm": "pbkdf2-sha256"}],)"
        R"( "accountsHeader": {"subversion": 1, "version": 1, "kind": 500, "state": 1, "count": 1},)"
        R"( "accounts": [{"group": "组一", "server": "模拟经纪(9999)-本机", "user": "1001", "password": ""}],)"
        R"( "rest": 0})";
    // Account and login passwords are empty in the file because they must be given back in clear
    // and so live in the secret store. A group password is only ever compared, so a pbkdf2-sha256
    // form of it can stay in the file.
    const pycheck::Result check = pycheck::Run(
        std::string(MORAINE_SOURCE_DIR) + "/tests/trading/core/check_basedatas.py", folder + "basedatas.dat", expected);
    EXPECT_EQ(check.exitCode, 0) << check.output;

    auto again = Make();
    EXPECT_TRUE(again->Load());
    CTradeUserManager& users = again->Users();
    ASSERT_EQ(users.m_accounts.GetCount(), 1);
    EXPECT_EQ(users.m_accounts.GetAccount(0)->GetPassword(), "account-secret");
    EXPECT_EQ(users.m_loginOption.GetPassword(), "login-secret");
    EXPECT_TRUE(users.m_groups.GetGroup(0)->CheckPassword("group-secret"));
    // Unchanged, it is written back byte for byte.
    ASSERT_TRUE(users.SaveFile(folder + "again.dat"));
    EXPECT_EQ(Bytes("again.dat"), bytes);
}

TEST_F(TradeConfigFixture, LoginOptionsKeepNothingWithoutSaveAccount)
{
    auto data = Make();
    AddTwoBrokers(*data);
    CTradeLoginOption& o = data->Users().m_loginOption;
    o.m_bSaveAccount = 0;
    o.m_bSavePassword = 1;
    o.SetUserId("20001");
    o.SetPassword("pw-20001");
    data->SetModified();
    data->Save();
    // The password "pw-20001" contains the user id, so this one search rules out both.
    EXPECT_EQ(Bytes("basedatas.dat").find("20001"), std::string::npos);
    EXPECT_TRUE(secrets.m_secrets.empty());

    CTradeLoginOption empty;
    empty.SetPassword("x"); // no user id: no password, and "保存密码" cleared
    EXPECT_EQ(empty.GetPassword(), "");
    EXPECT_EQ(empty.m_bSavePassword, 0u);
}

TEST_F(TradeConfigFixture, AnOrphanedAccountDisappears)
{
    {
        auto data = Make();
        AddTwoBrokers(*data);
        AddGroup(data->Users(), "组一", "g");
        // 1001 is complete, 1002 names a server group no broker has, and 1003 names a user group
        // that does not exist. One broken link of either sort is enough for an account to be
        // dropped.
        AddAccount(data->Users(), "组一", "模拟经纪(9999)-本机", "1001", "p1");
        AddAccount(data->Users(), "组一", "已撤销(1)-本机", "1002", "p2");
        AddAccount(data->Users(), "无此组", "模拟经纪(9999)-本机", "1003", "p3");
        data->SetModified();
        data->Save();
    }
    auto data = Make();
    data->Load();
    ASSERT_EQ(data->Users().m_accounts.GetCount(), 1);
    EXPECT_EQ(data->Users().m_accounts.GetAccount(0)->GetUserId(), "1001");
    // Saves the list again after the load has pruned it, so the orphans must be gone from the file
    // as well and not just from memory.
    data->SetModified();
    data->Save();
    EXPECT_EQ(Bytes("basedatas.dat").find("1002"), std::string::npos);
    EXPECT_EQ(Bytes("basedatas.dat").find("1003"), std::string::npos);
}

namespace {

// The archive text form: a length byte (below 255 here), then GBK bytes.
std::string ArText(const std::string& utf8)
{
    // The length counts GBK bytes and not characters: "老组" is written as the byte 4 followed by
    // four bytes, an empty text as a single zero byte.
    const std::string gbk = Utf8ToGbk(utf8);
    return std::string(1, char(gbk.size())) + gbk;
}

// Low byte first: 537 is 0x0219 and becomes 19 02. The braces build the string from two chars, so
// a zero byte is kept and does not end it.
std::string U16(uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; }
std::string U32(uint32_t v) { return U16(uint16_t(v & 0xFFFF)) + U16(uint16_t(v >> 16)); }
// Always 16 bytes: four 16-bit values, then two 32-bit ones. The count is the last field and so
// starts 12 bytes in.
std::string Header(uint16_t kind, uint32_t count) { return U16(1) + U16(1) + U16(kind) + U16(1) + U32(0) + U32(count); }

// The text is turned into GBK before it is encrypted. For a password the key is the encrypted user
// id or group name, not the plain one.
std::string Cipher(const std::string& plain, const std::string& key = {})
{
    std::string out;
    CStringCipher::Encrypt(Utf8ToGbk(plain), out, key);
    return out;
}

} // namespace

TEST_F(TradeConfigFixture, AWindowsFileIsImportedOnceAndLeavesNoSecretBehind)
{
    // broker.xml has to be there first: the account below names a server group of it and would be
    // dropped as an orphan without it.
    auto setup = Make();
    AddTwoBrokers(*setup);
    ASSERT_TRUE(setup->SaveXml());

    // These cipher texts are used twice, as fields of the file and as keys of the passwords beside
    // them. The account also repeats the group's cipher text, which is how it points to its group.
    const std::string user = Cipher("1001"), group = Cipher("老组");
    const std::string loginUser = Cipher("1001");
    const std::string file =
        Header(537, 0) + U16(1) + U16(1) + U32(0) + U32(1) + U32(1) + U32(0) + U32(0) + ArText(loginUser) +
        ArText(Cipher("登录密码", loginUser)) + ArText("模拟经纪(9999)-本机") + Header(500, 1) + U16(1) + U16(1) +
        ArText(group) + ArText(Cipher("组密码", group)) + Header(500, 1) + U16(1) + U16(1) + ArText(group) +
        ArText("模拟经纪(9999)-本机") + ArText(user) + ArText(Cipher("帐户密码", user));
    ASSERT_TRUE(WriteFileAtomically(folder + "basedatas.dat", file));

    auto data = Make();
    ASSERT_TRUE(data->Load());
    CTradeUserManager& users = data->Users();
    EXPECT_TRUE(users.ImportedWindowsSecrets());
    ASSERT_EQ(users.m_accounts.GetCount(), 1);
    EXPECT_EQ(users.m_accounts.GetAccount(0)->GetUserId(), "1001");
    // The key is now the plain name, although the file held its cipher text, so account and group
    // still match after the import.
    EXPECT_EQ(users.m_accounts.GetAccount(0)->m_strGroupKey, "老组");
    EXPECT_EQ(users.m_accounts.GetAccount(0)->GetPassword(), "帐户密码");
    EXPECT_EQ(users.m_loginOption.GetPassword(), "登录密码");
    ASSERT_EQ(users.m_groups.GetCount(), 1);
    EXPECT_TRUE(users.m_groups.GetGroup(0)->CheckPassword("组密码"));
    EXPECT_TRUE(data->IsModified()); // the next save writes the new form

    data->Save();
    const std::string written = Bytes("basedatas.dat");
    // The search covers the plain passwords, the encrypted user id and group name, and the
    // cipher's marker, so that neither clear nor encrypted leftovers pass.
    for (const std::string& s : {Utf8ToGbk("帐户密码"), Utf8ToGbk("登录密码"), Utf8ToGbk("组密码"), user, group,
                                 std::string(CStringCipher::kMarker)})
        EXPECT_EQ(written.find(s), std::string::npos) << s;
    EXPECT_EQ(secrets.m_secrets.at(CTradeUserManager::AccountSecretKey("模拟经纪(9999)-本机", "1001")), "帐户密码");
    // Account and login have the same user id 1001 but different passwords, so their keys must
    // differ or one would overwrite the other.
    EXPECT_EQ(secrets.m_secrets.at(CTradeUserManager::LoginSecretKey("1001")), "登录密码");

    auto again = Make();
    ASSERT_TRUE(again->Load());
    // The file is in the new form after the save, so a second load takes the passwords from the
    // secret store and does not import again.
    EXPECT_FALSE(again->Users().ImportedWindowsSecrets());
    EXPECT_EQ(again->Users().m_accounts.GetAccount(0)->GetPassword(), "帐户密码");
}

TEST_F(TradeConfigFixture, DamagedBaseDatasIsSetAsideAndTheStoreStartsEmpty)
{
    {
        auto data = Make();
        AddTwoBrokers(*data);
        AddGroup(data->Users(), "组一", "g");
        AddAccount(data->Users(), "组一", "模拟经纪(9999)-本机", "1001", "p1");
        data->SetModified();
        data->Save();
    }
    const std::string good = Bytes("basedatas.dat");
    const std::string path = folder + "basedatas.dat";
    // The group list's count: after the 16-byte head and the login options (20 bytes of flags, 3 empty texts, 4 of versions).
    const size_t countOffset = 16 + 4 + 20 + 3 + 12;
    for (const SDamageCase& d : DamageCasesOf(good)) {
        SCOPED_TRACE(d.what);
        std::error_code ec;
        // Takes away what the previous case set aside, so IsSetAside judges this case's file. With
        // an error_code the call does not throw.
        std::filesystem::remove_all(path + ".bad", ec);
        // countOffset comes to 55: 16 + 4 + 20 + 3 = 43 bytes before the group list's header, then
        // 12 bytes of that header. A change to the login options' layout or texts moves it.
        ASSERT_TRUE(MakeDamage(path, d.kind, d.good, countOffset));
        boxes.Clear();
        auto data = Make();
        EXPECT_FALSE(data->Load());
        EXPECT_EQ(boxes.Shown().size(), 1u);
        EXPECT_TRUE(IsSetAside(path, d.kind, d.good, countOffset));
        EXPECT_EQ(data->Users().m_accounts.GetCount(), 0);
        EXPECT_EQ(data->Users().m_groups.GetCount(), 0);
        EXPECT_EQ(data->Brokers().GetCount(), 2); // broker.xml is another store
    }
}

TEST_F(TradeConfigFixture, DamagedBrokerXmlIsSetAsideAndTheListStartsEmpty)
{
    const std::string path = folder + "broker.xml";
    // Plain ASCII is the same in GBK, so this text needs no conversion. It holds one broker, so
    // the count of 0 below shows that nothing of the file was used.
    const std::string good = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<BrokerServers><BrokerGroup>"
                             "<Broker Name=\"a\" ID=\"1\"/></BrokerGroup></BrokerServers>";
    for (const SDamage& d : kTextDamages) {
        SCOPED_TRACE(d.what);
        std::error_code ec;
        std::filesystem::remove_all(path + ".bad", ec);
        ASSERT_TRUE(MakeDamage(path, d.kind, good, 0));
        boxes.Clear();
        auto data = Make();
        data->Load();
        EXPECT_EQ(data->Brokers().GetCount(), 0);
        EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"读取交易服务器配置文件文件失败"}));
        EXPECT_TRUE(IsSetAside(path, d.kind, good, 0));
    }
}

TEST(TradeSecretStore, FileFormRoundTripsPrivately)
{
    TempDir dir;
    const std::string folder = dir.Path() + "/";
    CTradeSecretStore store(dir.Path(), folder, false);
    // The literals are split after \x1f because a hex escape takes in all hex digits that follow,
    // and "\x1f1001" would be one oversized character. The space and line break in the value test
    // that the file form can carry them.
    const std::map<std::string, std::string> secrets = {{"account\x1f" "甲-乙\x1f" "1001", "密码 with\nnewline"},
                                                        {"login\x1f" "1001", "x"}};
    ASSERT_TRUE(store.Save(secrets));
    struct stat st {};
    ASSERT_EQ(::stat(store.FilePath().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::map<std::string, std::string> read;
    ASSERT_TRUE(store.Load(read));
    EXPECT_EQ(read, secrets);
    // Saving no secrets removes the file and does not leave an empty one.
    ASSERT_TRUE(store.Save({}));
    EXPECT_FALSE(PathEntryExists(store.FilePath()));
    std::map<std::string, std::string> none;
    EXPECT_FALSE(CTradeSecretStore::Decode("zz 00\n", none));
}

TEST_F(TradeConfigFixture, ASecretStoreThatRefusesLeavesTheFileAsItWas)
{
    // Loading works and yields nothing, while each save fails, so the import succeeds and the
    // trouble starts when the passwords have to be handed over.
    struct RefusingStore : ITradeSecretStore {
        bool Load(std::map<std::string, std::string>& secrets) override
        {
            secrets.clear();
            return true;
        }
        bool Save(const std::map<std::string, std::string>&) override { return false; }
    } refusing;
    auto setup = Make();
    AddTwoBrokers(*setup);
    ASSERT_TRUE(setup->SaveXml());
    const std::string user = Cipher("1001");
    const std::string group = Cipher("老组");
    // The 20 zero bytes are the five login flags, all off, and the three empty texts leave no
    // login to import. That makes the group and account passwords the ones at stake.
    const std::string file = Header(537, 0) + U16(1) + U16(1) + std::string(20, '\0') + ArText("") + ArText("") +
                             ArText("") + Header(500, 1) + U16(1) + U16(1) + ArText(group) +
                             ArText(Cipher("组密码", group)) + Header(500, 1) + U16(1) + U16(1) + ArText(group) +
                             ArText("模拟经纪(9999)-本机") + ArText(user) + ArText(Cipher("帐户密码", user));
    ASSERT_TRUE(WriteFileAtomically(folder + "basedatas.dat", file));
    CTradeServerData data(folder, &refusing);
    ASSERT_TRUE(data.Load());
    ASSERT_EQ(data.Users().m_accounts.GetCount(), 1);
    // The new form of the file has no account password, so it may replace the old one only after
    // the store has taken the passwords; otherwise the account's would be lost.
    data.Save();
    EXPECT_EQ(Bytes("basedatas.dat"), file); // the Windows file still holds the password
}
