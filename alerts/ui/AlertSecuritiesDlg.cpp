/*
 * Runs the alert monitor window, whose condition and alert lists are rebuilt from the alert system
 * and from the changes the pass scheduler still holds. Adding or editing a condition works on an
 * object of its own, which goes to the scheduler, or straight to the alert system without one. At
 * the end of a pass a listener brings both lists up to date. Condition rows are paired by index
 * with m_listed, and m_bFilling marks the program's own changes to them, so that they are not
 * taken for ticks by the user.
 */
#include "alerts/ui/AlertSecuritiesDlg.h"

#include "alerts/AlertScheduler.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertAnalyzerDlg.h"
#include "alerts/ui/AlertCondSetDlg.h"
#include "alerts/ui/AlertConditionIcons.h"
#include "alerts/ui/AlertResultListCtrl.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Menu.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QCursor>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <set>

namespace {

constexpr unsigned kIdsCaption = 63623, kIdsOn = 63621, kIdsOff = 63622, kIdsStart = 62546, kIdsStop = 62547,
                   kIdsCount = 63463, kIdsNoSecurity = 63624, kIdsDeleteResults = 62602, kIdsDeleteLater = 62601,
                   kIdsShowConditions = 63620, kIdsHideConditions = 63619, kIdsClearAll = 63464,
                   kIdsAlertBlock = 62749;

void RegisterAlertSecuritiesDlgTemplate()
{
    // The initializer of the static runs on the first call only, so further windows do not
    // register the dialog and the menu again.
    static const bool done = [] {
        using D = CAlertSecuritiesDlg;
        RegisterDialogTemplate({D::IDD, "预警", 420, 300,
                                {{DlgCtl::Custom, D::IDC_CONDITIONS, ""},
                                 {DlgCtl::Button, D::IDC_NEW, "新增条件"},
                                 {DlgCtl::Button, D::IDC_EDIT, "修改条件"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除条件"},
                                 {DlgCtl::Button, D::IDC_DELETE_RESULTS, "删除预警"},
                                 {DlgCtl::Custom, D::IDC_RESULTS, ""},
                                 {DlgCtl::Static, D::IDC_STATUS, ""},
                                 {DlgCtl::Check, D::IDC_UNINTERRUPTED, "不间断"},
                                 {DlgCtl::Button, D::IDC_TOGGLE, "预警开始"},
                                 {DlgCtl::Button, D::IDC_HIDE, "隐藏条件"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::Button, D::IDC_ANALYSE, "预警分析"},
                                 {DlgCtl::Button, D::IDC_CLOSE, "关闭窗口"}}});
        RegisterMenuResource(420, {{0, MF_POPUP, 0, "预警"},
                                   {1, MF_STRING, D::ID_DELETE_RECORDS, "删除记录"},
                                   {1, MF_STRING, D::ID_CLEAR_LIST, "清空列表"},
                                   {1, MF_SEPARATOR, 0, ""},
                                   {1, MF_STRING, D::ID_ADD_TO_BLOCK, "加入到板块"},
                                   {1, MF_STRING, D::ID_SHOW_CHART, "查看图形"},
                                   {1, MF_STRING, D::ID_COPY_DATA, "复制数据"}});
        return true;
    }();
    (void)done;
}

// Puts the buttons in one row of their own under the widget.
void RowUnder(QWidget* widget, std::initializer_list<QWidget*> buttons)
{
    if (!widget)
        return;
    // The row can only be appended to a vertical box layout, so the widget must have been given
    // one before; otherwise the buttons stay where they are. Null buttons are skipped.
    auto* layout = qobject_cast<QVBoxLayout*>(widget->layout());
    if (!layout)
        return;
    auto* line = new QHBoxLayout;
    for (QWidget* b : buttons)
        if (b)
            line->addWidget(b);
    line->addStretch(1);
    // Joining the widget's layout makes the buttons children of that widget, so hiding the
    // condition area hides its buttons as well.
    layout->addLayout(line);
}

} // namespace

// The comma expression registers the template before the base constructor receives the id; a call
// in the body would come only after the base had been constructed.
CAlertSecuritiesDlg::CAlertSecuritiesDlg(SAlertMonitorServices services, CWnd* parent)
    : CQVBaseDialog((RegisterAlertSecuritiesDlgTemplate(), IDD), parent), m_services(std::move(services))
{
}

CAlertSecuritiesDlg::~CAlertSecuritiesDlg()
{
    if (m_services.scheduler)
        m_services.scheduler->SetPassListener(nullptr);
}

BOOL CAlertSecuritiesDlg::EnsureWindow()
{
    if (IsWindow())
        return TRUE;
    return Create(IDD, nullptr);
}

uint32_t CAlertSecuritiesDlg::Now() const
{
    return m_services.now ? m_services.now() : static_cast<uint32_t>(CurrentTimeSeconds());
}

bool CAlertSecuritiesDlg::IsMonitoring() const
{
    return m_services.scheduler && m_services.scheduler->IsMonitoring();
}

void CAlertSecuritiesDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base call comes first: the custom areas and the buttons looked up below are made from
    // the template there.
    CQVBaseDialog::BuildControls(tmpl);
    if (QWidget* area = GetCustomArea(IDC_CONDITIONS)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pConditions = new QTreeWidget(area);
        m_pConditions->setRootIsDecorated(false);
        m_pConditions->setUniformRowHeights(true);
        m_pConditions->setAllColumnsShowFocus(true);
        m_pConditions->setColumnCount(4);
        m_pConditions->setHeaderLabels({QString::fromUtf8("预警条件"), QString::fromUtf8("预警类型"),
                                        QString::fromUtf8("监控证券"), QString::fromUtf8("预警数量")});
        for (int c = 1; c < 4; ++c)
            m_pConditions->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        m_pConditions->header()->setSectionResizeMode(QHeaderView::Stretch);
        m_pConditions->setMinimumHeight(110);
        layout->addWidget(m_pConditions);
        RowUnder(area, {GetDlgItemWidget(IDC_NEW), GetDlgItemWidget(IDC_EDIT), GetDlgItemWidget(IDC_DELETE),
                        GetDlgItemWidget(IDC_DELETE_RESULTS)});
        // itemChanged also fires when the program sets a text, an icon or a check state in column
        // 0, so OnConditionTicked has to sort those out by m_bFilling. The list itself is the
        // context object of the connection, which therefore ends with the list.
        QObject::connect(m_pConditions, &QTreeWidget::itemChanged, m_pConditions,
                         [this](QTreeWidgetItem* item, int column) {
                             if (column == 0)
                                 OnConditionTicked(item);
                         });
        QObject::connect(m_pConditions, &QTreeWidget::itemDoubleClicked, m_pConditions,
                         [this](QTreeWidgetItem*, int) { EditCondition(); });
    }
    if (QWidget* area = GetCustomArea(IDC_RESULTS)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pResults = new CAlertResultListCtrl(AlertListMode::Monitor, area);
        m_pResults->setMinimumHeight(150);
        m_pResults->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(m_pResults);
        QObject::connect(m_pResults, &QWidget::customContextMenuRequested, m_pResults, [this](const QPoint& at) {
            // For a scroll area such as this list Qt gives the position in viewport coordinates,
            // so it is mapped from the viewport; mapping from the list itself would be off by the
            // header's height.
            const QPoint global = m_pResults->viewport()->mapToGlobal(at);
            ShowResultMenu(CPoint(global.x(), global.y()));
        });
        QObject::connect(m_pResults, &QTreeWidget::itemDoubleClicked, m_pResults,
                         [this](QTreeWidgetItem*, int) { ShowResultInChart(); });
    }
}

