/*
 * Computes the union, difference or intersection of two blocks and offers the result for saving
 * into a block. The pickers store only names; OnOK looks the blocks up, fills m_result and shows
 * it with a summary line. SaveAsBlock works on that m_result, so a computation has to come first,
 * and then refreshes the views and the block page. Both ways of asking the user are function
 * members set in the constructor and can be replaced.
 */
#include "securities/ui/CompBlockDlg.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/BlockPickers.h"
#include "securities/ui/SecuritiesCommands.h"
#include "securities/ui/SelectBlockDlg.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>

namespace {

// The row index is the operation code given to CombineBlockMembers and CompBlockSummary, so the
// order here must match theirs: 0, 1, 2.
constexpr const char* kOperations[] = {"并集 (+)", "差集 (-)", "交集 (*)"};

void RegisterCompBlockDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CCompBlockDlg::IDD, "", 300, 200,
                                {{DlgCtl::Static, 0, "源板块:"},
                                 {DlgCtl::Static, CCompBlockDlg::IDC_SOURCE_NAME, ""},
                                 {DlgCtl::Static, 0, "目标板块:"},
                                 {DlgCtl::Static, CCompBlockDlg::IDC_TARGET_NAME, ""},
                                 {DlgCtl::Static, 0, "组合方式:"},
                                 {DlgCtl::DropList, CCompBlockDlg::IDC_OPERATION, ""},
                                 {DlgCtl::List, CCompBlockDlg::IDC_RESULT, ""},
                                 {DlgCtl::Static, CCompBlockDlg::IDC_SUMMARY, ""},
                                 {DlgCtl::Button, CCompBlockDlg::IDC_PICK_SOURCE, "选择源板块"},
                                 {DlgCtl::Button, CCompBlockDlg::IDC_PICK_TARGET, "选择目标板块"},
                                 {DlgCtl::Button, IDOK, "开始计算"},
                                 {DlgCtl::Button, CCompBlockDlg::IDC_SAVE, "存为板块"}}});
        return true;
    }();
    (void)done;
}

CSecBlock* FindNamedBlock(const std::string& name)
{
    // Null for an empty name, a missing manager or a block no longer found under that name.
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    return manager && !name.empty() ? manager->FindBlock(name) : nullptr;
}

} // namespace

// Only the difference puts the count before the target: operation 1 with A, B and 3 gives
// "A板块有3只证券未被B板块包含". A code outside 0 to 2, such as the -1 of a combo without a current row, gives
// an empty string.
std::string CompBlockSummary(int operation, const std::string& source, const std::string& target, int count)
{
    switch (operation) {
    case 0: return Format("%s板块与%s板块总计包含%d只证券", source.c_str(), target.c_str(), count);
    case 1: return Format("%s板块有%d只证券未被%s板块包含", source.c_str(), count, target.c_str());
    case 2: return Format("%s板块与%s板块包含%d只相同证券", source.c_str(), target.c_str(), count);
    default: return {};
    }
}

CCompBlockDlg::CCompBlockDlg(CWnd* parent) : CDialog((RegisterCompBlockDlgTemplate(), IDD), parent)
{
    m_pickBlock = [this]() -> CSecBlock* {
        CSeleBlksTreeDlg picker(this);
        return picker.DoModal() == IDOK ? picker.m_pChosen : nullptr;
    };
    m_addToChosenBlock = [this](const std::vector<CSecurities*>& result) {
        return AddSecuritiesToChosenBlock(result, "选择板块", this);
    };
}

BOOL CCompBlockDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    for (UINT id : {IDC_SOURCE_NAME, IDC_TARGET_NAME})
        if (auto* label = qobject_cast<QLabel*>(GetDlgItemWidget(id)))
            label->setStyleSheet(QStringLiteral("color: rgb(0,0,255)"));
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OPERATION))) {
        for (const char* text : kOperations)
            combo->addItem(QString::fromUtf8(text));
        combo->setCurrentIndex(0);
    }
    if (auto* summary = qobject_cast<QLabel*>(GetDlgItemWidget(IDC_SUMMARY)))
        summary->setWordWrap(true);
    ShowNames();
    return TRUE;
}

