#pragma once
// The common information window (dialog 449): a small tool window with
// three tabs, "行情" (the markets' index quotes), "预警" (the alerts that
// fired, newest first) and "短线" (the short-line radar's events, newest
// first). A double click shows the row's security in the chart. The main
// frame keeps one, opened from the status bar.

#include "controls/dialogs/QVModelessDlg.h"

#include <memory>
#include <string>
#include <vector>

class CSecurities;
class IToolWindow;
class QTabBar;
class QTreeWidget;

class CCommInfoViewDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 449;
    static constexpr UINT IDC_TABS = 1294;
    static constexpr UINT IDC_LIST = 1317;
    enum { kTabQuotes = 0, kTabAlerts = 1, kTabRadar = 2 };

    explicit CCommInfoViewDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Selects and fills tab i.
    void ShowTab(int i);
    int CurrentTab() const { return m_curTab; }
    QTabBar* Tabs() const { return m_pTabs; }
    QTreeWidget* List() const { return m_pList; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void Fill(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows,
              const std::vector<CSecurities*>& securities);
    void OpenRow(int row);

    int m_curTab = 0;
    QTabBar* m_pTabs = nullptr;
    QTreeWidget* m_pList = nullptr;
    std::vector<CSecurities*> m_rowSecurities;
};

// The frame's tool window of the common information window.
std::unique_ptr<IToolWindow> MakeCommInfoViewToolWindow();
