#pragma once
// "修改密码": the old password, the new one and its confirmation. The old
// one is checked against the user group's stored hash; the group never gives
// its password back.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"

#include <functional>
#include <string>

class CModifyPassWordDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 566;
    enum : UINT { IDC_OLD = 1180, IDC_NEW = 1181, IDC_CONFIRM = 1182 };

    // checkOld: whether a text is the stored password.
    CModifyPassWordDlg(std::function<bool(const std::string&)> checkOld, CWnd* parent = nullptr);
    ~CModifyPassWordDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strNewPassword; // on OK

private:
    std::function<bool(const std::string&)> m_checkOld;
    CTradeDialogButtons m_buttons;
};
