#pragma once
// "市场管理" (dialog 352): the market definitions the program builds its
// markets from at start-up, on two pages: "市场及板块" (349) lists the
// markets in order and adds, edits, deletes and moves them, "券种" (350)
// edits the security kinds. One modeless window for the whole program, made
// on first use and kept. Saving offers a restart, since the running markets
// are made from the definitions only at start-up; market.dat is written at exit.

#include "controls/dialogs/QVModelessDlg.h"

#include <functional>
#include <memory>

class CKindDefineDlg;
class CMarketGroup;
class CMarketObj;
class QTabWidget;
class QTreeWidget;

class CMarketDefineDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 349;
    static constexpr UINT IDC_LIST = 1317, IDC_ADD = 1006, IDC_MODIFY = 1007, IDC_DELETE = 1008, IDC_UP = 1009,
                          IDC_DOWN = 1010, IDC_EXPORT = 1011, IDC_IMPORT = 1012, IDC_COUNT = 1180;
    CMarketDefineDlg(CMarketGroup& group, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnMove(bool up);
    // The count of separately shown markets; false (with the message) outside 0 to 50.
    bool TakeCount(uint32_t& count);
    int SelectedRow() const;
    QTreeWidget* List() const { return m_pList; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillList(int select);
    CMarketGroup& m_group;
    QTreeWidget* m_pList = nullptr;
};

class CMarketManagerDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 352;
    static constexpr UINT IDC_TABS = 1294;
    CMarketManagerDlg(CMarketGroup& group, CWnd* parent = nullptr);
    ~CMarketManagerDlg() override;
    BOOL OnInitDialog() override;
    // "保存": the count taken, the window closed, a restart offered after a change.
    void OnOK() override;
    // "取消": the definitions' change mark as it was when the window opened.
    void OnCancel() override;

    CMarketDefineDlg* MarketPage() const { return m_pMarkets.get(); }
    CKindDefineDlg* KindPage() const { return m_pKinds.get(); }
    QTabWidget* Tabs() const { return m_pTabs; }

private:
    void AddPage(CDialog& page, const char* title);
    CMarketGroup& m_group;
    QTabWidget* m_pTabs = nullptr;
    std::unique_ptr<CMarketDefineDlg> m_pMarkets;
    std::unique_ptr<CKindDefineDlg> m_pKinds;
    bool m_bModifiedBefore = false;
};

// 23062 市场管理: the program's one window over the market definitions.
void ShowMarketManager();
CMarketManagerDlg* GetMarketManager();
void DestroyMarketManager();
// Where the window finds the definitions and how it restarts the program
// (set by the program at start-up).
void SetMarketManagerServices(CMarketGroup* group, std::function<void()> restart);
