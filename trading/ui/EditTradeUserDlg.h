#pragma once
// "编辑用户资料" / "新增用户资料": one trading account's server group, user
// group, user id and password. Two accounts never share all of user id,
// server group and user group.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeServerGroupBox.h"

#include <string>

class CTradeServerData;
class CTradeUserAccount;

class CEditTradeUserDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 563;
    enum : UINT { IDC_SERVER_GROUP = 1132, IDC_USER_GROUP = 1133, IDC_USER = 1180, IDC_PASSWORD = 1181 };

    CEditTradeUserDlg(CTradeServerData& data, CWnd* parent = nullptr);
    ~CEditTradeUserDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Edit mode: the account shown and replaced (null when adding).
    CTradeUserAccount* m_pAccount = nullptr;

    // On OK.
    std::string m_strServerGroup;
    std::string m_strGroupKey;
    std::string m_strUser;
    std::string m_strPassword;

    CTradeServerGroupBox m_serverGroups;

private:
    CTradeServerData& m_data;
    CTradeDialogButtons m_buttons;
};
