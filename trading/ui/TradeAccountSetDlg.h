#pragma once
// "交易平台帐户设置": the trading accounts with their server group and user
// group, and the ways to the broker settings and the user groups.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeListCtrl.h"
#include "trading/ui/TradeServerGroupBox.h"

class CTradeServerData;

class CTradeAccountSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 559;
    enum : UINT { IDC_SERVER_GROUP = 1132, IDC_LIST = 1317, IDC_BROKERS = 1006, IDC_ADD = 1007, IDC_EDIT = 1008,
                  IDC_DELETE = 1009, IDC_USER_GROUPS = 1010 };

    CTradeAccountSetDlg(CTradeServerData& data, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    void ManageBrokers();
    void AddAccount();
    void EditAccount(int row);
    void DeleteAccount();
    void ManageUserGroups();

    CTradeServerGroupBox m_serverGroups;
    CTradeListCtrl m_list;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    CTradeServerData& m_data;
    CTradeDialogButtons m_buttons;
};
