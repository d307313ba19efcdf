/*
 * Picks the scheme and page a chart window opens with, on top of the scheme box and page list of
 * CLayoutSetDlg. OnInitDialog lets the base fill both, then fills them again around the saved
 * choice; a scheme change refills the list, and OnOK copies the choice into public members for the
 * caller. The base needs its view set before the dialog opens, since without a market code the
 * page list stays empty.
 */
#include "shell/layout/ui/DefaultLayoutSetDlg.h"

#include "foundation/ini/ParamSections.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "shell/layout/LayoutItemGroup.h"
#include "shell/layout/LayoutPagesView.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/LayoutDialogLists.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

void RegisterDefaultLayoutSetDlgTemplate()
{
    static const bool done = [] {
        using D = CDefaultLayoutSetDlg;
        RegisterDialogTemplate({D::IDD, "设置初始版面", 220, 200,
                                {{DlgCtl::Check, D::IDC_USE_CUSTOM, "以定制版面为初始进入版面"},
                                 {DlgCtl::Static, 0, "版面方案"},
                                 {DlgCtl::DropList, D::IDC_SCHEME, ""},
                                 {DlgCtl::Custom, D::IDC_PAGES, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// start is held by reference, so it must stay alive until OnInitDialog has read it.
CDefaultLayoutSetDlg::CDefaultLayoutSetDlg(CLayoutTree* tree, const CSecuritiesList* markets,
                                           const CLytSetParam& start, CWnd* parent)
    : CLayoutSetDlg(tree, markets, parent, (RegisterDefaultLayoutSetDlgTemplate(), IDD)), m_start(start)
{
}

BOOL CDefaultLayoutSetDlg::OnInitDialog()
{
    CLayoutSetDlg::OnInitDialog();
    // The kept initial scheme when it is still there, else the chart's own.
    std::string scheme;
    if (m_pTree) {
        const std::string shown = m_pView ? m_pView->PagesSchemeName() : std::string();
        for (const auto& s : m_pTree->Schemes())
            if (!m_start.m_strScheme.empty() && s->GetName() == m_start.m_strScheme)
                scheme = s->GetName();
        // The scheme on show is taken only if the tree still has it; otherwise scheme stays empty
        // and the box is left without a choice.
        if (scheme.empty() && m_pTree->FindScheme(shown))
            scheme = shown;
    }
    FillSchemes(scheme);
    // FillSchemes falls back to the first scheme when the name is not found, so that choice is
    // undone here; OnOK refuses an empty box.
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SCHEME)); combo && scheme.empty())
        combo->setCurrentIndex(-1);
    {
        const QSignalBlocker quiet(m_pList); // choosing here previews nothing
        // FillPageList has a blocker of its own that restores the previous state, so signals stay
        // off through SelectRow as well.
        FillPageList(scheme);
        // SelectRow replaces the earlier selection, so when two pages carry the saved name the
        // later row stays selected.
        if (!m_start.m_strLayout.empty())
            for (size_t i = 0; i < m_arrPages.size(); ++i)
                if (m_arrPages[i]->m_strName == m_start.m_strLayout)
                    SelectRow(static_cast<int>(i));
    }
    CheckDlgButton(IDC_USE_CUSTOM, m_start.m_bOpenLayout ? 1 : 0);
    return TRUE;
}

BOOL CDefaultLayoutSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        EndDialog(IDCANCEL);
        return TRUE;
    }
    if (id == IDC_SCHEME && HIWORD(wParam) == CBN_SELCHANGE) {
        const QSignalBlocker quiet(m_pList);
        FillPageList(GetDlgItemText(IDC_SCHEME));
        return TRUE;
    }
    // This goes past CLayoutSetDlg::OnCommand on purpose of behaviour: the management commands do
    // not run here, and a scheme change selects no first page, so the user has to pick one.
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CDefaultLayoutSetDlg::OnOK()
{
    const CLayoutItemGroup* page = SelectedPage();
    if (!page) {
        QVMessageBox("请选择版面", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SCHEME));
    if (!combo || combo->currentIndex() < 0) {
        QVMessageBox("请选择方案", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // The results are written only after both checks have passed, so a refused OK leaves them as
    // they were.
    m_bUseCustom = IsDlgButtonChecked(IDC_USE_CUSTOM) != 0;
    m_strSchemeName = FromQString(combo->currentText());
    m_strPageName = page->m_strName;
    EndDialog(IDOK);
}
