/*
 * Lets the user compose a list of root items, each with optional members stacked under it, from
 * candidates offered on four tabs, or choose all markets instead. The model holds the items; the
 * tree and candidate list are views rebuilt from it after each change. m_selItem and m_selMember
 * carry the selection across those rebuilds, and EnableControls derives the button states from
 * them. Edits stay in the model until OnOK writes them to m_pResult, so cancelling leaves the
 * result untouched.
 */
#include "quotelists/ui/ReportMarketSetDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "securities/ui/DialogLists.h"
#include "shell/workspace/QuoteListPages.h"

#include <QCheckBox>
#include <QListWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

constexpr const char kChooseBlock[] = "请选择板块";          // 63075
constexpr const char kTooManyItems[] = "列表项根结点最多20个"; // 63076
// The tab's position is passed to the model as the source number, so this order must match the
// model's sources.
constexpr const char* kTabTexts[kMarketSetSourceCount] = {"市场及板块", "子类", "板块", "券种"};

void RegisterReportMarketSetDlgTemplate()
{
    // A function-local static runs the lambda once, however many dialogs are constructed.
    static const bool done = [] {
        using D = CReportMarketSetDlg;
        RegisterDialogTemplate({D::IDD, "动态显示牌市场设置", 327, 209,
                                {{DlgCtl::Static, D::IDC_TREE_TITLE, "列表项目"},
                                 {DlgCtl::Custom, D::IDC_TREE, ""},
                                 {DlgCtl::Check, D::IDC_ALL_MARKETS, "全部市场"},
                                 {DlgCtl::Button, D::IDC_ADD, "加入->>"},
                                 {DlgCtl::Button, D::IDC_ADD_TO, "叠加到->>"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "<<-删除"},
                                 {DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Custom, D::IDC_CANDIDATES, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the template before the base class receives its id; base classes
// are initialised first, so the constructor body would be too late.
CReportMarketSetDlg::CReportMarketSetDlg(const CSecuritiesList& securities, const CSecBlockManager& blocks,
                                         CWnd* parent)
    : CQVBaseDialog((RegisterReportMarketSetDlgTemplate(), IDD), parent), m_model(securities, blocks)
{
}

CReportMarketSetDlg::~CReportMarketSetDlg() = default;

void CReportMarketSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    // Must come first: it creates the custom areas and buttons that the rest of this method
    // fetches and fills.
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* treeArea = GetCustomArea(IDC_TREE);
    m_pTree = new QTreeWidget(treeArea);
    m_pTree->setHeaderHidden(true);
    auto* treeLayout = new QVBoxLayout(treeArea);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    treeLayout->addWidget(m_pTree);
    QWidget* tabArea = GetCustomArea(IDC_TABS);
    m_pTabs = new QTabBar(tabArea);
    for (const char* text : kTabTexts)
        m_pTabs->addTab(QString::fromUtf8(text));
    // All four kinds in sight: the column is as wide as the tabs need.
    m_pTabs->setUsesScrollButtons(false);
    m_pTabs->setElideMode(Qt::ElideNone);
    tabArea->setMinimumWidth(m_pTabs->sizeHint().width());
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_pTabs);
    tabArea->setFixedHeight(m_pTabs->sizeHint().height());
    m_pCandidates = MakeAreaList(GetCustomArea(IDC_CANDIDATES));
    std::vector<QWidget*> buttons;
    for (UINT id : {IDC_ALL_MARKETS, IDC_ADD, IDC_ADD_TO, IDC_REMOVE})
        if (QWidget* w = GetDlgItemWidget(id))
            buttons.push_back(w);
    PlaceInColumns(GetWidget(), {{GetDlgItemWidget(IDC_TREE_TITLE), treeArea}, buttons, {tabArea,
                                  GetCustomArea(IDC_CANDIDATES)}});
    // Connected only after the tabs were added, because adding the first tab already emits
    // currentChanged, at a time when the candidate list does not exist yet.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int) { FillCandidates(0); });
    QObject::connect(m_pTree, &QTreeWidget::itemSelectionChanged, m_pTree, [this] {
        // Copies the user's click into the two selection fields before the buttons are judged by
        // them.
        std::tie(m_selItem, m_selMember) = TreeSelection();
        EnableControls();
    });
    QObject::connect(m_pCandidates, &QListWidget::itemSelectionChanged, m_pCandidates, [this] { EnableControls(); });
}

BOOL CReportMarketSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (!m_strCaption.empty())
        SetWindowText(m_strCaption);
    CheckDlgButton(IDC_ALL_MARKETS, m_bAllMarkets ? 1u : 0u);
    m_pTabs->setCurrentIndex(0);
    // Called explicitly because tab 0 is already current after BuildControls, so setting it again
    // emits no signal.
    FillCandidates(0);
    FillTree();
    EnableControls();
    return TRUE;
}

// Direction 0 loads the caller's items into the model; other values copy the model's items out. A
// null store moves nothing and gives FALSE. Loading does not redraw the tree, so it belongs before
// OnInitDialog.
BOOL CReportMarketSetDlg::TransferItems(int direction, std::vector<MarketSetListItem>* store)
{
    if (!store)
        return FALSE;
    if (direction == 0)
        m_model.SetItems(*store);
    else
        *store = m_model.Items();
    return TRUE;
}

void CReportMarketSetDlg::FillCandidates(int select)
{
    m_candidates = m_model.Candidates(m_pTabs ? m_pTabs->currentIndex() : 0);
    // Without the blocker, clearing and reselecting would call EnableControls on half-built lists;
    // it runs once at the end instead.
    const QSignalBlocker quiet(m_pCandidates);
    m_pCandidates->clear();
    for (const SMarketSetCandidate& c : m_candidates)
        m_pCandidates->addItem(ToQString(c.group ? "[" + c.text + "]" : c.text));
    if (m_pCandidates->count() > 0) {
        // Keeps the requested row within the new list: row 7 of a list that now has 5 entries
        // becomes 4, and -1 (no current row) becomes 0.
        const int row = std::clamp(select, 0, m_pCandidates->count() - 1);
        m_pCandidates->setCurrentRow(row);
        m_pCandidates->scrollToItem(m_pCandidates->item(row));
    }
    EnableControls();
}

void CReportMarketSetDlg::FillTree()
{
    const QSignalBlocker quiet(m_pTree);
    m_pTree->clear();
    const std::vector<MarketSetListItem>& items = m_model.Items();
    QTreeWidgetItem* selected = nullptr;
    for (size_t i = 0; i < items.size(); ++i) {
        // The first entry of an item is its root and supplies its text, so an item must not be
        // empty; entries from 1 on become children.
        auto* root = new QTreeWidgetItem(m_pTree, QStringList(ToQString(items[i].front().name)));
        // Member values of 0 and -1 both mean the root itself.
        if (static_cast<int>(i) == m_selItem && m_selMember <= 0)
            selected = root;
        for (size_t k = 1; k < items[i].size(); ++k) {
            auto* child = new QTreeWidgetItem(root, QStringList(ToQString(items[i][k].name)));
            if (static_cast<int>(i) == m_selItem && static_cast<int>(k) == m_selMember)
                selected = child;
        }
        root->setExpanded(true);
    }
    // When the remembered position no longer exists, the nearest root is taken. The count test
    // also protects the clamp, whose upper bound would be -1 for an empty tree.
    if (!selected && m_pTree->topLevelItemCount() > 0)
        selected = m_pTree->topLevelItem(std::clamp(m_selItem, 0, m_pTree->topLevelItemCount() - 1));
    if (selected)
        m_pTree->setCurrentItem(selected);
    // Signals are blocked here, so the fields are read back by hand; an empty tree resets both to
    // -1.
    std::tie(m_selItem, m_selMember) = TreeSelection();
}

// Gives the root's index and the member's index within the model item. Entry 0 is the root, so a
// child's tree index is raised by one: the second child of the third root gives {2, 2}. A root
// gives -1 as its member, and no selection gives {-1, -1}.
std::pair<int, int> CReportMarketSetDlg::TreeSelection() const
{
    QTreeWidgetItem* item = m_pTree ? m_pTree->currentItem() : nullptr;
    if (!item)
        return {-1, -1};
    if (QTreeWidgetItem* parent = item->parent())
        return {m_pTree->indexOfTopLevelItem(parent), parent->indexOfChild(item) + 1};
    return {m_pTree->indexOfTopLevelItem(item), -1};
}

void CReportMarketSetDlg::EnableControls()
{
    if (!m_pTree)
        return;
    // All markets overrides the manual choice: tree, tabs, candidates and the three buttons are
    // disabled, but the items stay in the model and return when the box is cleared.
    const bool all = IsDlgButtonChecked(IDC_ALL_MARKETS) != 0;
    const bool candidate = m_pCandidates->currentRow() >= 0;
    m_pTree->setEnabled(!all);
    m_pCandidates->setEnabled(!all);
    m_pTabs->setEnabled(!all);
    // Adding needs a candidate, removing needs a tree item, and stacking needs both.
    const std::pair<UINT, bool> states[] = {{IDC_ADD, !all && candidate},
                                            {IDC_ADD_TO, !all && candidate && m_selItem >= 0},
                                            {IDC_REMOVE, !all && m_selItem >= 0}};
    for (const auto& [id, on] : states)
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(on);
}

void CReportMarketSetDlg::OnAdd()
{
    const int row = m_pCandidates->currentRow();
    // The list row doubles as the index into m_candidates, so both must come from the same
    // FillCandidates call.
    if (row < 0 || static_cast<size_t>(row) >= m_candidates.size())
        return;
    switch (m_model.Add(m_pTabs->currentIndex(), m_candidates[static_cast<size_t>(row)])) {
    case CMarketSetModel::EResult::TooMany: QVMessageBox(kTooManyItems, MB_OK | MB_ICONINFORMATION); return;
    case CMarketSetModel::EResult::NotABlock: QVMessageBox(kChooseBlock, MB_OK | MB_ICONINFORMATION); return;
    case CMarketSetModel::EResult::Nothing: return;
    case CMarketSetModel::EResult::Added: break;
    }
    // Selects the last root, where the new item is expected, so FillTree highlights it and a
    // following stack command applies to it.
    m_selItem = static_cast<int>(m_model.Items().size()) - 1;
    m_selMember = -1;
    FillCandidates(row);
    FillTree();
    EnableControls();
}

void CReportMarketSetDlg::OnAddTo()
{
    const int row = m_pCandidates->currentRow();
    if (row < 0 || static_cast<size_t>(row) >= m_candidates.size() || m_selItem < 0)
        return;
    const auto result =
        m_model.AddTo(static_cast<size_t>(m_selItem), m_pTabs->currentIndex(), m_candidates[static_cast<size_t>(row)]);
    if (result == CMarketSetModel::EResult::NotABlock)
        QVMessageBox(kChooseBlock, MB_OK | MB_ICONINFORMATION);
    if (result != CMarketSetModel::EResult::Added)
        return;
    // Selects the member just stacked: an item that now has 3 entries gives member 2.
    m_selMember = static_cast<int>(m_model.Items()[static_cast<size_t>(m_selItem)].size()) - 1;
    FillCandidates(row);
    FillTree();
    EnableControls();
}

void CReportMarketSetDlg::OnRemove()
{
    if (m_selItem < 0)
        return;
    // With the root selected the whole item goes, members included, and 0 is what tells the model
    // so; a larger number removes just that member.
    const bool wholeItem = m_selMember <= 0;
    m_model.Remove(static_cast<size_t>(m_selItem), wholeItem ? 0 : static_cast<size_t>(m_selMember));
    // Moves to the item before the removed one: after removing item 2, item 1 is selected. Item 0
    // stays at 0, and FillTree turns that into -1 if nothing is left.
    if (wholeItem)
        m_selItem = std::max(0, m_selItem - 1);
    m_selMember = -1;
    FillCandidates(m_pCandidates->currentRow());
    FillTree();
    EnableControls();
}

void CReportMarketSetDlg::OnAllMarkets() { EnableControls(); }

BOOL CReportMarketSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_ADD_TO: OnAddTo(); return TRUE;
    case IDC_REMOVE: OnRemove(); return TRUE;
    case IDC_ALL_MARKETS: OnAllMarkets(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

void CReportMarketSetDlg::OnOK()
{
    m_bAllMarkets = IsDlgButtonChecked(IDC_ALL_MARKETS) != 0;
    // An empty list is accepted only with all markets; otherwise the dialog stays open, because
    // the base OnOK is not reached.
    if (!m_bAllMarkets && m_model.Items().empty()) {
        QVMessageBox(kChooseBlock, MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (m_pResult) {
        m_pResult->m_dwListMode = m_bAllMarkets ? 1 : 0;
        // With all markets chosen the pages already in the result are kept, and only the mode
        // changes.
        if (!m_bAllMarkets)
            m_pResult->m_pages = m_model.TabPages();
    }
    CQVBaseDialog::OnOK();
}