BOOL CAlertSecuritiesDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    if (m_services.alerts)
        CheckDlgButton(IDC_UNINTERRUPTED, m_services.alerts->m_bUninterrupted.load() ? 1 : 0);
    if (m_services.scheduler)
        m_services.scheduler->SetPassListener(
            [this](const SAlertPassReport& report, int added) { OnPassDone(report, added); });
    if (m_services.scheduler)
        m_services.scheduler->SetCheckingListener([this](const CAlertCondition* c) { SetCheckingCondition(c); });
    RefillConditions();
    RefillResults();
    // RefillResults leaves early without an alert system, so the caption and the text of the
    // toggle button are set here in any case.
    UpdateCaption();
    return TRUE;
}

void CAlertSecuritiesDlg::OnDestroy()
{
    // A pass still running ends at its next check and is waited for: the
    // worker is never cut off while it holds the alert system.
    if (m_services.scheduler) {
        // Both listeners go before Stop: a pass that ends during the wait must not call back into
        // a window that is being taken down.
        m_services.scheduler->SetPassListener(nullptr);
        m_services.scheduler->SetCheckingListener(nullptr);
        m_services.scheduler->Stop();
    }
    CQVBaseDialog::OnDestroy();
}

void CAlertSecuritiesDlg::OnCancel()
{
    // Closing keeps the window (it runs hidden); what changed is saved now.
    if (m_services.alerts && m_services.alerts->IsModified())
        m_services.alerts->Save();
    ShowWindow(SW_HIDE);
}

