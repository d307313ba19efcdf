// The commands of a quote list that shows the block indexes ("板块指数") or
// the self-defined indexes ("自定义指数"), and its timer 204 that keeps the
// index quotes current. The indexes are the market data's custom-index
// store; the editor of a self-defined index is a command the analysis tools
// register (23161 new, 23165 edit).

#include "quotelists/ui/QVReportGridCtrl.h"

#include "acquisition/CustomIndexList.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "quotelists/CustomIndexMenu.h"
#include "quotelists/ui/CustomIndexCalcRunner.h"
#include "quotelists/ui/ReportGridData.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/ui/BlockManagerDlg.h"
#include "shell/commands/SubsystemCommands.h"

#include <algorithm>

namespace {

// Turns a command id into work on the global index store: creating, deleting and rebuilding
// indexes, recalculating them, or jumping to the block behind one. The target is the grid's
// clicked security, or the focused one when none was clicked. Creating or deleting an index ends
// in a refill request, and calculations are handed to StartCustomIndexCalc. The dynamic-refresh
// command and the timer handler share one mirrored setting: the command starts or stops the timer,
// and the handler tests the setting again on each tick.
enum : UINT {
    kCmdNewBlockIndex = 23156,
    kCmdRefreshBlockIndex = 23157,
    kCmdRefreshAllBlockIndexes = 23158,
    kCmdDeleteBlockIndex = 23160,
    kCmdNewSelfIndex = 23161,
    kCmdDeleteSelfIndex = 23162,
    kCmdRefreshSelfIndex = 23163,
    kCmdRefreshAllSelfIndexes = 23164,
    kCmdEditSelfIndex = 23165,
    kCmdResetBlockMembers = 23166,
    kCmdShowSourceBlock = 23167,
};

// The string resource serves as the format itself, so each id passed here must name a text with a
// single %s for the name.
std::string Text(unsigned id, const std::string& name)
{
    return Format(LoadResString(id).c_str(), name.c_str());
}

} // namespace

