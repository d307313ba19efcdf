/*
 * Edits the list of securities that a status bar pane rotates through, with its interval and the
 * items shown. All list changes go to a working copy, from which the list widget is refilled; OK
 * copies it to the target, and Cancel leaves the target as it was. SetSecurities has to come
 * before the dialog runs, and the target must outlive it. EditIndexPaneMonitor wraps the whole
 * round trip for a pane.
 */
#include "shell/ui/StatusBarMoniSetDlg.h"

#include "securities/Securities.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesPickers.h"
#include "shell/statusbar/StatusBarSettings.h"
#include "shell/ui/DialogRanges.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Pairs a check box with its flag. The same table loads the boxes in OnInitDialog and collects
// them in OnOK, so a new item needs a row here as well as its box in the template.
struct ItemBox {
    UINT id;
    uint32_t bit;
};
constexpr ItemBox kItemBoxes[] = {{CStatusBarMoniSetDlg::IDC_LAST, INDEXPANE_LAST},
                                  {CStatusBarMoniSetDlg::IDC_CHANGE, INDEXPANE_CHANGE},
                                  {CStatusBarMoniSetDlg::IDC_PERCENT, INDEXPANE_PERCENT},
                                  {CStatusBarMoniSetDlg::IDC_AMOUNT, INDEXPANE_AMOUNT}};

UINT MonitorTemplate()
{
    using D = CStatusBarMoniSetDlg;
    if (!FindDialogTemplate(D::IDD))
        RegisterDialogTemplate({D::IDD, "监控证券设置", 200, 200,
                                {{DlgCtl::Static, 0, "监控证券列表"},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Static, 0, "刷新时间(秒)"},
                                 {DlgCtl::Edit, D::IDC_SECONDS, ""},
                                 {DlgCtl::Check, D::IDC_LAST, "最新价"},
                                 {DlgCtl::Check, D::IDC_CHANGE, "涨跌值"},
                                 {DlgCtl::Check, D::IDC_PERCENT, "涨跌幅"},
                                 {DlgCtl::Check, D::IDC_AMOUNT, "成交额"},
                                 {DlgCtl::Button, D::IDC_ADD, "增加"},
                                 {DlgCtl::Button, D::IDC_REMOVE, "删除"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
    return D::IDD;
}

} // namespace

CStatusBarMoniSetDlg::CStatusBarMoniSetDlg(CWnd* parent) : CQVBaseDialog(MonitorTemplate(), parent) {}

void CStatusBarMoniSetDlg::SetSecurities(std::vector<CSecurities*>* target)
{
    m_pTarget = target;
    // Copies the pointers, not the securities, which stay owned elsewhere. A null target gives an
    // empty list, and OnOK then writes no list back.
    m_working = target ? *target : std::vector<CSecurities*>{};
}

void CStatusBarMoniSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // The list sits in the custom area, which exists only after the base class has built the
    // controls.
    m_pList = MakeAreaList(GetCustomArea(IDC_LIST), true);
}

BOOL CStatusBarMoniSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemInt(IDC_SECONDS, m_nSeconds);
    for (const ItemBox& box : kItemBoxes)
        CheckDlgButton(box.id, (m_dwFlags & box.bit) ? 1 : 0);
    FillList();
    return TRUE;
}

void CStatusBarMoniSetDlg::FillList()
{
    // An empty working list leaves the rows as they are.
    if (m_working.empty() || !m_pList)
        return;
    m_pList->setUpdatesEnabled(false);
    m_pList->clear();
    // Null entries get no row, so a row number need not match an index in m_working. Each row
    // therefore carries its pointer, which RemoveSelected reads back.
    for (CSecurities* s : m_working)
        if (s)
            AddListRow(m_pList, s->GetName(), s);
    m_pList->setUpdatesEnabled(true);
    m_pList->update();
}

void CStatusBarMoniSetDlg::AddSecurities(const std::vector<CSecurities*>& chosen)
{
    // The set grows as securities are added, so it also catches repeats within the choice: A, B
    // held and B, C, C chosen gives A, B, C. New ones go to the end in the order chosen.
    std::unordered_set<const CSecurities*> held(m_working.begin(), m_working.end());
    for (CSecurities* s : chosen)
        if (s && held.insert(s).second)
            m_working.push_back(s);
    FillList();
}

void CStatusBarMoniSetDlg::RemoveSelected()
{
    std::unordered_set<const CSecurities*> gone;
    for (QListWidgetItem* row : SelectedRows(m_pList)) {
        gone.insert(RowData<CSecurities>(row));
        // Deleting the item takes its row out of the widget. This is needed when the last security
        // goes, because FillList leaves the rows alone for an empty working list.
        delete row;
    }
    // Matches by pointer, so if a security is in the working list twice, both entries go.
    std::erase_if(m_working, [&gone](const CSecurities* s) { return gone.count(s) != 0; });
    FillList();
}

BOOL CStatusBarMoniSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: {
        CSelectSecuritiesDlg picker(FALSE, this);
        if (picker.DoModal() == IDOK)
            AddSecurities(picker.m_arrChosen);
        return TRUE;
    }
    case IDC_REMOVE: RemoveSelected(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

void CStatusBarMoniSetDlg::OnOK()
{
    int seconds = 0;
    // Checked before anything is stored, so a refused number leaves the members and the target
    // untouched.
    if (!ReadIntegerInRange(*this, IDC_SECONDS, kMinSeconds, kMaxSeconds, seconds))
        return;
    m_nSeconds = seconds;
    // Built up from zero, so only bits that have a box in the table survive OK.
    m_dwFlags = 0;
    for (const ItemBox& box : kItemBoxes)
        if (IsDlgButtonChecked(box.id))
            m_dwFlags |= box.bit;
    if (m_pTarget)
        *m_pTarget = m_working;
    CQVBaseDialog::OnOK();
}

bool EditIndexPaneMonitor(CWnd* parent, SIndexPane& pane)
{
    CStatusBarMoniSetDlg dlg(parent);
    dlg.SetSecurities(&pane.rotation);
    // Whole seconds only, forced into the dialog's range: 2500 ms shows as 2, and 0 ms as 1.
    // Confirming without a change then stores 2000 or 1000 ms.
    dlg.m_nSeconds = std::clamp(static_cast<int>(pane.intervalMs / 1000), CStatusBarMoniSetDlg::kMinSeconds,
                                CStatusBarMoniSetDlg::kMaxSeconds);
    dlg.m_dwFlags = pane.itemFlags;
    if (dlg.DoModal() != IDOK)
        return false;
    // The rotation list needs no copying here, because the dialog's OnOK has already written it
    // into the pane.
    pane.intervalMs = static_cast<uint32_t>(dlg.m_nSeconds) * 1000;
    pane.itemFlags = dlg.m_dwFlags;
    return true;
}