// ---------------------------------------------------------------- lists

CAlertCondition* CAlertSecuritiesDlg::ConditionAt(int row) const
{
    return row >= 0 && row < int(m_listed.size()) ? m_listed[size_t(row)] : nullptr;
}

CAlertCondition* CAlertSecuritiesDlg::SelectedCondition() const
{
    // Without a current item the index is -1, which ConditionAt turns into null, so callers need
    // only the one null check.
    return m_pConditions ? ConditionAt(m_pConditions->indexOfTopLevelItem(m_pConditions->currentItem())) : nullptr;
}

// Every text, tick and icon set here fires itemChanged, so the caller must have m_bFilling set, as
// RefillConditions does.
void CAlertSecuritiesDlg::FillConditionRow(QTreeWidgetItem* item, const CAlertCondition& listed) const
{
    // A change that waits for the pass is shown already.
    const CAlertScheduler* scheduler = m_services.scheduler;
    const CAlertCondition* edited = scheduler ? scheduler->Parked().EditOf(&listed) : nullptr;
    const CAlertCondition& c = edited ? *edited : listed;
    std::string watched = LoadResString(kIdsNoSecurity);
    // No security leaves the resource text, one shows its name, or its code while no security
    // object is attached, and three show "3只".
    if (c.GetCount() == 1) {
        const CAlertMonitorItem* only = c.GetItem(0);
        watched = only->m_pSecurity ? only->m_pSecurity->GetName() : only->FullCode();
    } else if (c.GetCount() > 1) {
        watched = Format("%d只", c.GetCount());
    }
    const std::string texts[] = {c.m_strName, AlertKindCaption(c.m_wKind), watched, Format("%d", c.m_nAlertCount)};
    for (int col = 0; col < 4; ++col) {
        item->setText(col, ToQString(texts[col]));
        if (col > 0)
            item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    }
    item->setCheckState(0, c.HasFlags(ALERT_DISABLED) ? Qt::Unchecked : Qt::Checked);
    // The address of the listed condition is compared and not that of c: a waiting edit is a
    // separate object, and m_pChecking would not match it.
    item->setIcon(0, &listed == m_pChecking ? CheckingConditionIcon() : IdleConditionIcon());
}

void CAlertSecuritiesDlg::SetCheckingCondition(const CAlertCondition* condition)
{
    // Only compared with the listed rows: the pass may have passed a
    // condition that is gone since.
    const CAlertCondition* was = m_pChecking;
    m_pChecking = condition;
    if (!m_pConditions)
        return;
    // A new picture is a change of the row as well: it is no tick of its box.
    const bool filling = m_bFilling;
    m_bFilling = true;
    for (int row = 0; row < m_pConditions->topLevelItemCount() && row < static_cast<int>(m_listed.size()); ++row) {
        const CAlertCondition* c = m_listed[static_cast<size_t>(row)];
        // Only the row left behind and the row reached are touched. At the end of a pass condition
        // is null and matches no row, so the last checked row just goes back to the idle picture.
        if (c == was || c == condition)
            m_pConditions->topLevelItem(row)->setIcon(0, c == condition ? CheckingConditionIcon()
                                                                          : IdleConditionIcon());
    }
    // Restored and not simply cleared, so that a call made while the list is being filled does not
    // end the outer protection early.
    m_bFilling = filling;
}

