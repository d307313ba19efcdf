#pragma once
// Picking securities: from the market tree's lists ("选择证券", dialog 471),
// and editing a block's list of securities (dialog 357).

#include "controls/dialogs/QVBaseDialog.h"
#include "securities/ui/MarketTreeWnd.h"

#include <vector>

class CSecurities;
class QListWidget;

class CSelectSecuritiesDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 471;
    static constexpr UINT IDC_TREE = 1317, IDC_LIST = 1318, IDC_HINT = 1066;
    explicit CSelectSecuritiesDlg(BOOL single = FALSE, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    CMarketTreeWnd& Tree() { return m_tree; }
    QListWidget* List() const { return m_pList; }
    // Shows the block's securities; none empties the list.
    void ShowObject(CSecBlock* block);

    CSecurities* m_pLastChosen = nullptr;
    std::vector<CSecurities*> m_arrChosen;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    BOOL m_bSingle;
    CMarketTreeWnd m_tree;
    CSecBlock* m_pShown = nullptr;
    QListWidget* m_pList = nullptr;
};

class CListBlkSecuDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 357;
    static constexpr UINT IDC_LIST = 1317, IDC_ADD = 1006, IDC_REMOVE = 1007;
    // Starts from the block's securities; none: every security of the master list.
    explicit CListBlkSecuDlg(CSecBlock* block, CWnd* parent = nullptr);
    // Starts from the securities given (a range being edited, no block of its own).
    explicit CListBlkSecuDlg(std::vector<CSecurities*> start, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    QListWidget* List() const { return m_pList; }
    // "新增" with the securities the picker chose (the picker supplies them in the running program).
    void AddSecurities(const std::vector<CSecurities*>& chosen);
    void RemoveSelected();

    std::vector<CSecurities*> m_arrSecurities;
    bool m_bModified = false;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Refill();
    CSecBlock* m_pBlock;
    bool m_bGivenStart = false;
    std::vector<CSecurities*> m_start;
    QListWidget* m_pList = nullptr;
};