void CQVReportGridCtrl::OnCustomIndexCommand(UINT id)
{
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    if (!store) {
        ShowNotProvided(CustomIndexCommandName(id));
        return;
    }
    // Can be null when the grid has no data; only the two "refresh all" commands use it, and they
    // then do nothing.
    CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    CSecurities* clicked = m_pClickedSecurity ? m_pClickedSecurity : GetFocusSecurity();
    switch (id) {
    case kCmdNewBlockIndex: {
        CBlockManagerDlg dialog(this, TRUE);
        dialog.m_strTitle = LoadResString(63210); // 选择板块
        // Closing with OK but without a chosen block counts as a cancel.
        if (dialog.DoModal() != IDOK || !dialog.m_state.chosen)
            return;
        CSecBlock* chosen = dialog.m_state.chosen;
        const std::vector<CSecBlock*>& indexed = store->IndexedBlocks();
        // A block carries at most one index made here, so a duplicate is refused before the store
        // is asked to create anything.
        if (std::find(indexed.begin(), indexed.end(), chosen) != indexed.end()) {
            QVMessageBox(Text(63211, chosen->GetName()), MB_OK | MB_ICONINFORMATION); // 板块指数[%s]已经存在
            return;
        }
        CCustomIndex* index = store->CreateBlockIndex(chosen);
        if (!index) {
            QVMessageBox(Format("板块指数[%s]建立失败", chosen->GetName().c_str()), MB_OK | MB_ICONWARNING);
            return;
        }
        QVMessageBox(Text(63213, chosen->GetName()), MB_OK | MB_ICONINFORMATION); // 板块指数[%s]建立成功
        RequestFill();
        StartCustomIndexCalc({index->m_pIndexSecurity});
        return;
    }
    case kCmdDeleteBlockIndex:
    case kCmdDeleteSelfIndex: {
        CCustomIndex* index = store->FindIndexBySecurity(clicked);
        if (!index)
            return;
        if (QVMessageBox(Text(63212, index->m_strName), MB_YESNO | MB_ICONQUESTION) != IDYES) // 确定删除板块指数[%s]吗
            return;
        // Dropped before the index goes, so the grid does not keep pointing at the security of a
        // deleted index.
        m_pClickedSecurity = nullptr;
        store->DeleteIndex(index);
        RequestFill();
        return;
    }
    case kCmdResetBlockMembers: {
        // Collects the indexes the user agrees to recalculate, so that a single calculation starts
        // after the last question instead of one per index.
        std::vector<CSecurities*> again;
        for (const auto& index : store->BlockIndexes()) {
            const size_t before = index->m_members.size();
            if (index->RebuildMembers() == before)
                continue;
            // The new member list is saved before the question; answering No skips only the
            // recalculation.
            index->Save();
            if (QVMessageBox(Text(63208, index->m_strName), MB_YESNO | MB_ICONQUESTION) == IDYES)
                again.push_back(index->m_pIndexSecurity);
        }
        if (!again.empty())
            StartCustomIndexCalc(again);
        return;
    }
    case kCmdRefreshBlockIndex:
    case kCmdRefreshSelfIndex:
        if (clicked)
            StartCustomIndexCalc({clicked});
        return;
    case kCmdRefreshAllBlockIndexes:
    case kCmdRefreshAllSelfIndexes:
        if (block)
            StartCustomIndexCalc(block->Members());
        return;
    case kCmdIndexDynamicRefresh: {
        // This is the new state, the opposite of the stored one: a setting of 0 gives on = true,
        // stores 1 and starts the timer at 6000 ms, about ten ticks a minute.
        const bool on = GetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX) == 0;
        SetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX, on ? 1 : 0);
        store->m_bDynamicRefresh = on ? 1 : 0;
        if (on)
            SetTimer(kCustomIndexTimer, 6000);
        else
            KillTimer(kCustomIndexTimer);
        return;
    }
    case kCmdNewSelfIndex:
        // Only tests that a code is still free, so the user learns of the limit before the editor
        // opens; the code obtained is not passed on.
        if (std::string code; !store->MakeNewCode(false, code)) {
            QVMessageBox(LoadResString(63216), MB_OK | MB_ICONINFORMATION); // 最大可建立99个自定义指数
            return;
        }
        // A new index has no security yet, hence the null; the edit command below passes the
        // clicked one.
        if (!RunRegisteredSubsystemCommand(id, nullptr))
            ShowNotProvided(CustomIndexCommandName(id));
        RequestFill();
        return;
    case kCmdEditSelfIndex:
        if (!store->FindIndexBySecurity(clicked, false))
            return;
        if (!RunRegisteredSubsystemCommand(id, clicked))
            ShowNotProvided(CustomIndexCommandName(id));
        RequestFill();
        return;
    case kCmdShowSourceBlock: {
        CCustomIndex* index = store->FindIndexBySecurity(clicked, true);
        if (!index || !m_data)
            return;
        CSecBlock* source = index->m_pSourceBlock;
        // An index without a source block pointer is matched by name, which works as long as the
        // block bears the index's name.
        if (!source)
            if (CSecBlockManager* blocks = CSecBlockManager::GetGlobal())
                source = blocks->FindBlock(index->m_strName);
        if (source)
            m_data->ShowBlock(source);
        return;
    }
    default: return;
    }
}

void CQVReportGridCtrl::OnCustomIndexTimer()
{
    // The setting can be switched off without going through this grid's command, so the timer
    // stops itself here.
    if (GetMirrorSetting(SET_AUTO_REFRESH_BLOCK_INDEX) == 0) {
        KillTimer(kCustomIndexTimer);
        return;
    }
    const CSecBlock* block = m_data ? m_data->CurrentBlock() : nullptr;
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    // Showing another kind of block skips the tick but leaves the timer running, so updates resume
    // when an index list is shown again.
    if (!block || !store || CustomIndexListOf(block->GetName()) == ECustomIndexList::None)
        return;
    // The flag lives in the global store, so the reset happens once for all grids and must come
    // before the first update.
    if (!store->m_bQuotesReset) {
        store->ResetIndexQuotes();
        store->m_bQuotesReset = 1;
    }
    store->UpdateAllIndexQuotes();
    RequestFill();
}