void CAlertSecuritiesDlg::RefillConditions()
{
    if (!m_pConditions || !m_services.alerts)
        return;
    m_bFilling = true;
    // Taken before the clearing, as it is found through the current item and m_listed. From here
    // on it is only compared, since the condition may be gone by now.
    const CAlertCondition* current = SelectedCondition();
    m_pConditions->clear();
    m_listed.clear();
    const CAlertScheduler* scheduler = m_services.scheduler;
    const CAlertCondition* removal = scheduler ? scheduler->Parked().Removal() : nullptr;
    // A condition waiting to be removed is still in the alert system but no longer listed, and
    // waiting additions follow at the end. With A, B, C in the system, B being removed and D being
    // added, the rows are A, C, D: row 1 is C while index 1 of the system is B. Rows must
    // therefore be resolved through ConditionAt and never through GetCondition.
    for (int i = 0; i < m_services.alerts->GetCount(); ++i)
        if (CAlertCondition* c = m_services.alerts->GetCondition(i); c != removal)
            m_listed.push_back(c);
    if (scheduler)
        for (const auto& added : scheduler->Parked().Additions())
            m_listed.push_back(added.get());
    for (CAlertCondition* c : m_listed) {
        auto* item = new QTreeWidgetItem(m_pConditions);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        FillConditionRow(item, *c);
        if (c == current)
            m_pConditions->setCurrentItem(item);
    }
    // When the former current condition is no longer listed, the first row takes its place, so
    // that the edit and delete buttons have something to act on.
    if (!m_pConditions->currentItem() && m_pConditions->topLevelItemCount() > 0)
        m_pConditions->setCurrentItem(m_pConditions->topLevelItem(0));
    m_bFilling = false;
}

void CAlertSecuritiesDlg::RefillResults()
{
    if (!m_pResults || !m_services.alerts)
        return;
    std::vector<CAlertResultItem*> results;
    const CAlertResultGroup& group = m_services.alerts->Results();
    for (int i = 0; i < group.GetCount(); ++i)
        results.push_back(group.GetResult(i));
    // Replaces all the pointers the list holds, which is why this method has to follow each
    // deletion of alerts. The selection is lost with the old rows.
    m_pResults->SetResults(std::move(results), Now());
    if (m_pResults->topLevelItemCount() > 0)
        m_pResults->scrollToBottom();
    UpdateStatus();
    UpdateCaption();
}

void CAlertSecuritiesDlg::UpdateStatus()
{
    // The resource text is itself the format and has to take exactly one int.
    SetDlgItemText(IDC_STATUS, Format(LoadResString(kIdsCount).c_str(),
                                      m_pResults ? int(m_pResults->Results().size()) : 0));
}

void CAlertSecuritiesDlg::UpdateCaption()
{
    std::string last;
    if (m_pResults && !m_pResults->Results().empty()) {
        const CAlertResultItem& r = *m_pResults->Results().back();
        // The live condition's name is preferred, so a renamed condition shows its new name; the
        // name stored in the alert serves when there is no condition to ask.
        last = Format("%s %s %s", r.FullCode().c_str(), r.m_pSecurity ? r.m_pSecurity->GetName().c_str() : "",
                      (r.m_pCondition ? r.m_pCondition->m_strName : r.m_strConditionName).c_str());
    }
    const bool on = IsMonitoring();
    // The resource format takes two strings in this order: the on or off word, then the latest
    // alert, which is empty when the list is.
    SetWindowText(Format(LoadResString(kIdsCaption).c_str(), LoadResString(on ? kIdsOn : kIdsOff).c_str(),
                         last.c_str()));
    // The button names what a click will do, so it reads as stop while monitoring is on.
    SetDlgItemText(IDC_TOGGLE, LoadResString(on ? kIdsStop : kIdsStart));
}

