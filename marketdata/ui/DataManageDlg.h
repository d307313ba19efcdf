#pragma once
// "数据管理": the data maintenance dialog, one tab per page (market close,
// import, export, finance data, clean-up, backup, restore). OK and "应用"
// store the close page's choices; a page that is running keeps the dialog
// open until its run has stopped.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/XTabCtrl.h"

#include <memory>
#include <vector>

class CDataPage;
class CDataCloseDlg;

class CDataManagerTabCtrl : public CXTabCtrl {
public:
    BOOL AllowTabChange(int previous, int next) override { return TRUE; }

protected:
    // Every page fills the room below the tabs.
    void OnSize(UINT type, int cx, int cy) override;
};

class CDataManageDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 144;
    static constexpr UINT IDC_TABS = 1294, IDC_OK = 1006, IDC_APPLY = 1030;
    // The tabs in order.
    enum Page { closePage, importPage, exportPage, financePage, cleanUpPage, backupPage, restorePage, pageCount };

    explicit CDataManageDlg(CWnd* parent = nullptr);
    ~CDataManageDlg() override;

    BOOL OnInitDialog() override;
    void OnCancel() override;

    CDataManagerTabCtrl& Tabs() { return m_tabs; }
    CDataPage* GetPage(int index) const;
    CDataCloseDlg* ClosePage() const;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;

private:
    bool AnyPageRunning() const;

    CDataManagerTabCtrl m_tabs;
    std::vector<std::unique_ptr<CDataPage>> m_pages;
};

// Command 23010 "数据管理(&D)": the dialog, modal over the main window.
bool RunDataManageDialog(CWnd* parent = nullptr);
