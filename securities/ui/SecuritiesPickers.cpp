/*
 * Runs two modal dialogs over lists of CSecurities pointers: one picks securities from a market
 * tree, the other edits a list of them. In the picker a tree selection arrives as a window
 * message, ShowObject fills the list from the block, and OnOK or the keyboard wizard leaves the
 * result in m_arrChosen and m_pLastChosen. The editor works on its own vector, m_arrSecurities,
 * and opens the picker to add to it. It writes nothing back to a block: the caller reads the
 * vector and m_bModified after DoModal.
 */
#include "securities/ui/SecuritiesPickers.h"

#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QKeyEvent>
#include <QShortcut>

#include <algorithm>
#include <unordered_set>

namespace {

// The constructors call this through a comma expression in the base initializer, so both templates
// are registered before CQVBaseDialog receives the IDD.
void RegisterSecuritiesPickersTemplates()
{
    // A local static is initialized once, so opening further dialogs does not register the
    // templates again.
    static const bool done = [] {
        RegisterDialogTemplate({CSelectSecuritiesDlg::IDD, "选择证券", 300, 220,
                                {{DlgCtl::Custom, CSelectSecuritiesDlg::IDC_TREE, ""},
                                 {DlgCtl::Custom, CSelectSecuritiesDlg::IDC_LIST, ""},
                                 {DlgCtl::Static, CSelectSecuritiesDlg::IDC_HINT, "按Ctrl或SHIFT键可复选,Ctrl+A全选"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({CListBlkSecuDlg::IDD, "选择证券", 160, 220,
                                {{DlgCtl::Custom, CListBlkSecuDlg::IDC_LIST, ""},
                                 {DlgCtl::Button, CListBlkSecuDlg::IDC_ADD, "新增"},
                                 {DlgCtl::Button, CListBlkSecuDlg::IDC_REMOVE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// ---------------------------------------------------------------- CSelectSecuritiesDlg

CSelectSecuritiesDlg::CSelectSecuritiesDlg(BOOL single, CWnd* parent)
    : CQVBaseDialog((RegisterSecuritiesPickersTemplates(), IDD), parent), m_bSingle(single)
{
}

void CSelectSecuritiesDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST), !m_bSingle);
    PlaceInColumns(GetWidget(), {{GetCustomArea(IDC_TREE)}, {GetCustomArea(IDC_LIST)}});
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, m_pList, [this] { OnOK(); });
    // A security returned by the wizard ends the dialog at once, whether or not the list shows it;
    // null leaves the dialog open.
    WatchWizardKeys(m_pList, [this](char typed) {
        if (CSecurities* s = PickSecurityByKeyboard(typed, this)) {
            m_pLastChosen = s;
            m_arrChosen.push_back(s);
            EndDialog(IDOK);
        }
    });
}

BOOL CSelectSecuritiesDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    CSecBlock* first = m_tree.EmbedInPicker(*this, IDC_TREE);
    // The hint speaks of selecting several rows, so it is hidden for a single pick, in step with
    // the !m_bSingle passed to MakeAreaList.
    if (CWnd* hint = GetDlgItem(IDC_HINT))
        hint->ShowWindow(m_bSingle ? SW_HIDE : SW_SHOW);
    ShowObject(first);
    return TRUE;
}

LRESULT CSelectSecuritiesDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits of wParam carry the category. A category without a security list passes
    // null, which empties the list and so makes OnOK refuse.
    if (msg == WM_MARKET_TREE_SELECTED) {
        ShowObject(IsSecurityListCategory(static_cast<uint16_t>(wParam)) ? m_tree.GetItemBlock(m_tree.GetSelectedTreeItem())
                                                                         : nullptr);
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

void CSelectSecuritiesDlg::ShowObject(CSecBlock* block)
{
    // OnOK tests m_pShown, so it has to follow the list even when block is null.
    m_pShown = block;
    m_pList->clear();
    if (!block)
        return;
    // Securities of one name in several markets differ by their codes.
    for (CSecurities* s : block->Members())
        AddListRow(m_pList, s->GetCode() + " " + s->GetName(), s);
    // Makes the first row current, so OK has something to take without a click.
    if (m_pList->count() > 0)
        m_pList->setCurrentRow(0);
}

void CSelectSecuritiesDlg::OnOK()
{
    const std::vector<QListWidgetItem*> rows = SelectedRows(m_pList);
    if (!m_pShown || rows.empty()) {
        QVMessageBox("请选择证券", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Starts the result afresh, so it holds the rows of this confirmation; m_pLastChosen ends as
    // the last of them.
    m_arrChosen.clear();
    for (QListWidgetItem* row : rows)
        if (CSecurities* s = RowData<CSecurities>(row)) {
            m_arrChosen.push_back(s);
            m_pLastChosen = s;
        }
    EndDialog(IDOK);
}

// ---------------------------------------------------------------- CListBlkSecuDlg

CListBlkSecuDlg::CListBlkSecuDlg(CSecBlock* block, CWnd* parent)
    : CQVBaseDialog((RegisterSecuritiesPickersTemplates(), IDD), parent), m_pBlock(block)
{
}

// m_bGivenStart tells an empty starting list from no list at all. Without it an empty range would
// fall through to the master list in OnInitDialog.
CListBlkSecuDlg::CListBlkSecuDlg(std::vector<CSecurities*> start, CWnd* parent)
    : CQVBaseDialog((RegisterSecuritiesPickersTemplates(), IDD), parent), m_pBlock(nullptr), m_bGivenStart(true),
      m_start(std::move(start))
{
}

void CListBlkSecuDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST), true);
}

BOOL CListBlkSecuDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_arrSecurities.clear();
    if (m_bGivenStart) {
        m_arrSecurities = m_start;
    } else if (m_pBlock) {
        // The assignment copies the pointers, so edits here leave the block alone, and the caller
        // can clear the block before refilling it from this vector.
        m_arrSecurities = m_pBlock->Members();
    } else if (CSecBlockManager* manager = CSecBlockManager::GetGlobal(); manager && manager->GetList()) {
        for (CSecurities& s : manager->GetList()->GetSecurities())
            m_arrSecurities.push_back(&s);
    }
    Refill();
    return TRUE;
}

void CListBlkSecuDlg::Refill()
{
    m_pList->clear();
    for (CSecurities* s : m_arrSecurities)
        AddListRow(m_pList, s->GetName(), s);
}

// Appends in the order chosen, skipping nulls and securities already held. With A, B held and B,
// C, C chosen, insert succeeds for the first C alone and the list becomes A, B, C.
void CListBlkSecuDlg::AddSecurities(const std::vector<CSecurities*>& chosen)
{
    std::unordered_set<const CSecurities*> held(m_arrSecurities.begin(), m_arrSecurities.end());
    for (CSecurities* s : chosen)
        if (s && held.insert(s).second)
            m_arrSecurities.push_back(s);
    Refill();
    m_bModified = true;
}

void CListBlkSecuDlg::RemoveSelected()
{
    // The pointers are gathered before Refill destroys the rows they are read from. Erasing by
    // pointer keeps the order of the remaining securities.
    std::unordered_set<const CSecurities*> gone;
    for (QListWidgetItem* row : SelectedRows(m_pList))
        gone.insert(RowData<CSecurities>(row));
    std::erase_if(m_arrSecurities, [&gone](const CSecurities* s) { return gone.count(s) != 0; });
    Refill();
    m_bModified = true;
}

BOOL CListBlkSecuDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: {
        CSelectSecuritiesDlg picker(FALSE, this);
        // The picker's vector is read while the picker is still in scope; a cancelled pick changes
        // nothing.
        if (picker.DoModal() == IDOK)
            AddSecurities(picker.m_arrChosen);
        return TRUE;
    }
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
