// The quote list's commands that open the self-defined index editor.

#include "analysis/ui/SelfDefineIndexDlg.h"

#include "acquisition/CustomIndexList.h"
#include "platform/core/MessageBox.h"
#include "quotelists/ui/CustomIndexCalcRunner.h"
#include "resources/StringTable.h"
#include "shell/commands/SubsystemCommands.h"

#include <memory>

namespace {

// Binds two quote list command ids to handlers that open the index editor modally and, after OK,
// start the calculation for the index's security. A new index is built here and reaches the global
// store only after OK, while an edit works on the object the store already holds. Both handlers
// return false when the store or index they need is lacking, and true once they have dealt with
// the command, even if the user cancelled.
constexpr unsigned kCmdNewSelfIndex = 23161;
constexpr unsigned kCmdEditSelfIndex = 23165;

bool NewSelfIndex()
{
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    if (!store)
        return false;
    auto index = std::make_unique<CCustomIndex>();
    if (!index->InitNew(CCustomIndex::kKindSelf)) {
        QVMessageBox(LoadResString(63216), MB_OK | MB_ICONINFORMATION); // 最大可建立99个自定义指数
        return true;
    }
    CSelfDefineIndexDlg dialog;
    dialog.m_bNewIndex = TRUE;
    dialog.SetCustomIndex(index.get());
    if (dialog.DoModal() != IDOK)
        return true; // the new index goes unsaved
    // Ownership is given up before the call, so only the returned pointer is used from here on;
    // null means the index was not created.
    CCustomIndex* held = store->CreateSelfIndex(index.release());
    if (!held) {
        QVMessageBox("自定义指数建立失败", MB_OK | MB_ICONWARNING);
        return true;
    }
    StartCustomIndexCalc({held->m_pIndexSecurity});
    return true;
}

bool EditSelfIndex(CSecurities* security)
{
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    CCustomIndex* index = store ? store->FindIndexBySecurity(security, false) : nullptr;
    if (!index)
        return false;
    CSelfDefineIndexDlg dialog;
    dialog.SetCustomIndex(index);
    if (dialog.DoModal() != IDOK)
        return true;
    StartCustomIndexCalc({index->m_pIndexSecurity});
    return true;
}

} // namespace

void InstallSelfDefineIndexCommands()
{
    RegisterSubsystemCommand(kCmdNewSelfIndex, [](unsigned, CSecurities*) { return NewSelfIndex(); });
    RegisterSubsystemCommand(kCmdEditSelfIndex, [](unsigned, CSecurities* s) { return EditSelfIndex(s); });
}

void RemoveSelfDefineIndexCommands()
{
    RegisterSubsystemCommand(kCmdNewSelfIndex, {});
    RegisterSubsystemCommand(kCmdEditSelfIndex, {});
    StopCustomIndexCalc();
}
