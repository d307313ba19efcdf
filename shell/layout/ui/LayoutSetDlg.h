#pragma once
// "版面管理" (dialog 426): the pages a scheme offers the chart window's
// market, each shown at once in the chart window when selected; the page is
// designed ("修改"), a new one started ("新建"), pages deleted (through the
// scheme that lists them, never the last one), moved up and down, the
// built-in layouts restored, and the layout-play interval set.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CLayoutItemGroup;
class CLayoutTree;
class CMarketLayoutScheme;
class CSecuritiesList;
class ILayoutPagesView;
class QTreeWidget;

class CLayoutSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 426;
    static constexpr UINT IDC_PAGES = 1317, IDC_MODIFY = IDOK, IDC_NEW = 1007, IDC_DELETE = 1008, IDC_CLOSE = IDCANCEL,
                          IDC_RESTORE = 1006, IDC_UP = 1009, IDC_DOWN = 1010, IDC_OFTEN = 1011, IDC_IMPORT = 1012,
                          IDC_EXPORT = 1013, IDC_INTERVAL = 1180, IDC_SCHEME = 1132,
                          IDC_UNIT = 1181;

    // markets: the master list whose markets name the pages' markets.
    CLayoutSetDlg(CLayoutTree* tree, const CSecuritiesList* markets, CWnd* parent = nullptr, UINT templateId = IDD);

    void SetChartLogicView(ILayoutPagesView* view);
    // Lists the pages the scheme offers the kept market (none without a market).
    void FillPageList(const std::string& schemeName);

    BOOL OnInitDialog() override;
    QTreeWidget* PageList() const { return m_pList; }
    const std::vector<CLayoutItemGroup*>& ListedPages() const { return m_arrPages; }
    const std::string& ListedScheme() const { return m_strScheme; }
    // The row of the page, -1 when it is not listed.
    int RowOfPage(const CLayoutItemGroup* page) const;
    void SelectRow(int row);

    // The buttons, as a click runs them.
    void OnModify();
    void OnNew();
    void OnDelete();
    void OnRestore();
    void OnMove(int step);
    void OnClose();
    // The interval text typed: stored as setting 109 when it is a whole number of 2 to 10000.
    void OnIntervalChanged();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void FillSchemes(const std::string& select);
    CLayoutItemGroup* SelectedPage() const;

    CLayoutTree* m_pTree;
    const CSecuritiesList* m_pMarkets;
    ILayoutPagesView* m_pView = nullptr;
    std::string m_strMarket;
    std::string m_strScheme;
    // The market scheme the list shows: deletions and moves go through it.
    CMarketLayoutScheme* m_pListed = nullptr;
    std::vector<CLayoutItemGroup*> m_arrPages; // not owned
    QTreeWidget* m_pList = nullptr;

private:
    void OnPageSelected();
    std::string MarketCaption(const CLayoutItemGroup& page) const;
    int m_nInterval = 6;
};
