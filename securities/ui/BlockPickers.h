#pragma once
// Two block pickers: one target block from the market tree ("选择板块",
// dialog 472), and any number of system blocks from a check list ("选择范围",
// dialog 278).

#include "controls/dialogs/QVBaseDialog.h"
#include "securities/ui/MarketTreeWnd.h"

#include <vector>

class QListWidget;

class CSeleBlksTreeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 472;
    static constexpr UINT IDC_TREE = 1317, IDC_BLOCK_MANAGER = 1006, IDC_SELF_MANAGER = 1007;
    explicit CSeleBlksTreeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    CMarketTreeWnd& Tree() { return m_tree; }

    // After OK: the block (or other list of securities) picked.
    CSecBlock* m_pChosen = nullptr;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CMarketTreeWnd m_tree;
};

class CSelectBlksDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 278;
    static constexpr UINT IDC_LIST = 1317;
    explicit CSelectBlksDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    QListWidget* List() const { return m_pList; }

    // The caller's blocks: checked at the start, the checked ones after OK; none leaves the result unkept.
    std::vector<CSecBlock*>* m_pBlocks = nullptr;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QListWidget* m_pList = nullptr;
};
