#pragma once
// "动态显示牌市场设置" (dialog 374): the user keeps "全部市场" or builds up to 20
// list items, each a tab of markets and blocks, from four kinds of
// candidates. OK stores the choice for the next quote list to attach; a
// quote board loads its own items before the run and takes them back after
// it (TransferItems).

#include "controls/dialogs/QVBaseDialog.h"
#include "quotelists/MarketSetItems.h"

#include <memory>
#include <string>
#include <vector>

class QListWidget;
class QTabBar;
class QTreeWidget;
struct SQuoteListPages;

class CReportMarketSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 374;
    static constexpr UINT IDC_TREE = 1252, IDC_ALL_MARKETS = 1082, IDC_ADD = 1006, IDC_ADD_TO = 1007,
                          IDC_REMOVE = 1008, IDC_CANDIDATES = 1317, IDC_TABS = 1294, IDC_TREE_TITLE = 1147;

    CReportMarketSetDlg(const CSecuritiesList& securities, const CSecBlockManager& blocks, CWnd* parent = nullptr);
    ~CReportMarketSetDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    // Direction 0 loads the items from the store, 1 writes them back; FALSE without a store.
    BOOL TransferItems(int direction, std::vector<MarketSetListItem>* store);

    BOOL m_bAllMarkets = FALSE;
    std::string m_strCaption;              // replaces the caption when not empty
    SQuoteListPages* m_pResult = nullptr;  // where OK stores the choice (the document's list pages)

    CMarketSetModel& Model() { return m_model; }
    QTreeWidget* Tree() const { return m_pTree; }
    QListWidget* CandidateList() const { return m_pCandidates; }
    QTabBar* Tabs() const { return m_pTabs; }
    // The buttons' actions, as a click runs them.
    void OnAdd();
    void OnAddTo();
    void OnRemove();
    void OnAllMarkets();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillCandidates(int select);
    void FillTree();
    void EnableControls();
    // The list item (and member, -1 for the item itself) the tree selects; item -1 for none.
    std::pair<int, int> TreeSelection() const;

    CMarketSetModel m_model;
    std::vector<SMarketSetCandidate> m_candidates;
    QTreeWidget* m_pTree = nullptr;
    QListWidget* m_pCandidates = nullptr;
    QTabBar* m_pTabs = nullptr;
    int m_selItem = -1, m_selMember = -1;
};
