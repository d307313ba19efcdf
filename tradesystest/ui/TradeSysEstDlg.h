#pragma once
// "系统评价" (template 254): the results of the last single test of the
// wizard's model: the summary, report and settings texts, the trade list,
// the three charts and, for several securities, the list of the tested
// securities with their key figures (row 0 the total, "全部综合").
//
// One window for the program, made on first use with the main window as
// parent. It reads the wizard's model on this thread only, and the wizard
// makes it forget the model before it starts another run.

#include "controls/dialogs/QVModelessDlg.h"
#include "tradesystest/TradeRecords.h"

#include <memory>
#include <string>
#include <vector>

class CQVRichEditCtrl;
class CTradeSysBaseModel;
class CTradeSysEstItem;
class CTradeSysEstWnd;
class QTabBar;
class QTableView;

class CTradeSysEstDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 254;
    enum : UINT {
        IDC_TABS = 1294, IDC_TEXT = 1180, IDC_SAVE_RESULTS = 1008, IDC_SAVE_PARAMS = 1007, IDC_COPY = 1006,
        IDC_TRADES = 1317, IDC_SECURITIES = 1318, IDC_CHART = 1240,
    };
    static constexpr int kTabs = 7;

    explicit CTradeSysEstDlg(CWnd* parent = nullptr);
    ~CTradeSysEstDlg() override;
    BOOL EnsureCreated();
    BOOL OnInitDialog() override;

    // A finished test of the model (kept by the wizard while shown).
    void ShowResults(CTradeSysBaseModel* model);
    // The model is about to change: nothing of it is shown any more.
    void Forget();
    void SelectItem(CTradeSysEstItem* item);
    // The securities list's row (0 the total with several securities).
    void SelectRow(int row);
    void SelectTab(int tab);
    void ShowTab();

    int CurrentTab() const;
    CTradeSysBaseModel* Model() const { return m_pModel; }
    CTradeSysEstItem* SelectedItem() const { return m_pItem; }
    bool SeveralSecurities() const { return m_bSeveral != 0; }
    CTradeSysEstWnd& Chart() { return *m_pChart; }
    QTableView* TradeList() const { return m_pTradeView; }
    QTableView* SecuritiesList() const { return m_pSecView; }
    std::string Text() const;
    int TradeRows() const { return int(m_trades.size()); }
    int SecurityRows() const { return int(m_items.size()); }
    // The lists' cells as they are drawn: text, image and colour.
    std::string TradeText(int row, int column) const;
    int TradeImage(int row) const;
    COLORREF TradeColour(int row) const;
    std::string SecurityText(int row, int column) const;
    int SecurityImage(int row) const;
    COLORREF SecurityColour(int row) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    class CRowsModel;
    void Layout();

    QTabBar* m_pTabs = nullptr;
    std::unique_ptr<CQVRichEditCtrl> m_pText;
    QTableView* m_pTradeView = nullptr;
    QTableView* m_pSecView = nullptr;
    std::unique_ptr<CRowsModel> m_pTradeModel;
    std::unique_ptr<CRowsModel> m_pSecModel;
    CTradeSysBaseModel* m_pModel = nullptr;
    CTradeSysEstItem* m_pItem = nullptr;
    std::unique_ptr<CTradeSysEstWnd> m_pChart;
    int m_bSeveral = 0;
    int m_bShowTrades = 0, m_bShowText = 0, m_bShowChart = 0;
    std::vector<CTradeSysEstItem*> m_items;
    std::vector<STradeRecord> m_trades; // a copy of the selected item's
    bool m_bSelecting = false;
};

// The program's evaluation window, null before it was made.
CTradeSysEstDlg* FindTradeSysEstDlg();
