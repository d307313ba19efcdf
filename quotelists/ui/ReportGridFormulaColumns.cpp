// The report grid's formula columns: choosing the indicator of a column,
// computing the columns of the current page one after another on the worker
// threads, and showing and sorting by their values as they arrive.

#include "quotelists/ui/QVReportGridCtrl.h"

#include "acquisition/DriverDataDispatch.h"
#include "formula/FormulaTree.h"
#include "formula/interp/FormulaBinding.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/UserInfoManager.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "quotelists/FieldCatalog.h"
#include "quotelists/FormulaColumnStore.h"
#include "quotelists/ui/FormulaColumnDlg.h"

#include <algorithm>

namespace {

constexpr const char kTooManyFormulaColumns[] = "最多可进行[%d]列指标排序"; // 63824

// Null while no formula binding is registered; callers treat that as having no formulas.
CFormulaTree* ProgramFormulaTree()
{
    IFormulaBinding* binding = GetFormulaBinding();
    return binding ? binding->Formulas() : nullptr;
}

} // namespace

void CQVReportGridCtrl::OnChooseFormulaColumn()
{
    if (!m_data)
        return;
    // The list gets pointers to the grid's own members and takes captions and cell values from
    // them, so later changes to the entries show without another call.
    m_data->SetFormulaColumns(&m_formulaColumns, &m_formulaValues);
    const std::string style = m_data->CurrentStyleName();
    const std::vector<uint32_t> fields = m_data->ColumnFields();
    int column = m_nCurrentColumn;
    if (column < 0) {
        // After the name column, else the second.
        const auto name = std::find(fields.begin(), fields.end(), uint32_t(kFieldName));
        // With the name at index 1 the new column is 2; without a name column it is 1, the second
        // place.
        column = name == fields.end() ? 1 : int(name - fields.begin()) + 1;
        m_nCurrentColumn = column;
    }
    // Limits the index to one past the last column, which means appending: with 5 fields, 8
    // becomes 5.
    column = std::min(column, int(fields.size()));
    CFormulaColumnDlg dialog(this, ProgramFormulaTree());
    const SFormulaColumnEntry* existing = m_formulaColumns.FindByColumn(style, uint16_t(column));
    // A column that already has a formula opens with it; another one starts from the last
    // definition confirmed in this grid.
    dialog.m_def = existing ? existing->def : m_lastChosen;
    if (dialog.DoModal() != IDOK)
        return;
    m_lastChosen = dialog.m_def;
    // A run writes into m_formulaValues by slot, so it has to end before the entries and their
    // slots change.
    StopWorker();
    const int index = m_formulaColumns.SetColumnFormula(style, uint16_t(column), dialog.m_def);
    if (index < 0) {
        QVMessageBox(Format(kTooManyFormulaColumns, kFormulaColumnSlots), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const uint32_t fieldId = m_formulaColumns.Entries()[size_t(index)].fieldId;
    // The field is set only when it differs, because setting it marks the page as changed.
    if (size_t(column) >= fields.size() || fields[size_t(column)] != fieldId)
        m_data->SetColumnField(column, fieldId);
    if (IFormulaColumnStore* store = GetFormulaColumnStore())
        store->StoreColumn(style, column, dialog.m_def);
    RestartIndicatorSort();
    RequestFill();
}

// Brings back the stored formulas of the current page's formula columns that have no entry yet.
// True means at least one came back; computing their values is left to the caller.
bool CQVReportGridCtrl::RestoreFormulaColumns()
{
    IFormulaColumnStore* store = GetFormulaColumnStore();
    if (!m_data || !store)
        return false;
    const std::string style = m_data->CurrentStyleName();
    const std::vector<uint32_t> fields = m_data->ColumnFields();
    bool restored = false;
    for (size_t c = 0; c < fields.size(); ++c) {
        if (!IsFormulaColumnField(fields[c]) || m_formulaColumns.FindByColumn(style, uint16_t(c)))
            continue;
        SFormulaColumnDef def;
        if (!store->FindColumn(style, int(c), def))
            continue;
        const int index = m_formulaColumns.SetColumnFormula(style, uint16_t(c), def);
        // No slot is free, so the remaining columns would fail as well.
        if (index < 0)
            break;
        const uint32_t fieldId = m_formulaColumns.Entries()[size_t(index)].fieldId;
        // The field id follows the slot given now, which can differ from the saved one: a column
        // saved as 605 may return as 600, and the page then has to name 600.
        if (fieldId != fields[c])
            m_data->SetColumnField(int(c), fieldId);
        restored = true;
    }
    return restored;
}

void CQVReportGridCtrl::FollowFormulaColumns()
{
    if (!m_data)
        return;
    const std::string style = m_data->CurrentStyleName();
    const std::vector<uint32_t> fields = m_data->ColumnFields();
    const bool changed = m_formulaColumns.FollowColumns(style, fields);
    // The store is brought into step even when the entries did not change.
    if (IFormulaColumnStore* store = GetFormulaColumnStore())
        store->SyncColumns(style, fields, m_formulaColumns.Entries());
    // Entries that went or moved: the running chain's list of them is stale.
    if (changed)
        RestartIndicatorSort();
}

// Ends the timer and the current run, then computes the page's formula columns from the first one.
// The timer's seconds are capped at 86400, so the product of 86,400,000 milliseconds fits a 32-bit
// UINT.
void CQVReportGridCtrl::RestartIndicatorSort()
{
    KillTimer(kIndicatorSortTimer);
    StopWorker();
    if (!m_data)
        return;
    // Holds indexes into Entries(), so it must be collected again whenever entries go or move.
    m_styleEntries = m_formulaColumns.CollectStyleSortEntries(m_data->CurrentStyleName());
    if (m_styleEntries.empty())
        return;
    m_sortQuoteTime = GetLastQuoteTime();
    // Setting 24: 0 computes the columns once per restart (23027 or a new column).
    if (m_options.indicatorSortSeconds > 0)
        SetTimer(kIndicatorSortTimer, UINT(std::min(m_options.indicatorSortSeconds, 86400)) * 1000u);
    int next = m_sortChain.Begin(m_styleEntries.size());
    // A column whose formula is gone is skipped; the chain goes on.
    while (next >= 0 && !StartIndicatorSort(next))
        next = m_sortChain.Next();
}

bool CQVReportGridCtrl::StartIndicatorSort(int styleEntry)
{
    if (!m_data || styleEntry < 0 || size_t(styleEntry) >= m_styleEntries.size())
        return false;
    // Two steps lead to the entry: if m_styleEntries holds 2 and 5, styleEntry 1 selects entry 5.
    // Both indexes are checked, and false makes the caller try the next one.
    const size_t index = m_styleEntries[size_t(styleEntry)];
    if (index >= m_formulaColumns.Entries().size())
        return false;
    const SFormulaColumnEntry& entry = m_formulaColumns.Entries()[index];
    CFormulaTree* tree = ProgramFormulaTree();
    CFormulaObject* formula = tree ? tree->FindFormula(entry.def.formulaName, 0) : nullptr;
    if (!formula)
        return false;
    SFormulaSortJob job;
    // The worker runs a copy: 删除 in 公式管理 or the formula editor's 确定
    // may delete or rewrite the tree's object while the run goes on.
    job.formula = CopyFormulaForRun(*formula);
    if (!job.formula)
        return false;
    job.slot = entry.slot;
    job.line = entry.def.line;
    job.options.params = entry.def.params;
    // Without the user settings, suspended securities are skipped.
    job.skipSuspended = !g_pUserInfoManager || g_pUserInfoManager->Settings().GetInt(SET_SORT_SKIP_SUSPENDED) != 0;
    // The whole list is computed, not only the visible rows, since the sort needs a value for rows
    // off screen too.
    for (CSecurities* s : m_data->ListSecurities())
        job.items.push_back({s, nullptr, entry.def.period});
    // The callbacks run off the window's thread, so they only post messages to this handle and
    // leave the list and the grid's rows to WindowProc.
    const CWndHandle self = GetHandle();
    ++m_nSortRuns;
    return m_sortWorker.Start(
        std::move(job), &m_formulaValues,
        [this, self](size_t, size_t) {
            // One repaint request at a time; the grid asks the visible rows only.
            if (!m_progressPosted.exchange(true))
                self.PostMessage(kMsgSortProgress);
        },
        [self](bool stopped) { self.PostMessage(kMsgSortDone, stopped ? 1 : 0); });
}

// Sorts by the column just computed, then starts the next one. With several formula columns the
// list is therefore re-sorted after each run and ends ordered by the last one that finished.
void CQVReportGridCtrl::OnSortDone()
{
    const int current = m_sortChain.Current();
    if (m_data && current >= 0 && size_t(current) < m_styleEntries.size()) {
        const size_t index = m_styleEntries[size_t(current)];
        if (index < m_formulaColumns.Entries().size()) {
            const uint32_t fieldId = m_formulaColumns.Entries()[index].fieldId;
            // The column is found by its field id because it may have moved or gone during the
            // run; if it is gone, the sort stays unchanged.
            const std::vector<uint32_t> fields = m_data->ColumnFields();
            const auto at = std::find(fields.begin(), fields.end(), fieldId);
            if (at != fields.end())
                m_data->SetSort(int(at - fields.begin()) + 1, kSortDescending);
        }
    }
    RequestFill();
    int next = m_sortChain.Next();
    while (next >= 0 && !StartIndicatorSort(next))
        next = m_sortChain.Next();
}

LRESULT CQVReportGridCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case kMsgSortProgress:
        // Cleared before the fill is asked for, so values that arrive from now on post a new
        // message instead of being held back by the old one.
        m_progressPosted.store(false);
        RequestFill(true);
        return 0;
    case kMsgSortDone:
        if (wParam == 0) // a stopped run leaves the order as it is
            OnSortDone();
        return 0;
    default:
        return CQVGridCtrlBase::WindowProc(msg, wParam, lParam);
    }
}
