/*
 * Lists the security kinds of a CMarketGroup and the market blocks that use the selected one, and
 * lets the user add, rename and delete kinds. The page has no OK button: a confirmed change goes
 * straight into the group, which is then marked as modified. A tree row doubles as an index into
 * Kinds(), so the tree has to be refilled after that list changes. FillKinds silences the tree's
 * signals, which leaves its callers to refresh the buttons and the block list. CKindEditDlg holds
 * the edited values in its public members, and the page stores them.
 */
#include "securities/ui/KindDefineDlg.h"

#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/MarketDefinitionRules.h"
#include "securities/MarketGroup.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Both constructors call this through a comma expression in the base initialiser, so the templates
// are registered before the base class is given IDD. The static flag makes the lambda run once,
// however many dialogs are built.
void RegisterKindDefineDlgTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CKindEditDlg::IDD, "证券类型定义", 160, 60,
                                {{DlgCtl::Static, 0, "序号"},
                                 {DlgCtl::Edit, CKindEditDlg::IDC_ID, ""},
                                 {DlgCtl::Static, 0, "名称"},
                                 {DlgCtl::Edit, CKindEditDlg::IDC_NAME, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        RegisterDialogTemplate({CKindDefineDlg::IDD, "券种", 300, 180,
                                {{DlgCtl::Custom, CKindDefineDlg::IDC_KINDS, ""},
                                 {DlgCtl::Button, CKindDefineDlg::IDC_ADD, "新增"},
                                 {DlgCtl::Button, CKindDefineDlg::IDC_MODIFY, "修改"},
                                 {DlgCtl::Button, CKindDefineDlg::IDC_DELETE, "删除"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// ---- one kind

CKindEditDlg::CKindEditDlg(CMarketGroup& group, const void* self, CWnd* parent)
    : CQVBaseDialog((RegisterKindDefineDlgTemplates(), IDD), parent), m_group(group), m_pSelf(self)
{
}

BOOL CKindEditDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetDlgItemText(IDC_ID, Format("%d", m_nId));
    SetDlgItemText(IDC_NAME, m_strName);
    // The id of an existing kind is locked, since market blocks refer to their kind by that
    // number.
    if (CWnd* id = GetDlgItem(IDC_ID))
        id->EnableWindow(!m_bModify);
    return TRUE;
}

void CKindEditDlg::OnOK()
{
    const std::string idText = GetDlgItemText(IDC_ID);
    std::string name = GetDlgItemText(IDC_NAME);
    // Text that is not a number becomes -1 and is left to CheckKindEdit to judge. m_pSelf is the
    // kind being renamed, or null for a new one.
    const int id = IsNumberString(idText, false) ? std::atoi(idText.c_str()) : -1;
    if (const std::string message = CheckKindEdit(id, name, m_group.Kinds(), m_pSelf); !message.empty()) {
        QVMessageBox(message, MB_OK);
        // The message text itself decides where the focus goes, so this literal has to match the
        // wording used by CheckKindEdit.
        if (message == "请输入内容")
            if (CWnd* edit = GetDlgItem(IDC_NAME))
                edit->SetFocus();
        return;
    }
    // Stored after the check has passed; after a refusal the members still hold what the caller
    // put in.
    m_nId = id;
    m_strName = name;
    CQVBaseDialog::OnOK();
}

// ---- the page

CKindDefineDlg::CKindDefineDlg(CMarketGroup& group, CWnd* parent)
    : CQVBaseDialog((RegisterKindDefineDlgTemplates(), IDD), parent), m_group(group)
{
}

void CKindDefineDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_KINDS);
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    m_pKinds = new QTreeWidget(area);
    m_pKinds->setRootIsDecorated(false);
    m_pKinds->setAllColumnsShowFocus(true);
    m_pKinds->setHeaderLabels({QStringLiteral("序"), QStringLiteral("券种")});
    m_pBlocks = new QListWidget(area);
    m_pBlocks->setToolTip(QStringLiteral("当前类别板块"));
    row->addWidget(m_pKinds, 1);
    row->addWidget(m_pBlocks, 1);
    QObject::connect(m_pKinds, &QTreeWidget::currentItemChanged, m_pKinds, [this] {
        UpdateButtons();
        const int r = SelectedRow();
        if (const CSecKindObj* k = r >= 0 ? m_group.Kinds().GetKind(r) : nullptr)
            ShowKindBlocks(k->m_dwId);
    });
    // A double click gets past the greyed button, which is why OnModify tests for built-in kinds
    // itself.
    QObject::connect(m_pKinds, &QTreeWidget::itemDoubleClicked, m_pKinds, [this] { OnModify(); });
}

BOOL CKindDefineDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The lower limit of 200 keeps the columns usable while the view is still narrow: 200 / 2 - 3
    // = 97 gives widths of 48 and 126.
    const int u = std::max(m_pKinds->viewport()->width(), 200) / 2 - 3;
    m_pKinds->setColumnWidth(0, int(0.5 * u));
    m_pKinds->setColumnWidth(1, int(1.3 * u));
    m_pKinds->headerItem()->setTextAlignment(1, Qt::AlignRight);
    FillKinds(-1);
    UpdateButtons();
    return TRUE;
}

void CKindDefineDlg::FillKinds(int select)
{
    // Without the blocker, clearing and reselecting would run the currentItemChanged handler in
    // the middle of the refill.
    const QSignalBlocker quiet(m_pKinds);
    m_pKinds->clear();
    for (int i = 0; i < m_group.Kinds().GetCount(); ++i) {
        const CSecKindObj* k = m_group.Kinds().GetKind(i);
        auto* item = new QTreeWidgetItem(m_pKinds);
        item->setText(0, ToQString(Format("%d", int(k->m_dwId))));
        item->setText(1, ToQString(k->m_strName));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (select >= 0 && select < m_pKinds->topLevelItemCount())
        m_pKinds->setCurrentItem(m_pKinds->topLevelItem(select));
}

// Returns -1 without a selection. The current item alone is not enough, because Qt can keep an
// item current after it has been deselected.
int CKindDefineDlg::SelectedRow() const
{
    QTreeWidgetItem* item = m_pKinds ? m_pKinds->currentItem() : nullptr;
    return item && item->isSelected() ? m_pKinds->indexOfTopLevelItem(item) : -1;
}

void CKindDefineDlg::UpdateButtons()
{
    // This goes by position, not by id: rows 0 to 10 count as built in and row 11 is the first
    // that can be changed, so the built-in kinds have to stay at the front of the list. No
    // selection gives -1 and disables both buttons too.
    const bool user = SelectedRow() >= kBuiltInKinds;
    if (CWnd* b = GetDlgItem(IDC_MODIFY))
        b->EnableWindow(user);
    if (CWnd* b = GetDlgItem(IDC_DELETE))
        b->EnableWindow(user);
}

// OnDelete counts the entries this leaves in the list to see whether a kind is still in use, so
// filtering the list here would also change what may be deleted.
void CKindDefineDlg::ShowKindBlocks(unsigned kindId)
{
    m_pBlocks->clear();
    for (int i = 0; i < m_group.GetDefinitionCount(); ++i)
        if (const CMarketObj* market = m_group.GetDefinitionAt(i))
            for (int b = 0; b < market->GetKindBlockCount(); ++b)
                if (const CMarketBlockObj* block = market->GetKindBlock(b); block && block->m_wKind == kindId)
                    m_pBlocks->addItem(ToQString(block->m_strName));
}

void CKindDefineDlg::MarkModified()
{
    m_group.Kinds().SetModified(true);
    m_group.SetModified(true);
}

void CKindDefineDlg::OnAdd()
{
    const unsigned proposed = ProposedKindId(m_group.Kinds());
    CKindEditDlg edit(m_group, nullptr, this);
    edit.m_nId = int(proposed);
    if (edit.DoModal() != IDOK)
        return;
    unsigned id = unsigned(edit.m_nId);
    for (int i = 0; i < m_group.Kinds().GetCount(); ++i)
        if (m_group.Kinds().GetKind(i)->m_dwId == id)
            id = proposed; // a taken id gives way to the proposed one
    m_group.Kinds().Add(new CSecKindObj(id, edit.m_strName, 1));
    MarkModified();
    // Sorted before the refill, or the rows would no longer match the indexes in Kinds().
    m_group.Kinds().SortById();
    FillKinds(SelectedRow());
    UpdateButtons();
}

void CKindDefineDlg::OnModify()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (row < kBuiltInKinds) {
        QVMessageBox("系统内置证券类别不得修改", MB_OK);
        return;
    }
    CSecKindObj* kind = m_group.Kinds().GetKind(row);
    CKindEditDlg edit(m_group, kind, this);
    edit.m_nId = int(kind->m_dwId);
    edit.m_strName = kind->m_strName;
    edit.m_bModify = true;
    if (edit.DoModal() == IDOK) {
        kind->m_strName = edit.m_strName;
        MarkModified();
        // A rename does not move the kind, so the same row can be selected again.
        FillKinds(row);
    }
    ShowKindBlocks(kind->m_dwId);
}

void CKindDefineDlg::OnDelete()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    if (row < kBuiltInKinds) {
        QVMessageBox("系统内置证券类别不得删除", MB_OK);
        return;
    }
    CSecKindObj* kind = m_group.Kinds().GetKind(row);
    // Filled again for this kind, so that the count below cannot come from an earlier selection.
    ShowKindBlocks(kind->m_dwId);
    if (m_pBlocks->count() > 0) {
        QVMessageBox("当前券种下有类型板块，请将其转移至其它券种后再删除", MB_OK);
        return;
    }
    m_group.Kinds().RemoveAndDelete(kind);
    MarkModified();
    // Nothing is selected after the refill and the blocked signals do not report it, so the block
    // list and the buttons are reset by hand.
    FillKinds(-1);
    m_pBlocks->clear();
    UpdateButtons();
}

BOOL CKindDefineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
