#pragma once
// "委托设置": the outside order programs, one per broker branch, with the
// default one (the program the order key starts) marked. "开始委托" starts
// the chosen one through the given starter, which checks what it starts.

#include "controls/dialogs/QVBaseDialog.h"
#include "trading/ui/TradeDialogSupport.h"
#include "trading/ui/TradeListCtrl.h"

#include <functional>
#include <string>

class CTrustExeParam;

class CTrustSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 543;
    enum : UINT { IDC_LIST = 1317, IDC_ADD = 1006, IDC_DELETE = 1007, IDC_MODIFY = 1008, IDC_DEFAULT = 1009,
                  IDC_BROKER = 1010, IDC_PATH = 1066, IDC_HINT = 1067 };
    static constexpr int kDefaultImage = 26, kOtherImage = 27;

    CTrustSetDlg(CTrustExeParam& programs, std::function<void(const std::string&)> start, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void Add();
    void Delete();
    void Modify();
    void SetDefault();
    void Select(int row);

    // After the dialog closed with OK: without a default that names an
    // existing file, the first program becomes the default.
    static void SettleDefault(CTrustExeParam& programs);

    CTradeListCtrl m_list;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refresh();
    CTrustExeParam& m_programs;
    std::function<void(const std::string&)> m_start;
    CTradeDialogButtons m_buttons;
};
