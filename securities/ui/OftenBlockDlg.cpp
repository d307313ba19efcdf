/*
 * Lists the global block manager's often-used blocks and leaves the user's pick in m_pChosen for
 * the caller. Adding and removing go straight to the manager, not to a copy held until OK, and
 * Refill then rebuilds the rows from it. The rows carry block pointers, which the click handlers
 * turn into the choice. m_bSettingMode has to be set before the dialog opens, because OnInitDialog
 * reads it to lift the need for a choice.
 */
#include "securities/ui/OftenBlockDlg.h"

#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/MarketTreeWnd.h"

namespace {

void RegisterOftenBlockDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CSelectOftenBlockDlg::IDD, "选择常用板块", 150, 200,
                                {{DlgCtl::Custom, CSelectOftenBlockDlg::IDC_LIST, ""},
                                 {DlgCtl::Button, CSelectOftenBlockDlg::IDC_ADD, "新增"},
                                 {DlgCtl::Button, CSelectOftenBlockDlg::IDC_REMOVE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

CSelectOftenBlockDlg::CSelectOftenBlockDlg(CWnd* parent) : CQVBaseDialog((RegisterOftenBlockDlgTemplate(), IDD), parent) {}

void CSelectOftenBlockDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST), true);
    QObject::connect(m_pList, &QListWidget::itemClicked, m_pList,
                     [this](QListWidgetItem* item) { m_pChosen = RowData<CSecBlock>(item); });
    // The choice is stored before OnOK, which would otherwise ask about a missing selection.
    QObject::connect(m_pList, &QListWidget::itemDoubleClicked, m_pList, [this](QListWidgetItem* item) {
        m_pChosen = RowData<CSecBlock>(item);
        OnOK();
    });
}

BOOL CSelectOftenBlockDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_bSettingMode) {
        SetWindowText("设置常用板块");
        m_bSelectionRequired = FALSE;
    }
    Refill();
    // A choice left from before the dialog opened is dropped, so OK returns only what was clicked
    // this time.
    m_pChosen = nullptr;
    CMarketTreeWnd::RefreshMainTree();
    return TRUE;
}

void CSelectOftenBlockDlg::Refill()
{
    m_pList->clear();
    if (CSecBlockManager* manager = CSecBlockManager::GetGlobal())
        for (CSecBlock* block : manager->GetOftenList())
            AddListRow(m_pList, block->GetName(), block);
}

void CSelectOftenBlockDlg::AddBlocks(const std::vector<CSecBlock*>& blocks)
{
    // Null entries are skipped, since OnCommand may pass a list holding just an unset choice.
    // Without a manager nothing is added and the list comes out empty.
    if (CSecBlockManager* manager = CSecBlockManager::GetGlobal())
        for (CSecBlock* block : blocks)
            if (block)
                manager->AddOftenBlock(block);
    Refill();
}

void CSelectOftenBlockDlg::RemoveSelected()
{
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    if (!manager)
        return;
    for (QListWidgetItem* row : SelectedRows(m_pList)) {
        CSecBlock* block = RowData<CSecBlock>(row);
        // A removed block must not remain the choice, or OK would hand it to the caller.
        if (block == m_pChosen)
            m_pChosen = nullptr;
        manager->RemoveOftenBlock(block);
    }
    // The rows are rebuilt only after the loop, because clearing the list deletes the items that
    // the loop is still reading.
    Refill();
}

BOOL CSelectOftenBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: {
        CBlockManagerDlg picker(this, TRUE);
        // Several picked blocks arrive in chosenBlocks; when that is empty, the single choice is
        // wrapped into a list of one.
        if (picker.DoModal() == IDOK)
            AddBlocks(picker.m_state.chosenBlocks.empty() ? std::vector<CSecBlock*>{picker.m_state.chosen}
                                                          : picker.m_state.chosenBlocks);
        return TRUE;
    }
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

void CSelectOftenBlockDlg::OnOK()
{
    // Without a required choice, Yes leaves as a cancel and No keeps the dialog open. In setting
    // mode the question is skipped and OK closes with m_pChosen possibly null.
    if (!m_pChosen && m_bSelectionRequired) {
        if (QVMessageBox("没有选择板块,是否退出？", MB_YESNO | MB_ICONQUESTION) == IDYES)
            EndDialog(IDCANCEL);
        return;
    }
    EndDialog(IDOK);
}
