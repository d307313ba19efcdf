#pragma once
// The program's property sheet: one tab per page over a row of the
// program's buttons "确定", "取消", then "应用" unless the header flags hold
// PSH_NOAPPLYNOW and "帮助" when they hold PSH_HASHELP. The sheet has no
// system menu and no close box. OK and Apply let every page apply its
// values; OK then closes when all of them accepted.

#include <memory>
#include <string>
#include <vector>

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

enum : DWORD { PSH_NOAPPLYNOW = 0x80, PSH_HASHELP = 0x200 };
enum : UINT { ID_APPLY_NOW = 0x3021, IDHELP = 9 };

// A page of the sheet: a child dialog from its template, titled by the
// template's caption. Enter and Escape inside it go to the sheet's buttons.
class CQVPropertyPage : public CQVBaseDialog {
public:
    explicit CQVPropertyPage(UINT templateId) : CQVBaseDialog(templateId, nullptr) {}
    // Takes the page's values; FALSE keeps the sheet open on this page.
    virtual BOOL OnApply() { return UpdateData(TRUE); }
    void OnOK() override {}
    void OnCancel() override {}
};

struct PROPSHEETHEADER {
    DWORD dwFlags = 0;
};

class CQVPropertySheet : public CQVBaseDialog {
public:
    CQVPropertySheet(const std::string& caption, CWnd* parent = nullptr, UINT selectPage = 0);
    ~CQVPropertySheet() override;

    // The sheet does not own its pages; add them before DoModal.
    void AddPage(CQVPropertyPage* page) { m_pagesToAdd.push_back(page); }
    int GetPageCount() const { return static_cast<int>(m_pagesToAdd.size()); }
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);

    BOOL OnInitDialog() override;
    // Creates one button of the row with its caption from the string table.
    BOOL AddButton(UINT stringId, UINT controlId);
    // The buttons made, in order.
    const std::vector<std::unique_ptr<CQVButton>>& Buttons() const { return m_buttons; }

    PROPSHEETHEADER m_psh;
    // The sheet's mode without a button row.
    BOOL m_bNoButtonRow = FALSE;

protected:
    // The row of buttons by the header flags; FALSE when a button could not be made.
    virtual BOOL CreateButtons();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;
    // The pages' windows end before the sheet's.
    void OnDestroy() override;

private:
    BOOL ApplyPages();

    std::string m_strCaption;
    UINT m_nSelectPage;
    std::vector<CQVPropertyPage*> m_pagesToAdd;
    std::vector<std::unique_ptr<CQVButton>> m_buttons;
    class QTabWidget* m_tabs = nullptr;
    class QHBoxLayout* m_buttonRow = nullptr;
};
