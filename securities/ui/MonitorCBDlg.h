#pragma once
// "监视剪贴板" (dialog 557): the securities found in the text last copied
// anywhere, with check boxes; the checked ones go into a block or a
// self-selected list or get a mark, and a double click shows a row's
// security in a chart. One object for the program; its window exists only
// while shown ("关闭" destroys the window and keeps the object).

#include "controls/dialogs/QVModelessDlg.h"

#include <functional>
#include <vector>

class CSecurities;
class QTreeWidget;
class QTreeWidgetItem;

// What the window asks of the rest of the program; nothing happens for a part not set.
struct SMonitorCBServices {
    std::function<void()> notifyAllViews;                 // the windows show the changed blocks and marks
    std::function<void(CSecurities*)> showSecurityInChart; // the main frame's chart
};

class CMonitorCBDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 557;
    static constexpr UINT IDC_LIST = 1317, IDC_ADD_TO_SELF = 1007, IDC_MARK = 1008, IDC_CHECK_ALL = 1009,
                          IDC_CHECK_NONE = 1010;

    explicit CMonitorCBDlg(CWnd* parent = nullptr);

    // Empties the found securities (the rows stay until FillList).
    void ClearList() { m_securities.clear(); }
    // Appends a security not found yet; false for a repeat or none.
    bool AddFound(CSecurities* security);
    // The rows anew from the found securities, unchecked; the caption counts them.
    void FillList();

    BOOL OnInitDialog() override;
    // "加入到板块", also Enter.
    void OnOK() override;
    void OnAddToSelfSelected();
    void OnMarkCommand(UINT id);
    void CheckAll(bool on);
    // The checked rows' securities in list order, only rows still within the found securities.
    std::vector<CSecurities*> CollectChecked() const;

    const std::vector<CSecurities*>& Found() const { return m_securities; }
    QTreeWidget* List() const { return m_pList; }
    SMonitorCBServices m_services;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AddRow(int index);
    void OnDblClk(QTreeWidgetItem* item);
    void ShowMarkMenu();
    void NotifyAllViews();
    std::vector<CSecurities*> CheckedOrTell(const char* message) const;

    std::vector<CSecurities*> m_securities;
    QTreeWidget* m_pList = nullptr;
};
