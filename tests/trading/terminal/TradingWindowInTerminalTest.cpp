// The trading dialogs and the trading window of the real program, on a data
// folder set up as scripts/paper-broker sets it up (the broker "模拟经纪",
// the group "本机", the paper broker's front and its default book): the
// user adds a user group and an account through 交易平台设置, logs in
// through 登录交易平台, looks at every tab of the trading window, then adds
// an order program through 交易委托设置 and starts it.

#include "platform/core/File.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"
#include "trading/TradeSecretStore.h"
#include "trading/TradeServerData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What scripts/paper-broker --home writes into User/trade/broker.xml.
void WritePaperBrokerFolder(const LoopbackTerminal& terminal, uint16_t brokerPort)
{
    const std::string folder = terminal.File("User/trade/");
    std::filesystem::create_directories(folder);
    CTradeServerData data(folder);
    ASSERT_TRUE(data.Brokers().AddBroker("模拟经纪", "9999"));
    ASSERT_TRUE(data.Brokers().GetAt(0)->AddServerGroup("本机"));
    ASSERT_TRUE(data.Brokers().GetAt(0)->GetAt(0)->AddServer("127.0.0.1", std::to_string(brokerPort),
                                                             CTradeServer::kTrade));
    ASSERT_TRUE(data.SaveXml());
}

} // namespace

TEST(TradingWindowInTerminal, AUserSetsUpAnAccountLogsInSeesTheBookAndStartsAnOrderProgram)
{
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "6", "--broker-port", "0",
                               "--broker-user", "test:test"});
    ASSERT_NE(terminal.Port(), 0);
    const uint16_t brokerPort = terminal.ReadBrokerPort();
    ASSERT_NE(brokerPort, 0);
    WritePaperBrokerFolder(terminal, brokerPort);

    // The order program: a script that leaves a file behind, started as it is.
    const std::string started = terminal.File("order-program-ran");
    const std::string program = terminal.File("order-program");
    ASSERT_TRUE(WriteFileAtomically(program, "#!/bin/sh\necho ran > '" + started + "'\n", 0700));

    const std::string dir = std::string(MORAINE_TEST_TMP) + "/gui-images";
    std::filesystem::create_directories(dir);
    const auto shot = [&dir](const char* name) {
        const std::string path = dir + "/terminal-trade-" + name + ".png";
        std::filesystem::remove(path);
        return path;
    };
    const std::vector<std::pair<const char*, std::string>> pictures = {
        {"account-settings", shot("account-settings")}, {"user-groups", shot("user-groups")},
        {"group-editor", shot("group-editor")},         {"account-editor", shot("account-editor")},
        {"accounts", shot("accounts")},                 {"broker-settings", shot("broker-settings")},
        {"login", shot("login")},                       {"tab-order-form", shot("tab-order-form")},
        {"tab-orders", shot("tab-orders")},             {"tab-unfilled", shot("tab-unfilled")},
        {"tab-trades", shot("tab-trades")},             {"tab-positions", shot("tab-positions")},
        {"tab-capital", shot("tab-capital")},           {"tab-instruments", shot("tab-instruments")},
        {"order-programs", shot("order-programs")},     {"order-program-editor", shot("order-program-editor")},
    };
    const auto picture = [&pictures](const char* name) {
        for (const auto& p : pictures)
            if (std::string(p.first) == name)
                return p.second;
        return std::string();
    };
    // The program shown with the quote list taking the keys.
    std::string keys = "{cap:120}{until:focus:list}";
    // 交易平台设置: a user group, then the account test of the paper broker's group.
    keys += "{menubar:交易>交易平台设置}{until:dialog:交易平台帐户设置}{dialogshot:" + picture("account-settings") + "}";
    keys += "{button:管理营业部}{until:dialog:营业部设置}{dialogshot:" + picture("broker-settings") + "}{button:确定}";
    keys += "{until:dialog:交易平台帐户设置}{button:用户组管理}{until:dialog:交易用户组管理}";
    keys += "{button:增加}{until:focus:dialog:新增交易用户组}paper{Tab}group-secret{dialogshot:" +
            picture("group-editor") + "}{button:确定}";
    keys += "{until:dialog:交易用户组管理}{dialogshot:" + picture("user-groups") + "}{button:确定}";
    keys += "{until:dialog:交易平台帐户设置}{button:增加用户}{until:focus:dialog:新增用户资料}test{Tab}test"
            "{dialogshot:" + picture("account-editor") + "}{button:确定}";
    keys += "{until:dialog:交易平台帐户设置}{dialogshot:" + picture("accounts") + "}{button:确定}";
    // 登录交易平台 with that account.
    keys += "{menubar:交易>登录交易平台}{until:focus:dialog:登录交易平台}test{Tab}test"
            "{dialogshot:" + picture("login") + "}{button:登录}";
    keys += "{until:dialog:客户通知}{button:确定}";
    // Every tab against the default book: two orders (both traded), two trades, two positions (the
    // short one opened at 20.00), one account of 1,000,000.
    const struct {
        int tab;
        const char* rows;
        const char* cell;
        const char* name;
    } tabs[] = {{1, "2", "100002", "tab-orders"},   {2, "0", "", "tab-unfilled"},
                {3, "2", "200002", "tab-trades"},   {4, "2", "20.00", "tab-positions"},
                {5, "1", "1000000.00", "tab-capital"}, {6, "6", "SZ000006", "tab-instruments"}};
    for (const auto& t : tabs) {
        keys += "{until:tradetab:" + std::to_string(t.tab) + "}{until:traderows:" + std::to_string(t.tab) + ":" +
                t.rows + "}";
        if (*t.cell)
            keys += "{until:tradecell:" + std::to_string(t.tab) + ":" + t.cell + "}";
        keys += "{shot:" + picture(t.name) + "}";
    }
    keys += "{until:tradetab:0}{shot:" + picture("tab-order-form") + "}";
    // 交易委托设置: the script as the paper broker's order program, started from the dialog.
    keys += "{menubar:交易>交易委托设置}{until:focus:dialog:委托设置}{button:添加委托}"
            "{until:focus:dialog:委托路径设置}paper{Tab}" + program + "{dialogshot:" +
            picture("order-program-editor") + "}{button:确定}";
    keys += "{until:dialog:委托设置}{dialogshot:" + picture("order-programs") + "}{button:开始委托}";
    keys += "{until:focus:dialog}{Enter}{until:file:" + started + "}{end}";

    const TerminalRun run = terminal.Run(400, {{"MORAINE_TYPE_KEYS", keys}});
    EXPECT_EQ(run.status, 0) << run.output;
    for (const auto& [name, path] : pictures) {
        QImage image;
        EXPECT_TRUE(image.load(QString::fromStdString(path))) << name << "\n" << run.output;
        EXPECT_GT(image.width(), 100) << name;
    }
    std::string ran;
    EXPECT_TRUE(ReadWholeFile(started, ran));
    EXPECT_EQ(ran, "ran\n");
    // The account's password went to the secret store, not into basedatas.dat.
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(terminal.File("User/trade/basedatas.dat"), bytes));
    EXPECT_NE(bytes.find("test"), std::string::npos);
    EXPECT_EQ(bytes.find("group-secret"), std::string::npos);
}
