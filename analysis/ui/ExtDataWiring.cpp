/*
 * Connects three frame commands to the extended-data dialogs. Two of them open the manager in
 * per-security or statistic mode; the third fills the first unnamed per-security item through the
 * properties dialog, saves it under the catalogue lock and offers to calculate it. They work on
 * one set of services, handed in at installation.
 */
#include "analysis/ui/ExtDataWiring.h"

#include "analysis/ui/ExtDataDefineDlg.h"
#include "marketdata/ExtDefDataGroup.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "shell/commands/SubsystemCommands.h"

namespace {

constexpr unsigned kCmdExtDataManager = 23011;
constexpr unsigned kCmdStatManager = 23012;
constexpr unsigned kCmdExtDataDefine = 32773;

bool OpenManager(const SExtDataManServices& services, int mode)
{
    if (!services.group)
        return false;
    CExtDataManDlg dialog(services, mode, AfxGetMainWnd());
    dialog.DoModal();
    return true;
}

// The properties of the first per-security item without a name, saved and
// calculated as the manager does it.
bool DefineOne(const SExtDataManServices& services)
{
    CExtDefDataGroup* group = services.group;
    if (!group)
        return false;
    int row = -1;
    // Stops at the first item whose name is empty; null items are passed over.
    for (int i = 0; i < group->GetPerSecurityCount() && row < 0; ++i)
        if (CExtDefineData* item = group->GetItem(i); item && item->m_strName.empty())
            row = i;
    if (row < 0) {
        QVMessageBox("扩展数据已满，请在「扩展数据管理」中修改或删除已有数据", MB_OK | MB_ICONINFORMATION);
        return true;
    }
    CExtDefineData* item = group->GetItem(row);
    CExtDataDefineDlg dialog(1, AfxGetMainWnd());
    dialog.Exchange(item, 0);
    // Rows count from 0 but names from 1: row 4 is offered as 数据5.
    dialog.m_strName = Format("数据%d", row + 1);
    if (dialog.DoModal() != IDOK)
        return true;
    {
        // Owns nothing when no lock is given. The block ends before the question below, so workers
        // reading the catalogue do not wait on the user.
        std::unique_lock<std::mutex> hold;
        if (services.catalogueLock)
            hold = std::unique_lock<std::mutex>(*services.catalogueLock);
        item->m_dwStatistic = 0;
        dialog.Exchange(item, 1);
        group->Save();
    }
    if (QVMessageBox("是否立刻计算数据?", MB_YESNO | MB_ICONQUESTION) != IDNO) {
        if (services.recalculate)
            services.recalculate(item);
        if (services.notifyViews)
            services.notifyViews();
    }
    return true;
}

} // namespace

void InstallExtDataManagers(const SExtDataManServices& services)
{
    // Each lambda keeps its own copy of services, but the objects it points to must live until
    // RemoveExtDataManagers.
    RegisterSubsystemCommand(kCmdExtDataManager, [services](unsigned, CSecurities*) { return OpenManager(services, 1); });
    RegisterSubsystemCommand(kCmdStatManager, [services](unsigned, CSecurities*) { return OpenManager(services, 0); });
    RegisterSubsystemCommand(kCmdExtDataDefine, [services](unsigned, CSecurities*) { return DefineOne(services); });
}

void RemoveExtDataManagers()
{
    for (unsigned id : {kCmdExtDataManager, kCmdStatManager, kCmdExtDataDefine})
        RegisterSubsystemCommand(id, {});
}
