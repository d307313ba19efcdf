// The broker and server settings as the user works them: servers added and
// refused, a broker with accounts deleted after the question, the server
// editor's checks.

#include "platform/core/MessageBox.h"
#include "tests/trading/ui/TradeDialogTestSupport.h"
#include "trading/ui/EditBrokerDlg.h"
#include "trading/ui/EditTradeServerDlg.h"
#include "trading/ui/TradeServerEditDlg.h"

#include <gtest/gtest.h>

namespace {

// Arms the answer to the server editor; call it before AddServer or EditServer, which open that
// editor modally. The lambda keeps the two pointers, not the texts, and runs later, so pass string
// literals or texts that live until the editor has closed.
void AnswerServer(const char* address, const char* port)
{
    tradetest::OnNext<CTradeServerEditDlg>([address, port](CTradeServerEditDlg& edit) {
        edit.SetDlgItemText(CTradeServerEditDlg::IDC_ADDRESS, address);
        edit.SetDlgItemText(CTradeServerEditDlg::IDC_PORT, port);
        edit.OnOK();
    });
}

} // namespace

// The steps build on one another in one dialog: the second is refused because the first put the
// pair in, and the third is taken because repeats are looked for within the trading servers, not
// across the two kinds.
TEST(TradeServerSettings, ARepeatedTradingServerIsRefusedButTheSamePairAsAQuoteServerIsTaken)
{
    guitest::EnsureQApplication();
    CTradeServerData data;
    tradetest::Seed(data);
    CEditTradeServerDlg dlg(data);
    ASSERT_TRUE(dlg.Create(CEditTradeServerDlg::IDD));
    ScriptedMessageBoxes boxes;
    const struct {
        uint32_t kind;
        std::vector<std::string> texts;
        // Rows in the two lists after the step. The refused step leaves them at 1 and 0.
        int trading, quote;
    } steps[] = {
        {CTradeServer::kTrade, {}, 1, 0},
        {CTradeServer::kTrade, {"该服务器已存在"}, 1, 0},
        {CTradeServer::kQuote, {}, 1, 1},
    };
    for (const auto& s : steps) {
        boxes.Clear();
        AnswerServer("10.0.0.1", "41205");
        dlg.AddServer(s.kind);
        EXPECT_EQ(boxes.Texts(), s.texts);
        EXPECT_EQ(dlg.m_tradeServers.GetItemCount(), s.trading);
        EXPECT_EQ(dlg.m_quoteServers.GetItemCount(), s.quote);
    }
    EXPECT_EQ(dlg.m_tradeServers.GetItemText(0, 0), "10.0.0.1");
    EXPECT_EQ(dlg.m_tradeServers.GetItemText(0, 1), "41205");
    // Editing a quote server into another's values is taken as it is.
    AnswerServer("10.0.0.2", "1");
    dlg.AddServer(CTradeServer::kQuote);
    AnswerServer("10.0.0.1", "41205");
    dlg.EditServer(CTradeServer::kQuote, 1);
    EXPECT_EQ(dlg.m_quoteServers.GetItemText(1, 0), "10.0.0.1");
    // "测试" is not offered.
    EXPECT_FALSE(dlg.GetDlgItemWidget(CEditTradeServerDlg::IDC_TEST_TRADE)->isEnabled());
    EXPECT_FALSE(dlg.GetDlgItemWidget(CEditTradeServerDlg::IDC_TEST_QUOTE)->isEnabled());
}

// Both cases start from fresh data, since a deletion would change the next one. The question comes
// up before anything is removed, so with IDNO both brokers and both accounts remain.
TEST(TradeServerSettings, DeletingABrokerWithAccountsAsksThenRemovesThem)
{
    guitest::EnsureQApplication();
    const struct {
        int answer;
        int brokers, accounts;
    } cases[] = {{IDNO, 2, 2}, {IDYES, 1, 1}};
    for (const auto& c : cases) {
        CTradeServerData data;
        tradetest::Seed(data);
        CEditTradeServerDlg dlg(data);
        ASSERT_TRUE(dlg.Create(CEditTradeServerDlg::IDD));
        // The constructor takes the answers to give, so DeleteBroker gets IDNO or IDYES back from
        // its question.
        ScriptedMessageBoxes boxes({c.answer});
        dlg.DeleteBroker();
        EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"删除经纪公司配置，可能导致无法登录，是否继续"});
        EXPECT_EQ(data.Brokers().GetCount(), c.brokers);
        // Only the account in the deleted broker's server group goes, so the count drops from 2 to
        // 1 and the other broker's account stays.
        EXPECT_EQ(data.Users().m_accounts.GetCount(), c.accounts);
        // One row in either case: after IDNO the group of the broker still shown, after IDYES the
        // single group of the broker that is left.
        EXPECT_EQ(dlg.m_groups.GetItemCount(), 1);
    }
}

// No editor answer is armed, so both calls have to refuse before opening one; an open modal editor
// would wait with nobody to close it. Without a broker there is no group either, and AddServer
// then asks for the group.
TEST(TradeServerSettings, WithoutABrokerOrAGroupTheUserIsToldWhatComesFirst)
{
    guitest::EnsureQApplication();
    CTradeServerData data;
    CEditTradeServerDlg dlg(data);
    ASSERT_TRUE(dlg.Create(CEditTradeServerDlg::IDD));
    ScriptedMessageBoxes boxes;
    dlg.AddGroup();
    dlg.AddServer(CTradeServer::kTrade);
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"请先增加经纪公司", "请先增加服务器组"}));
}

TEST(TradeServerSettings, TheEditorsRefuseWhatIsMissingOrNoNumber)
{
    guitest::EnsureQApplication();
    const struct {
        const char *address, *port, *message;
    } servers[] = {
        {"10.0.0.1", "41205a", "请输入数字"}, {"10.0.0.1", "", "请输入服务器端口"},
        {" ", "41205", "请输入服务器地址"},   {"10.0.0.1", " 41205 ", ""},
    };
    for (const auto& c : servers) {
        ScriptedMessageBoxes boxes;
        CTradeServerEditDlg dlg;
        ASSERT_TRUE(dlg.Create(CTradeServerEditDlg::IDD));
        dlg.SetDlgItemText(CTradeServerEditDlg::IDC_ADDRESS, c.address);
        dlg.SetDlgItemText(CTradeServerEditDlg::IDC_PORT, c.port);
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{})
            << c.port;
        // The dialog is new for each row, so an empty m_strPort shows that a refused entry was not
        // taken over, even where the port itself was fine and the address was missing.
        EXPECT_EQ(dlg.m_strPort, *c.message ? "" : "41205") << c.port;
    }
    const struct {
        const char *name, *code, *message;
    } brokers[] = {{"", "1", "请输入经纪公司名称"}, {"甲", "", "请输入经纪公司代码"}, {"甲", "1", ""}};
    // The broker editor asks for both fields; each refused row lacks one of them, and the last row
    // passes without a message.
    for (const auto& c : brokers) {
        ScriptedMessageBoxes boxes;
        CEditBrokerDlg dlg;
        ASSERT_TRUE(dlg.Create(CEditBrokerDlg::IDD));
        dlg.SetDlgItemText(CEditBrokerDlg::IDC_NAME, c.name);
        dlg.SetDlgItemText(CEditBrokerDlg::IDC_CODE, c.code);
        dlg.OnOK();
        EXPECT_EQ(boxes.Texts(), *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
}
