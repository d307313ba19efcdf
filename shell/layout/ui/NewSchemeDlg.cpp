/*
 * Collects a name and a set of checked pages for a new scheme. SetScheme supplies the source
 * scheme, whose pages OnInitDialog turns into checkable rows, each carrying its page pointer. OnOK
 * checks the name, then gathers the pointers of the checked rows, and writes the results only when
 * every check has passed. Creating the scheme is left to the caller.
 */
#include "shell/layout/ui/NewSchemeDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/LayoutDialogLists.h"

#include <QTreeWidget>

namespace {

constexpr UINT IDS_ENTER_NAME = 62587, IDS_CAPTION_FROM = 63479;
constexpr UINT IDS_SCHEME_EXISTS = 63591, IDS_CHOOSE_PAGE = 63594;

void RegisterNewSchemeDlgTemplate()
{
    static const bool done = [] {
        using D = CNewSchemeDlg;
        RegisterDialogTemplate({D::IDD, "创建新方案", 180, 190,
                                {{DlgCtl::Static, 0, "方案名称:"},
                                 {DlgCtl::Edit, D::IDC_NAME, ""},
                                 {DlgCtl::Static, 0, "选取方案布局文件"},
                                 {DlgCtl::Custom, D::IDC_PAGES, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The template is registered inside the base initialiser, before its id is used.
CNewSchemeDlg::CNewSchemeDlg(const CLayoutTree* tree, CWnd* parent)
    : CQVBaseDialog((RegisterNewSchemeDlgTemplate(), IDD), parent), m_pTree(tree)
{
}

// Must be called before the dialog is initialised, as the rows are made only there. With no scheme
// the list stays empty and OnOK refuses for want of a checked page.
void CNewSchemeDlg::SetScheme(CMarketLayoutScheme* scheme)
{
    m_pScheme = scheme;
    m_strSchemeName = scheme ? scheme->GetSchemeName() : std::string();
}

void CNewSchemeDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // OnInitDialog adds its rows to this list, so it has to exist by then.
    m_pList = MakeLayoutList(GetCustomArea(IDC_PAGES), {ToQString(LoadResString(IDS_NAME))});
}

BOOL CNewSchemeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_NAME, m_strName);
    if (!m_pScheme)
        return TRUE;
    SetWindowText(Format(LoadResString(IDS_CAPTION_FROM).c_str(), m_strSchemeName.c_str()));
    for (CLayoutItemGroup* page : m_pScheme->Index()) {
        auto* row = new QTreeWidgetItem(m_pList, {ToQString(page->m_strName)});
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(0, Qt::Unchecked);
        // The page's address travels in the row as an integer and OnOK casts it back. The pages
        // must therefore outlive the dialog and any use of m_arrPages.
        row->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<qulonglong>(page)));
    }
    return TRUE;
}

void CNewSchemeDlg::OnOK()
{
    const std::string name = FromQString(ToQString(GetDlgItemText(IDC_NAME)).trimmed());
    if (name.empty()) {
        QVMessageBox(LoadResString(IDS_ENTER_NAME), MB_OK | MB_ICONWARNING);
        return;
    }
    // Without a tree the check for an existing scheme is skipped.
    if (m_pTree && m_pTree->FindScheme(name)) {
        QVMessageBox(LoadResString(IDS_SCHEME_EXISTS), MB_OK | MB_ICONWARNING);
        return;
    }
    // The name becomes the scheme's folder.
    if (!IsValidSchemeName(name)) {
        QVMessageBox(kInvalidSchemeNameText, MB_OK | MB_ICONWARNING);
        return;
    }
    // Gathered in a local vector, so a refusal leaves m_arrPages as it was.
    std::vector<const CLayoutItemGroup*> pages;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        if (const QTreeWidgetItem* row = m_pList->topLevelItem(i); row->checkState(0) == Qt::Checked)
            pages.push_back(reinterpret_cast<const CLayoutItemGroup*>(row->data(0, Qt::UserRole).value<qulonglong>()));
    // A scheme cannot start without pages; at least one row must be checked.
    if (pages.empty()) {
        QVMessageBox(LoadResString(IDS_CHOOSE_PAGE), MB_OK | MB_ICONWARNING);
        return;
    }
    m_strName = name;
    m_arrPages = std::move(pages);
    CQVBaseDialog::OnOK();
}
