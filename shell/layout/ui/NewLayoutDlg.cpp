/*
 * Asks for a new page's name, scope and starting point, and leaves the answers in public members
 * for the caller. SetDefaults fills those members before the dialog runs, and OnInitDialog copies
 * them into the controls. TakeChoices reads the radio buttons back, both when the starting point
 * is clicked and on OK. OnOK closes the dialog only once the name is accepted.
 */
#include "shell/layout/ui/NewLayoutDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutPagesView.h"
#include "shell/layout/ui/LayoutDialogLists.h"

#include <QComboBox>

namespace {

constexpr UINT IDS_ENTER_PAGE_NAME = 63685;

void RegisterNewLayoutDlgTemplate()
{
    // The static initialiser runs once, so opening the dialog again does not register the template
    // twice.
    static const bool done = [] {
        using D = CNewLayoutDlg;
        RegisterDialogTemplate({D::IDD, "新建版面", 190, 120,
                                {{DlgCtl::Static, 0, "名称"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Radio, D::IDC_THIS_MARKET, "本市场"},
                                 {DlgCtl::Radio, D::IDC_GLOBAL, "全局"},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Radio, D::IDC_BASED, "基于"},
                                 {DlgCtl::DropList, D::IDC_BASE, ""},
                                 {DlgCtl::Radio, D::IDC_BLANK, "新建空白版面"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma operator registers the template before the base class receives the id.
CNewLayoutDlg::CNewLayoutDlg(CWnd* parent) : CQVBaseDialog((RegisterNewLayoutDlgTemplate(), IDD), parent) {}

void CNewLayoutDlg::SetDefaults(const SNewPageRecord& record, const std::vector<CLayoutItemGroup*>* pages)
{
    m_nScope = record.global ? 1 : 0;
    m_nStart = record.blank ? 1 : 0;
    // A record named "K" proposes the new name "K1" and preselects page "K" as the base.
    m_strName = record.name + "1";
    m_strBasePage = record.name;
    m_pPages = pages;
}

BOOL CNewLayoutDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strName);
    CheckDlgButton(m_nScope ? IDC_GLOBAL : IDC_THIS_MARKET, 1);
    CheckDlgButton(m_nStart ? IDC_BLANK : IDC_BASED, 1);
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BASE))) {
        if (m_pPages && !m_pPages->empty()) {
            int selected = 0;
            for (const CLayoutItemGroup* page : *m_pPages) {
                // The count before the item is added is the index it will get: a match on the
                // third page gives 2. Without a match the first page stays selected; among equal
                // names the last wins.
                if (page->m_strName == m_strBasePage)
                    selected = combo->count();
                combo->addItem(ToQString(page->m_strName));
            }
            combo->setCurrentIndex(selected);
        }
        combo->setEnabled(m_nStart == 0);
    }
    return TRUE;
}

void CNewLayoutDlg::TakeChoices()
{
    // An unchecked pair reads as 0, the same as this market and based on a page.
    m_nScope = IsDlgButtonChecked(IDC_GLOBAL) ? 1 : 0;
    m_nStart = IsDlgButtonChecked(IDC_BLANK) ? 1 : 0;
}

BOOL CNewLayoutDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDC_BASED || id == IDC_BLANK) {
        TakeChoices();
        if (CWnd* combo = GetDlgItem(IDC_BASE))
            combo->EnableWindow(m_nStart == 0);
        return TRUE;
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CNewLayoutDlg::OnOK()
{
    TakeChoices();
    const std::string name = FromQString(ToQString(GetDlgItemText(IDC_NAME)).trimmed());
    // On refusal the dialog stays open with the old name and base page, though the scope and start
    // are already taken.
    if (!AcceptPageName(name, LoadResString(IDS_ENTER_PAGE_NAME)))
        return;
    m_strName = name;
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_BASE));
    // The base page is read even for a blank start, so callers must look at m_nStart first. It is
    // empty when the list has no selection.
    m_strBasePage = combo && combo->currentIndex() >= 0 ? FromQString(combo->currentText()) : std::string();
    CQVBaseDialog::OnOK();
}