void CAlertSecuritiesDlg::OnConditionTicked(QTreeWidgetItem* item)
{
    // Leaves at once for changes made by the program; without this each refill would send edits
    // for its own rows.
    if (m_bFilling || !m_pConditions)
        return;
    CAlertCondition* condition = ConditionAt(m_pConditions->indexOfTopLevelItem(item));
    if (!condition || !m_services.alerts)
        return;
    const bool ticked = item->checkState(0) == Qt::Checked;
    // A change of the flags the pass reads goes through the scheduler as an edit.
    auto edited = std::make_unique<CAlertCondition>();
    // A waiting edit is the starting point, so it is not lost: after a parked rename, unticking
    // the row gives an edit with both the new name and the disabled flag.
    const CAlertCondition* base = m_services.scheduler ? m_services.scheduler->Parked().EditOf(condition) : nullptr;
    edited->CopyFrom(base ? *base : *condition);
    // Only the ALERT_DISABLED bit changes; the other flags keep their values.
    edited->m_dwFlags = ticked ? (edited->m_dwFlags & ~uint32_t(ALERT_DISABLED)) : (edited->m_dwFlags | ALERT_DISABLED);
    if (!m_services.alerts->ContainsCondition(condition)) {
        condition->m_dwFlags = edited->m_dwFlags; // an addition still waiting: nobody reads it yet
    } else if (m_services.scheduler) {
        m_services.scheduler->EditCondition(condition, std::move(edited));
    } else {
        condition->CopyFrom(*edited);
    }
    m_services.alerts->SetModified();
}

// ---------------------------------------------------------------- monitoring

void CAlertSecuritiesDlg::ToggleMonitoring()
{
    if (!m_services.scheduler || !m_services.alerts)
        return;
    const bool on = !IsMonitoring();
    // The setting is asked only when monitoring is switched on, and the output blocks are emptied
    // before SetMonitoring, so that nothing the new monitoring puts into them is cleared away. A
    // condition whose block is not found is passed over.
    if (on && m_services.clearBlocksOnStart && m_services.clearBlocksOnStart() && m_services.findBlock)
        for (int i = 0; i < m_services.alerts->GetCount(); ++i)
            if (CSecBlock* block = m_services.findBlock(m_services.alerts->GetCondition(i)->m_strOutputBlockName))
                block->Clear(true);
    m_services.scheduler->SetMonitoring(on);
    // UpdateCaption asks the scheduler for its state, so it has to come after the switch.
    UpdateCaption();
}

void CAlertSecuritiesDlg::OnPassDone(const SAlertPassReport&, int added)
{
    // One-shot conditions and parked changes may have changed the list.
    RefillConditions();
    // The counts are compared as well because alerts can vanish without any being added, for
    // instance with a removal that waited for the pass. With 12 listed and 9 in the group,
    // RefreshTexts would read pointers to deleted alerts, so the list is refilled instead.
    if (added > 0 || (m_pResults && int(m_pResults->Results().size()) != m_services.alerts->Results().GetCount()))
        RefillResults();
    else if (m_pResults)
        m_pResults->RefreshTexts(Now());
    UpdateCaption();
    // Nothing went to an output block: the listed alerts' securities go to "系统预警".
    if (m_services.alerts && !m_services.alerts->m_bBlockOutput && m_services.findBlock && m_pResults)
        if (CSecBlock* block = m_services.findBlock(LoadResString(kIdsAlertBlock)))
            for (CAlertResultItem* r : m_pResults->Results())
                if (r->m_pSecurity)
                    block->AddSecurity(r->m_pSecurity, false);
}

// ---------------------------------------------------------------- conditions

void CAlertSecuritiesDlg::NewCondition()
{
    if (!m_services.alerts)
        return;
    // Declared before the dialog and so destroyed after it: the dialog is given a plain pointer to
    // the condition.
    auto condition = std::make_unique<CAlertCondition>();
    CAlertCondSetDlg dlg(this, true);
    dlg.SetAlertSys(m_services.alerts);
    dlg.SetFormulaTree(m_services.formulas);
    if (m_services.blocks)
        dlg.SetBlocks(m_services.blocks());
    dlg.LoadCondition(condition.get());
    if (dlg.DoModal() != IDOK)
        return; // the new condition goes with the dialog
    dlg.ApplyToCondition();
    if (m_services.scheduler) {
        // The scheduler takes over ownership here. Without one the alert system gets the raw
        // pointer, and ownership is released only when it reports an index; on a negative result
        // the condition is deleted on return.
        m_services.scheduler->AddCondition(std::move(condition));
    } else if (m_services.alerts->AddCondition(condition.get()) >= 0) {
        condition.release();
    }
    m_services.alerts->SetModified();
    RefillConditions();
}

