#pragma once
// The often-used blocks ("选择常用板块", dialog 510): picks one, or in its
// setting mode ("设置常用板块") maintains the list.

#include "controls/dialogs/QVBaseDialog.h"

class CSecBlock;
class QListWidget;

class CSelectOftenBlockDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 510;
    static constexpr UINT IDC_LIST = 1317, IDC_ADD = 1006, IDC_REMOVE = 1007;
    explicit CSelectOftenBlockDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QListWidget* List() const { return m_pList; }
    // "新增" with the blocks the block manager returned.
    void AddBlocks(const std::vector<CSecBlock*>& blocks);
    void RemoveSelected();

    CSecBlock* m_pChosen = nullptr;
    BOOL m_bSelectionRequired = TRUE;
    BOOL m_bSettingMode = FALSE;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refill();
    QListWidget* m_pList = nullptr;
};
