#pragma once
// "编辑经纪公司": a broker's name and code.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"

#include <string>

class CEditBrokerDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 565;
    enum : UINT { IDC_NAME = 1180, IDC_CODE = 1181 };

    explicit CEditBrokerDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strName; // in and, on OK, out
    std::string m_strCode;

private:
    CTradeDialogButtons m_buttons;
};