void CAlertSecuritiesDlg::EditCondition()
{
    CAlertCondition* condition = SelectedCondition();
    // Trend line and lightning conditions cannot be changed here, so a double click or the edit
    // button does nothing on them.
    if (!condition || !m_services.alerts || condition->m_wKind == ALERT_KIND_TREND_LINE ||
        condition->m_wKind == ALERT_KIND_LIGHTNING)
        return;
    // The dialog edits a copy (the waiting edit when there is one).
    auto copy = std::make_unique<CAlertCondition>();
    const CAlertCondition* base = m_services.scheduler ? m_services.scheduler->Parked().EditOf(condition) : nullptr;
    copy->CopyFrom(base ? *base : *condition);
    CAlertCondSetDlg dlg(this, false);
    dlg.SetAlertSys(m_services.alerts);
    dlg.SetFormulaTree(m_services.formulas);
    if (m_services.blocks)
        dlg.SetBlocks(m_services.blocks());
    dlg.LoadCondition(copy.get());
    // Up to this point only the copy has been involved, so cancelling leaves the condition as it
    // was.
    if (dlg.DoModal() != IDOK)
        return;
    dlg.ApplyToCondition();
    if (!m_services.alerts->ContainsCondition(condition)) {
        condition->CopyFrom(*copy); // an addition still waiting
    } else if (m_services.scheduler) {
        m_services.scheduler->EditCondition(condition, std::move(copy));
    } else {
        condition->CopyFrom(*copy);
    }
    m_services.alerts->SetModified();
    RefillConditions();
}

void CAlertSecuritiesDlg::DeleteCondition()
{
    CAlertCondition* condition = SelectedCondition();
    // An addition that still waits for the pass is listed but not yet in the alert system, and it
    // cannot be deleted here.
    if (!condition || !m_services.alerts || !m_services.alerts->ContainsCondition(condition))
        return;
    const int answer = QVMessageBox(LoadResString(kIdsDeleteResults), MB_YESNO | MB_ICONQUESTION);
    // Yes deletes the condition with its alerts and No deletes it but keeps them, so No is not a
    // way to cancel; only closing the box is.
    if (answer != IDYES && answer != IDNO)
        return; // closed without an answer: nothing changes
    const bool deleteResults = answer == IDYES;
    if (m_services.scheduler) {
        // A refusal ends with a message, before anything is marked as modified or refilled.
        if (m_services.scheduler->RemoveCondition(condition, deleteResults) == CAlertScheduler::Edit::Refused) {
            QVMessageBox(LoadResString(kIdsDeleteLater), MB_OK | MB_ICONINFORMATION);
            return;
        }
    } else {
        m_services.alerts->RemoveCondition(condition, deleteResults);
    }
    m_services.alerts->SetModified();
    RefillConditions();
    // With Yes the condition's alerts may be deleted already, so their pointers have to leave the
    // list now.
    RefillResults();
}

void CAlertSecuritiesDlg::ToggleConditionArea()
{
    // The state is kept in a flag, as isVisible would also answer no while the whole window is
    // hidden.
    m_bConditionsHidden = !m_bConditionsHidden;
    if (QWidget* area = GetCustomArea(IDC_CONDITIONS))
        area->setVisible(!m_bConditionsHidden);
    SetDlgItemText(IDC_HIDE, LoadResString(m_bConditionsHidden ? kIdsShowConditions : kIdsHideConditions));
}

// ---------------------------------------------------------------- results

void CAlertSecuritiesDlg::DeleteSelectedResults()
{
    if (!m_pResults || !m_services.alerts)
        return;
    const std::vector<CAlertResultItem*> chosen = m_pResults->SelectedResults();
    if (chosen.empty())
        return;
    CAlertResultGroup& group = m_services.alerts->Results();
    // From here until the refill the list still holds pointers to the deleted alerts, so nothing
    // that reads its rows may come in between.
    for (CAlertResultItem* r : chosen)
        group.RemoveAndDelete(r);
    m_services.alerts->SetModified();
    RefillResults();
}

