// The trading client of the real program on a data folder of the paper
// broker: the saved account logs in through the trading process object, the
// broker's notice shows in "客户通知", the instruments are the quote server's
// securities, and basedatas.dat holds no password after the exit.

#include "platform/core/File.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"
#include "trading/TradeSecretStore.h"
#include "trading/TradeServerData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

// The folder scripts/paper-broker makes (the broker "模拟经纪", the group
// "本机", the front), and the account 1001 saved by the login dialog with
// that password in the secret store's file.
void WriteTradeFolder(const LoopbackTerminal& terminal, uint16_t brokerPort, const std::string& password)
{
    const std::string folder = terminal.File("User/trade/");
    std::filesystem::create_directories(folder);
    CTradeSecretStore secrets(terminal.DataRoot(), folder, false);
    CTradeServerData data(folder, &secrets);
    ASSERT_TRUE(data.Brokers().AddBroker("模拟经纪", "9999"));
    ASSERT_TRUE(data.Brokers().GetAt(0)->AddServerGroup("本机"));
    ASSERT_TRUE(data.Brokers().GetAt(0)->GetAt(0)->AddServer("127.0.0.1", std::to_string(brokerPort),
                                                             CTradeServer::kTrade));
    auto* group = new CTradeUserAccountGroup;
    group->SetName("模拟");
    group->SetPassword("group-secret");
    data.Users().m_groups.Add(group);
    auto* account = new CTradeUserAccount;
    account->m_strGroupKey = "模拟";
    account->m_strServerGroup = "模拟经纪(9999)-本机";
    account->SetUserId("1001");
    account->SetPassword(password);
    data.Users().m_accounts.Add(account);
    data.SetModified();
    data.Save();
}

} // namespace

TEST(TradingInTerminal, ASavedAccountLogsInAndSeesTheNotices)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "6", "--broker-port", "0",
                               "--broker-user", "1001:paper-secret"});
    ASSERT_NE(terminal.Port(), 0);
    const uint16_t brokerPort = terminal.ReadBrokerPort();
    ASSERT_NE(brokerPort, 0);

    const std::string folder = terminal.File("User/trade/");
    WriteTradeFolder(terminal, brokerPort, "paper-secret");

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/terminal-trade-notices.png";
    std::filesystem::remove(shot);
    std::string keys = "{until:dialog:客户通知}{dialogshot:" + shot + "}{button:确定}";
    for (const char* code : {"SH600000", "SZ000002", "SH600002", "SZ000004", "SH600004", "SZ000006"})
        keys += std::string("{until:tradeinstrument:") + code + "}";
    keys += "{end}";
    const TerminalRun run = terminal.Run(300, {{"MORAINE_TRADE_LOGIN", "1001"}, {"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;

    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(shot))) << run.output;
    EXPECT_GT(picture.width(), 100);

    // The exit wrote the configuration again: the account is there, its password is not.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(folder + "basedatas.dat", bytes));
    EXPECT_NE(bytes.find("1001"), std::string::npos);
    EXPECT_EQ(bytes.find("paper-secret"), std::string::npos);
    EXPECT_EQ(bytes.find("group-secret"), std::string::npos);
}

TEST(TradingInTerminal, AWrongPasswordIsToldInTheFramesPopup)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "6", "--broker-port", "0",
                               "--broker-user", "1001:paper-secret"});
    ASSERT_NE(terminal.Port(), 0);
    const uint16_t brokerPort = terminal.ReadBrokerPort();
    ASSERT_NE(brokerPort, 0);
    WriteTradeFolder(terminal, brokerPort, "not-the-password");

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const std::string shot = dir + "/terminal-trade-wrong-password.png";
    std::filesystem::remove(shot);
    const TerminalRun run = terminal.Run(
        300, {{"MORAINE_TRADE_LOGIN", "1001"}, {"MORAINE_TYPE_KEYS", "{until:popup}{popupshot:" + shot + "}{end}"}});
    EXPECT_EQ(run.status, 0) << run.output;
    QImage picture;
    ASSERT_TRUE(picture.load(QString::fromStdString(shot))) << run.output;
    EXPECT_GT(picture.width(), 50);
}
