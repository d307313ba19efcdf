#pragma once
// "交易平台-编辑服务器": a front server's address and port.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"

#include <string>

class CTradeServerEditDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 564;
    enum : UINT { IDC_ADDRESS = 1180, IDC_PORT = 1181 };

    explicit CTradeServerEditDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strAddress; // in and, on OK, out
    std::string m_strPort;

private:
    CTradeDialogButtons m_buttons;
};
