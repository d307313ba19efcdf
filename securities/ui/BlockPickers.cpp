/*
 * Runs two modal pickers that hand back block pointers they do not own. The tree picker follows
 * selection messages from the market tree in m_pChosen, which OnOK, a double click and the
 * keyboard wizard then use to end the dialog. The check list reads the caller's vector to set its
 * ticks and rewrites it on OK, so that vector must outlive the dialog.
 */
#include "securities/ui/BlockPickers.h"

#include "platform/core/MessageBox.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QTreeWidget>

#include <algorithm>

namespace {

void RegisterBlockPickersTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CSeleBlksTreeDlg::IDD, "选择板块", 180, 240,
                                {{DlgCtl::Custom, CSeleBlksTreeDlg::IDC_TREE, ""},
                                 {DlgCtl::Button, CSeleBlksTreeDlg::IDC_BLOCK_MANAGER, "板块管理"},
                                 {DlgCtl::Button, CSeleBlksTreeDlg::IDC_SELF_MANAGER, "自选管理"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({CSelectBlksDlg::IDD, "选择范围", 160, 220,
                                {{DlgCtl::Custom, CSelectBlksDlg::IDC_LIST, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// ---------------------------------------------------------------- CSeleBlksTreeDlg

CSeleBlksTreeDlg::CSeleBlksTreeDlg(CWnd* parent) : CQVBaseDialog((RegisterBlockPickersTemplates(), IDD), parent) {}

BOOL CSeleBlksTreeDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_tree.EmbedInPicker(*this, IDC_TREE);
    // A key typed in the tree opens the keyboard picker. A block picked there ends the dialog at
    // once without OnOK's check; null leaves it open with the earlier choice.
    WatchWizardKeys(m_tree.GetTree(), [this](char typed) {
        if (CSecBlock* block = PickBlockByKeyboard(typed, this)) {
            m_pChosen = block;
            EndDialog(IDOK);
        }
    });
    return TRUE;
}

LRESULT CSeleBlksTreeDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_MARKET_TREE_SELECTED) {
        // wParam's low 16 bits carry the category. A node that is not a security list resets the
        // choice to null, so a block selected earlier cannot be returned by OK.
        m_pChosen = IsSecurityListCategory(static_cast<uint16_t>(wParam)) ? m_tree.GetItemBlock(m_tree.GetSelectedTreeItem())
                                                                          : nullptr;
        return 0;
    }
    if (msg == WM_MARKET_TREE_DBLCLK) {
        // The choice comes from the selection message handled before; on a node without a block
        // the double click does nothing.
        if (m_pChosen)
            OnOK();
        return 0;
    }
    return CQVBaseDialog::WindowProc(msg, wParam, lParam);
}

void CSeleBlksTreeDlg::OnOK()
{
    if (!m_pChosen) {
        QVMessageBox("没有选定目标板块", MB_OK | MB_ICONINFORMATION);
        return;
    }
    EndDialog(IDOK);
}

BOOL CSeleBlksTreeDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_BLOCK_MANAGER: PostToMainWindow(ID_BLOCK_MANAGER); return TRUE;
    case IDC_SELF_MANAGER: PostToMainWindow(ID_SELF_SELECTED_MANAGER); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// ---------------------------------------------------------------- CSelectBlksDlg

CSelectBlksDlg::CSelectBlksDlg(CWnd* parent) : CQVBaseDialog((RegisterBlockPickersTemplates(), IDD), parent) {}

void CSelectBlksDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST));
}

BOOL CSelectBlksDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    std::vector<CSecBlock*> blocks;
    // Without a manager the list stays empty, and OK then empties the caller's vector.
    if (CSecBlockManager* manager = CSecBlockManager::GetGlobal())
        manager->GetSystemBlocks(blocks);
    for (CSecBlock* block : blocks) {
        QListWidgetItem* row = AddListRow(m_pList, block->GetName(), block);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        const bool chosen = m_pBlocks && std::find(m_pBlocks->begin(), m_pBlocks->end(), block) != m_pBlocks->end();
        row->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    return TRUE;
}

void CSelectBlksDlg::OnOK()
{
    if (m_pBlocks) {
        // Rebuilt in row order: with rows A, B, C and a caller's {C, A} still ticked, the result
        // is {A, C}. A block the caller passed that has no row is dropped.
        m_pBlocks->clear();
        for (int i = 0; i < m_pList->count(); ++i)
            if (m_pList->item(i)->checkState() == Qt::Checked)
                m_pBlocks->push_back(RowData<CSecBlock>(m_pList->item(i)));
    }
    EndDialog(IDOK);
}
