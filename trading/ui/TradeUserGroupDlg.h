#pragma once
// "交易用户组管理": the user groups that log in several accounts at once,
// with their names and group passwords.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeListCtrl.h"

class CTradeUserManager;

class CTradeUserGroupDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 560;
    enum : UINT { IDC_LIST = 1317, IDC_ADD = 1006, IDC_MODIFY = 1007, IDC_DELETE = 1008, IDC_PASSWORD = 1009,
                  IDC_NOTE = 1066 };

    CTradeUserGroupDlg(CTradeUserManager& users, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    void AddGroup();
    void ModifyGroup(int row);
    void DeleteGroup();
    void ChangePassword();

    CTradeListCtrl m_list;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    CTradeUserManager& m_users;
    CTradeDialogButtons m_buttons;
};
