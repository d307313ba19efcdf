#pragma once
// "登录交易平台": one account of a server group, or a whole user group of
// accounts, logs in to the broker fronts. The login options (which texts to
// keep, the last server group) are stored when the dialog closes; a kept
// password goes to the secret store, never into the file.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeServerGroupBox.h"

class CTradeQuoteProcess;

class CTradeAccountLoginDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 556;
    enum : UINT {
        IDC_SERVER_GROUP = 1132, IDC_USER = 1180, IDC_USER_LABEL = 1066, IDC_PASSWORD = 1181,
        IDC_SAVE_PASSWORD = 1083, IDC_SAVE_ACCOUNT = 1082, IDC_AUTO_CONNECT = 1084, IDC_PROTECT = 1085,
        IDC_MULTI = 1086, IDC_SETTINGS = 1006,
    };

    CTradeAccountLoginDlg(CTradeQuoteProcess& process, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    // The accounts' settings ("登录设置"), then the server groups anew.
    void OpenSettings();

    CTradeServerGroupBox m_serverGroups;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyMultiAccount();
    void StoreOptions();

    CTradeQuoteProcess& m_process;
    CTradeDialogButtons m_buttons;
};
