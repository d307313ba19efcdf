#pragma once
// "监控证券设置" (dialog 413): what an index pane of the status bar shows in
// turn: its securities (增加 through the securities picker, 删除 the selected
// rows), the seconds between two of them (1 to 100) and the four items it
// shows (最新价 2, 涨跌值 4, 涨跌幅 8, 成交额 16). OK writes the list back into
// the target; the caller reads the seconds and the flags.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <vector>

class CSecurities;
class QListWidget;

class CStatusBarMoniSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 413;
    static constexpr UINT IDC_SECONDS = 1180, IDC_LIST = 1317, IDC_ADD = 1006, IDC_REMOVE = 1007;
    static constexpr UINT IDC_LAST = 1082, IDC_CHANGE = 1083, IDC_PERCENT = 1084, IDC_AMOUNT = 1085;
    static constexpr int kMinSeconds = 1, kMaxSeconds = 100;

    explicit CStatusBarMoniSetDlg(CWnd* parent = nullptr);

    // The target list; the working list starts as its copy.
    void SetSecurities(std::vector<CSecurities*>* target);
    BOOL OnInitDialog() override;
    void OnOK() override;
    // 增加 with the securities the picker chose (the picker supplies them in the running program).
    void AddSecurities(const std::vector<CSecurities*>& chosen);
    void RemoveSelected();
    QListWidget* List() const { return m_pList; }
    const std::vector<CSecurities*>& Working() const { return m_working; }

    int m_nSeconds = 3;
    uint32_t m_dwFlags = 0;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList();

    std::vector<CSecurities*>* m_pTarget = nullptr;
    std::vector<CSecurities*> m_working;
    QListWidget* m_pList = nullptr;
};

struct SIndexPane;

// "设置" of an index pane's menu: the dialog on the pane's rotation list,
// seconds and items; true when the user confirmed (the pane then holds them).
bool EditIndexPaneMonitor(CWnd* parent, SIndexPane& pane);