void CAlertSecuritiesDlg::ClearResults()
{
    // Any answer but Yes keeps the alerts.
    if (!m_services.alerts || QVMessageBox(LoadResString(kIdsClearAll), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_services.alerts->Results().DeleteAll();
    m_services.alerts->SetModified();
    RefillResults();
}

void CAlertSecuritiesDlg::AddResultsToBlock()
{
    if (!m_pResults || !m_services.chooseBlock)
        return;
    const std::vector<CAlertResultItem*> chosen = m_pResults->SelectedResults();
    if (chosen.empty())
        return;
    // A picker closed without a choice gives null and nothing is added. Alerts without a security
    // are skipped.
    if (CSecBlock* block = m_services.chooseBlock(this))
        for (CAlertResultItem* r : chosen)
            if (r->m_pSecurity)
                block->AddSecurity(r->m_pSecurity, true);
}

void CAlertSecuritiesDlg::ShowResultInChart()
{
    if (!m_pResults || !m_services.showInChart)
        return;
    // Goes by the current row and not by the selection, so with several rows selected one chart
    // opens. No current row gives index -1 and so null.
    CAlertResultItem* r = m_pResults->ResultAt(m_pResults->indexOfTopLevelItem(m_pResults->currentItem()));
    if (r && r->m_pSecurity)
        m_services.showInChart(r->m_pSecurity);
}

void CAlertSecuritiesDlg::CopyResults()
{
    if (!m_pResults)
        return;
    // The whole list is copied, whatever is selected.
    m_pResults->CopyToClipboard();
}

void CAlertSecuritiesDlg::Analyse()
{
    SAlertAnalyzerServices services;
    services.alerts = m_services.alerts;
    services.showInChart = m_services.showInChart;
    services.chooseBlock = m_services.chooseBlock;
    services.now = m_services.now;
    services.loadDayBars = m_services.loadDayBars;
    CAlertAnalyzerDlg dlg(std::move(services), this);
    dlg.DoModal();
    // Prices and ages may have moved on while the modal dialog was open.
    if (m_pResults)
        m_pResults->RefreshTexts(Now());
}

void CAlertSecuritiesDlg::ShowResultMenu(CPoint screenPoint)
{
    CMenu menu;
    if (!menu.LoadMenu(420))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    // TPM_RETURNCMD makes the call return the chosen id instead of sending a command, and 0 when
    // the menu is dismissed.
    const UINT command = popup->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, this);
    // The id is passed with a high word of 0, which equals BN_CLICKED, so a menu choice passes the
    // test in OnCommand and runs through the same switch as a button click.
    if (command)
        OnCommand(command, 0);
}

BOOL CAlertSecuritiesDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) != BN_CLICKED)
        return CQVBaseDialog::OnCommand(wParam, lParam);
    switch (id) {
    case IDC_TOGGLE: ToggleMonitoring(); return TRUE;
    case IDC_NEW: NewCondition(); return TRUE;
    case IDC_EDIT: EditCondition(); return TRUE;
    case IDC_DELETE: DeleteCondition(); return TRUE;
    case IDC_HIDE: ToggleConditionArea(); return TRUE;
    case IDC_DELETE_RESULTS:
    case ID_DELETE_RECORDS: DeleteSelectedResults(); return TRUE;
    case ID_CLEAR_LIST: ClearResults(); return TRUE;
    case ID_ADD_TO_BLOCK: AddResultsToBlock(); return TRUE;
    case ID_SHOW_CHART: ShowResultInChart(); return TRUE;
    case IDC_COPY:
    case ID_COPY_DATA: CopyResults(); return TRUE;
    case IDC_ANALYSE: Analyse(); return TRUE;
    case IDC_CLOSE: OnCancel(); return TRUE;
    case IDC_UNINTERRUPTED:
        if (m_services.alerts) {
            // This flag is an atomic and is written at once, also during a pass, unlike the flags
            // of a condition, which go through the scheduler.
            m_services.alerts->m_bUninterrupted = IsDlgButtonChecked(IDC_UNINTERRUPTED) ? 1 : 0;
            m_services.alerts->SetModified();
        }
        return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
