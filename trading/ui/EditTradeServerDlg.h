#pragma once
// "交易平台-营业部设置": the brokers, the server groups of the chosen broker
// and the trading and quote front servers of the chosen group. Every change
// goes into the trading configuration at once (saved with it).

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeListCtrl.h"

#include <cstdint>

class CBroker;
class CTradeServerData;
class CTradeServerGroup;

class CEditTradeServerDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 558;
    enum : UINT {
        IDC_BROKERS = 1132, IDC_BROKER_LABEL = 1066,
        IDC_ADD_BROKER = 1015, IDC_DELETE_BROKER = 1016, IDC_MODIFY_BROKER = 1017,
        IDC_GROUPS = 1317, IDC_ADD_GROUP = 1013, IDC_DELETE_GROUP = 1014,
        IDC_TRADE_SERVERS = 1318, IDC_ADD_TRADE = 1006, IDC_DELETE_TRADE = 1007, IDC_TEST_TRADE = 1008,
        IDC_EDIT_TRADE = 1009,
        IDC_QUOTE_SERVERS = 1319, IDC_ADD_QUOTE = 1010, IDC_DELETE_QUOTE = 1011, IDC_TEST_QUOTE = 1012,
        IDC_EDIT_QUOTE = 1018,
    };

    CEditTradeServerDlg(CTradeServerData& data, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // The actions of the buttons (tests call them as the buttons do).
    void AddBroker();
    void DeleteBroker();
    void ModifyBroker();
    void AddGroup();
    void DeleteGroup();
    void AddServer(uint32_t kind);
    void DeleteServer(uint32_t kind);
    void EditServer(uint32_t kind, int row);

    void SelectBroker(int index);
    void SelectGroup(int row);
    CBroker* SelectedBroker() const;
    CTradeServerGroup* SelectedGroup() const;

    CTradeListCtrl m_groups;
    CTradeListCtrl m_tradeServers;
    CTradeListCtrl m_quoteServers;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void RefreshBrokers(int index);
    void RefreshGroups(int row);
    void RefreshServers();
    CTradeListCtrl& ListOf(uint32_t kind) { return kind == 2 ? m_quoteServers : m_tradeServers; }

    CTradeServerData& m_data;
    int m_nBroker = -1;
    int m_nGroup = -1;
    CTradeDialogButtons m_buttons;
};
