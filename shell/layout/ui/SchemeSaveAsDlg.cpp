/*
 * Lets the user pick a scheme, a market and a page name as the target for saving a page.
 * OnInitDialog fills both lists and preselects the place of the current page, if there is one.
 * Each row shows a caption but carries its key as item data, which AddRow stores and RowData reads
 * back. OnOK checks scheme, market and name in that order and sets the result members together at
 * the end.
 */
#include "shell/layout/ui/SchemeSaveAsDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/LayoutDialogLists.h"

#include <QComboBox>
#include <QTreeWidget>

namespace {

constexpr UINT IDS_CHOOSE_SCHEME = 63507, IDS_CHOOSE_MARKET = 63508, IDS_ENTER_PAGE_NAME = 63509;
constexpr UINT IDS_FIRST_PAGE_NAME = 63492, IDS_LAST_PAGE_NAME = 63497;
constexpr const char* kAllMarkets = "全局市场";

void RegisterSchemeSaveAsDlgTemplate()
{
    static const bool done = [] {
        using D = CSchemeSaveAsDlg;
        RegisterDialogTemplate({D::IDD, "另存版面文件", 260, 170,
                                {{DlgCtl::Static, 0, "保存到方案"},
                                 {DlgCtl::Custom, D::IDC_SCHEMES, ""},
                                 {DlgCtl::Static, 0, "适用市场"},
                                 {DlgCtl::Custom, D::IDC_MARKETS, ""},
                                 {DlgCtl::Static, 0, "版面名称"},
                                 {DlgCtl::Combo, D::IDC_PAGE_NAME, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Constructing the item with the list as parent appends it and gives the list ownership, so the
// returned pointer is only for further setup.
QTreeWidgetItem* AddRow(QTreeWidget* list, const std::string& text, const std::string& data)
{
    auto* row = new QTreeWidgetItem(list, {ToQString(text)});
    row->setData(0, Qt::UserRole, ToQString(data));
    return row;
}

// An empty result means no row is selected, which OnOK treats as nothing chosen.
std::string RowData(const QTreeWidget* list)
{
    const int row = SelectedLayoutRow(list);
    return row < 0 ? std::string() : FromQString(list->topLevelItem(row)->data(0, Qt::UserRole).toString());
}

} // namespace

// Registers the template before the base class gets its id. The tree, market list and current page
// are kept as plain pointers and must stay valid while the dialog is in use.
CSchemeSaveAsDlg::CSchemeSaveAsDlg(const CLayoutTree* tree, const CSecuritiesList* markets,
                                   const CLayoutItemGroup* current, CWnd* parent)
    : CQVBaseDialog((RegisterSchemeSaveAsDlgTemplate(), IDD), parent), m_pTree(tree), m_pMarketList(markets), m_pCurrent(current)
{
}

void CSchemeSaveAsDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pSchemes = MakeLayoutList(GetCustomArea(IDC_SCHEMES), {"方案"});
    m_pMarkets = MakeLayoutList(GetCustomArea(IDC_MARKETS), {"市场"});
    m_pSchemes->setHeaderHidden(true);
    m_pMarkets->setHeaderHidden(true);
}

BOOL CSchemeSaveAsDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_pTree)
        for (const auto& scheme : m_pTree->Schemes()) {
            QTreeWidgetItem* row = AddRow(m_pSchemes, scheme->GetName(), scheme->GetName());
            // Without a current page no scheme is preselected here.
            if (m_pCurrent && scheme->GetName() == m_pCurrent->m_strSchemeName)
                row->setSelected(true);
        }
    // A page kept in the public folder belongs to every market, so its row is the all-markets one.
    const bool shared = m_pCurrent && m_pCurrent->m_strMarketFolder == kPublicFolderName;
    // This row is added even without a market list. Its data is the folder name rather than a
    // market code, and that is what m_strMarketCode receives.
    AddRow(m_pMarkets, kAllMarkets, kPublicFolderName)->setSelected(shared);
    if (m_pMarketList)
        for (int i = 0; i < m_pMarketList->GetMarketCount(); ++i) {
            const CSecMarket* market = m_pMarketList->GetMarketAt(i);
            // Null entries and markets with a '$' anywhere in their code are not offered.
            if (!market || market->GetCode().find('$') != std::string::npos)
                continue;
            QTreeWidgetItem* row = AddRow(m_pMarkets, market->GetName(), market->GetCode());
            // The test on shared keeps a market row from being selected besides the all-markets
            // row.
            if (m_pCurrent && !shared && market->GetCode() == m_pCurrent->m_strMarketFolder)
                row->setSelected(true);
        }
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PAGE_NAME))) {
        // Both ends are included: 63492 to 63497 offers six ready-made names.
        for (UINT id = IDS_FIRST_PAGE_NAME; id <= IDS_LAST_PAGE_NAME; ++id)
            combo->addItem(ToQString(LoadResString(id)));
        // Set after the items are added, because Qt makes the first item added to an empty combo
        // box current and would show its text. Without a current page the field is cleared.
        combo->setEditText(ToQString(m_pCurrent ? m_pCurrent->m_strName : std::string()));
    }
    return TRUE;
}

void CSchemeSaveAsDlg::OnOK()
{
    const std::string scheme = RowData(m_pSchemes);
    if (scheme.empty()) {
        QVMessageBox(LoadResString(IDS_CHOOSE_SCHEME), MB_OK | MB_ICONWARNING);
        return;
    }
    const std::string market = RowData(m_pMarkets);
    if (market.empty()) {
        QVMessageBox(LoadResString(IDS_CHOOSE_MARKET), MB_OK | MB_ICONWARNING);
        return;
    }
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_PAGE_NAME));
    // The text is read, not the index, so a typed name counts as well as a listed one.
    const std::string name = combo ? FromQString(combo->currentText().trimmed()) : std::string();
    if (!AcceptPageName(name, LoadResString(IDS_ENTER_PAGE_NAME)))
        return;
    // Reached only when all three answers are accepted; a refusal leaves the earlier values in
    // place.
    m_strSchemeName = scheme;
    m_strMarketCode = market;
    m_strPageName = name;
    CQVBaseDialog::OnOK();
}
