// The frame's options command and its shortcut table.

#include "shell/mainframe/MainFrame.h"

#include "acquisition/DataProcessManager.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/profile/UserInfoManager.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/ui/AccelKeys.h"
#include "shell/document/MoraineDoc.h"
#include "shell/settings/ui/SettingSheet.h"
#include "shell/ui/QVStatusBar.h"

#include <QMainWindow>
#include <QMenuBar>

void CMainFrame::OnOptions()
{
    if (!m_ctx.settings)
        return;
    CSettingsManager& settings = *m_ctx.settings;
    CSettingSheet sheet("系统设置", this, 0, settings, GetAccelGroup(), this);
    sheet.m_accelPage.m_applyTables = [this](uint16_t context) { ApplyAcceleratorTables(context); };
    if (sheet.DoModal() != IDOK)
        return;
    if (sheet.m_facePage.Editor().m_bChanged) {
        // The bars paint from the program's colour tables, just rebuilt.
        if (m_pStatusBar)
            m_pStatusBar->Invalidate();
        if (auto* window = qobject_cast<QMainWindow*>(GetWidget()))
            if (QMenuBar* menu = window->menuBar())
                menu->update();
        GetWidget()->update();
    }
    ReloadFrameSettings();
    // The clipboard monitor reads its setting at each copy: nothing to switch here.
    if (g_pDataProcessManager)
        g_pDataProcessManager->DriverProcess().ReadDriverMode();
    if (g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(true, false);
    // Settings.xml is written now: a crash later loses none of it.
    if (g_pUserInfoManager && &g_pUserInfoManager->Settings() == &settings)
        g_pUserInfoManager->SaveSettings();
    if (QWidget* w = GetWidget())
        w->update();
}

void CMainFrame::BuildAccelerators()
{
    ReleaseAccelerators();
    CAccelGroup::RegisterHotKeys(this, ACCEL_CONTEXT_HOTKEY);
    if (const CAccelGroup* group = GetAccelGroup())
        if (const ACCEL* table = group->Table(ACCEL_CONTEXT_GLOBAL))
            m_accelerators.assign(table, table + group->TableCount(ACCEL_CONTEXT_GLOBAL));
}

void CMainFrame::ReleaseAccelerators()
{
    CAccelGroup::UnregisterHotKeys(this, ACCEL_CONTEXT_HOTKEY);
    m_accelerators.clear();
}

void CMainFrame::ApplyAcceleratorTables(uint16_t context)
{
    if (context == ACCEL_CONTEXT_GLOBAL) {
        BuildAccelerators();
        return;
    }
    // Quote lists and charts take their class's table when told to refresh.
    if (g_pMoraineDoc)
        g_pMoraineDoc->NotifyAllViews(false, false);
}

bool CMainFrame::TranslateAccelerator(const MSG& msg)
{
    const ACCEL* entry = FindAccelerator(m_accelerators, msg);
    if (!entry)
        return false;
    PostMessage(WM_COMMAND, entry->cmd, 0);
    return true;
}
