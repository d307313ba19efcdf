/*
 * Carries the securities' menu commands from the main window's registrar to their dialogs and puts
 * chosen securities into blocks. InstallSecuritiesWindows registers RunSecuritiesCommand for the
 * ids in kCommands, and RemoveSecuritiesWindows withdraws the same ids. The two adding functions
 * can also be called directly by other windows, with or without a parent.
 */
#include "securities/ui/SecuritiesCommands.h"

#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "resources/StringTable.h"
#include "securities/BackgroundPass.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/SecuritiesListCommands.h"
#include "securities/ui/BelongBlockDlg.h"
#include "securities/ui/BlockManagerDlg.h"
#include "securities/ui/ClipboardMonitor.h"
#include "securities/ui/ImpSelfAndTrustDlg.h"
#include "securities/ui/MarketManagerDlg.h"
#include "securities/ui/PassProgressWindow.h"

namespace {

// Must match the cases of RunSecuritiesCommand: an id missing here is never registered, and one
// missing there makes the handler return false.
constexpr unsigned kCommands[] = {23261, 23262, ID_ADD_TO_BLOCK, ID_BELONG_BLOCKS, ID_MARKET_MANAGER, ID_MONITOR_CLIPBOARD, ID_IMPORT_SELF_AND_TRUST};

void RunBlockManager(bool selfSelected)
{
    CBlockManagerDlg dialog(AfxGetMainWnd(), FALSE);
    dialog.m_strTitle = selfSelected ? "自选股管理" : "板块管理";
    dialog.m_state.selfSelected = selfSelected;
    // A manager is not a picker: closing it with no block chosen asks nothing.
    dialog.m_state.askWhenNone = false;
    dialog.DoModal();
}

} // namespace

CSecBlock* AddSecuritiesToChosenBlock(const std::vector<CSecurities*>& securities, const std::string& title, CWnd* parent,
                                      CSecBlock* preset)
{
    CBlockManagerDlg dialog(parent ? parent : AfxGetMainWnd(), TRUE);
    dialog.m_strTitle = title;
    dialog.m_pPreset = preset;
    // Both a cancel and an OK without a block return null before any security is added.
    if (dialog.DoModal() != IDOK || !dialog.m_state.chosen)
        return nullptr;
    CSecBlock* block = dialog.m_state.chosen;
    AddSecuritiesToBlock(block, securities);
    return block;
}

CSecBlock* AddSecuritiesToSelfSelected(const std::vector<CSecurities*>& securities, bool direct, CWnd* parent)
{
    CSecBlock* block = nullptr;
    // The direct way looks the list up by its name from the string table and shows no dialog.
    if (direct) {
        CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
        block = blocks ? blocks->FindBlock(LoadResString(62800)) : nullptr; // "自选股"
    } else {
        CBlockManagerDlg dialog(parent ? parent : AfxGetMainWnd(), TRUE);
        dialog.m_strTitle = "加入自选股"; // 63209
        dialog.m_state.selfSelected = true;
        if (dialog.DoModal() == IDOK)
            block = dialog.m_state.chosen;
    }
    AddSecuritiesToBlock(block, securities);
    return block;
}

// True means the id belongs here, even when no security was current and only a message appeared.
bool RunSecuritiesCommand(unsigned id, CSecurities* current)
{
    switch (id) {
    case 23261: RunBlockManager(false); return true;
    case 23262: RunBlockManager(true); return true;
    case ID_ADD_TO_BLOCK:
        if (!current)
            QVMessageBox("请先选中一只证券", MB_OK | MB_ICONINFORMATION);
        else
            AddSecuritiesToChosenBlock({current}, "加入到板块");
        return true;
    case ID_BELONG_BLOCKS:
        if (!current)
            QVMessageBox("请先选中一只证券", MB_OK | MB_ICONINFORMATION);
        else
            ShowBelongBlocks(current);
        return true;
    case ID_MARKET_MANAGER: ShowMarketManager(); return true;
    case ID_MONITOR_CLIPBOARD: ToggleClipboardMonitor(); return true;
    case ID_IMPORT_SELF_AND_TRUST: ShowImpSelfAndTrust(); return true;
    default: return false;
    }
}

void InstallSecuritiesWindows(SecuritiesCommandRegistrar registrar)
{
    // The window is static because its address stays registered as the progress view after this
    // function returns.
    static CPassProgressWindow window;
    SetPassProgressView(&window);
    if (registrar)
        for (unsigned id : kCommands)
            registrar(id, &RunSecuritiesCommand);
}

void RemoveSecuritiesWindows(SecuritiesCommandRegistrar registrar)
{
    if (registrar)
        for (unsigned id : kCommands)
            registrar(id, nullptr);
    // The kept dialogs are destroyed after their commands are withdrawn, so the registry no longer
    // leads to them.
    DestroyBelongBlockDlg();
    DestroyMarketManager();
    SetPassProgressView(nullptr);
}
