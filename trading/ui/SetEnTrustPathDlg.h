#pragma once
// "委托路径设置": one outside order program, the broker branch it is for and
// its path (an executable file or a web address).

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"

#include <string>

class CSetEnTrustPathDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 308;
    enum : UINT { IDC_NAME = 1180, IDC_PATH = 1181, IDC_FIND = 1006 };
    // Programs of this system have no extension: every file is offered.
    static constexpr const char* kFilter = "委托程序(*)|*||";

    explicit CSetEnTrustPathDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    void Find();

    std::string m_strName; // in and, on OK, out
    std::string m_strPath;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CTradeDialogButtons m_buttons;
};