BOOL CCompBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PICK_SOURCE: PickSource(); return TRUE;
    case IDC_PICK_TARGET: PickTarget(); return TRUE;
    case IDC_SAVE: SaveAsBlock(); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
    }
}

int CCompBlockDlg::Operation() const
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OPERATION));
    // Without the combo the union is taken.
    return combo ? combo->currentIndex() : 0;
}

void CCompBlockDlg::SetOperation(int operation)
{
    if (auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_OPERATION)))
        combo->setCurrentIndex(operation);
}

void CCompBlockDlg::ShowNames()
{
    SetDlgItemText(IDC_SOURCE_NAME, m_strSource);
    SetDlgItemText(IDC_TARGET_NAME, m_strTarget);
}

// A picker closed with OK but no block keeps the block chosen before.
void CCompBlockDlg::PickSource()
{
    if (CSecBlock* block = m_pickBlock ? m_pickBlock() : nullptr)
        m_strSource = block->GetName();
    ShowNames();
}

void CCompBlockDlg::PickTarget()
{
    if (CSecBlock* block = m_pickBlock ? m_pickBlock() : nullptr)
        m_strTarget = block->GetName();
    ShowNames();
}

// Bound to the compute button through IDOK. It does not call the base, so the page stays open with
// its result.
void CCompBlockDlg::OnOK()
{
    CSecBlock* source = FindNamedBlock(m_strSource);
    CSecBlock* target = FindNamedBlock(m_strTarget);
    // A block deleted or renamed since it was picked is reported like one never picked.
    if (!source || !target) {
        QVMessageBox("请选择源板块和目标板块", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Two names are compared by the block they lead to; a difference of a block with itself would
    // be empty.
    if (source == target) {
        QVMessageBox("请选择不同的板块", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const int operation = Operation();
    // Cleared only after the checks, so a refused computation leaves the earlier result on show
    // and ready to save.
    m_result.clear();
    CombineBlockMembers(source, target, operation, m_result);
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_RESULT))) {
        // Repainting is held back while the rows are replaced, which saves a redraw for each
        // security.
        list->setUpdatesEnabled(false);
        list->clear();
        for (CSecurities* security : m_result)
            list->addItem(ToQString(security->GetName()));
        list->setUpdatesEnabled(true);
    }
    SetDlgItemText(IDC_SUMMARY,
                   CompBlockSummary(operation, source->GetName(), target->GetName(), static_cast<int>(m_result.size())));
}

void CCompBlockDlg::SaveAsBlock()
{
    if (m_result.empty() || !m_addToChosenBlock)
        return;
    // Null means no block was chosen: neither the message nor any refresh follows.
    if (!m_addToChosenBlock(m_result))
        return;
    QVMessageBox("所选证券已加入到目标板块", MB_OK | MB_ICONINFORMATION);
    NotifyBlockViews();
    // Refilled last, after the securities have joined their block, and only while the block page
    // has a window.
    if (m_pOwnerPage && m_pOwnerPage->IsWindow())
        m_pOwnerPage->ResetSelection();
}

std::string CCompBlockDlg::SummaryText() const
{
    return GetDlgItemText(IDC_SUMMARY);
}

// Reads the rows back from the list widget, not from m_result, so it tells what is displayed.
std::vector<std::string> CCompBlockDlg::ResultRows() const
{
    std::vector<std::string> rows;
    if (auto* list = qobject_cast<QListWidget*>(GetDlgItemWidget(IDC_RESULT)))
        for (int i = 0; i < list->count(); ++i)
            rows.push_back(list->item(i)->text().toStdString());
    return rows;
}
