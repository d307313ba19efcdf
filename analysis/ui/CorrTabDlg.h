#pragma once
// "相关表" (template 378): the correlation table saved for a security, row 0
// the security itself, then its related securities with their values, last
// prices and changes.

#include "controls/dialogs/QVModelessDlg.h"

class CCorrAnaObj;
class CCorrAnaTbl;
class CSecurities;
class QTreeWidget;

class CCorrTabDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 378;
    enum : UINT { IDC_LIST = 1317, IDC_CAPTION = 1066, IDC_SELECT = 1006, IDC_OVERLAY = 1082 };

    explicit CCorrTabDlg(CWnd* parent = nullptr);

    BOOL EnsureCreated();
    void SetObject(CCorrAnaObj* object) { m_pObject = object; }
    // Shows the security's table; false, and an empty list, without one.
    bool ShowSecurity(CSecurities* security);
    BOOL OnInitDialog() override;
    QTreeWidget* List() const { return m_pList; }
    const CCorrAnaTbl* ShownTable() const { return m_pTable; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void Fill();

    CCorrAnaObj* m_pObject = nullptr;
    const CCorrAnaTbl* m_pTable = nullptr;
    CSecurities* m_pSecurity = nullptr;
    QTreeWidget* m_pList = nullptr;
};
