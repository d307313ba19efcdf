#pragma once
// "选择符号" (dialog 476): the symbol picker. Tab "图标" offers the images
// of the shared image lists, tab "特殊符号" the GBK special characters. On a
// chart it stays open beside the chart: while it holds a selection the next
// click into a K-line pane places a symbol drawing of it and the selection
// is cleared, so one symbol after another can be placed. The quick-tool
// editor shows it modally with the icon page only, where a double click on
// an icon confirms it.

#include "controls/dialogs/QVModelessDlg.h"
#include "controls/ui/XTabCtrl.h"
#include "drawings/SymbolPickerGrid.h"

#include <memory>

class CSpecialIconDlg;
class CSpecialWordDlg;

class CSpecialCharDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 476;
    static constexpr UINT IDC_TAB = 1294;

    explicit CSpecialCharDlg(CWnd* parent = nullptr);
    ~CSpecialCharDlg() override;

    // Offer the character page (default 1); a double click on an icon confirms (default 0).
    BOOL m_bWordPage = TRUE;
    BOOL m_bDoubleClickOk = FALSE;
    // The icon chosen when the dialog ended with OK; -1 before.
    int m_nChosenIcon = -1;

    // The selection of the current tab; false (no symbol) when it is outside
    // the icons or characters there are.
    BOOL GetSelection(SSpecialSelection& selection) const;
    void ClearSelection();
    BOOL HasSelection() const;

    // The modal icon-only picker: the chosen image number, -1 for none or cancel.
    static int PickIcon(CWnd* parent);

    int DoModal() override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    CXTabCtrl& Tabs() { return m_tabs; }
    CSpecialIconDlg* IconPage() const { return m_pIconPage.get(); }
    CSpecialWordDlg* WordPage() const { return m_pWordPage.get(); }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    CXTabCtrl m_tabs;
    std::unique_ptr<CSpecialIconDlg> m_pIconPage;
    std::unique_ptr<CSpecialWordDlg> m_pWordPage;
    bool m_bModal = false;
};
