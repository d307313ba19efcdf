// The frame's services a user meets directly: full screen, locking the
// frame behind the start-up password, and the boss key with its icon in the
// notification area.

#include "shell/mainframe/MainFrame.h"

#include "controls/ui/ConfirmDlg.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/ini/GlobalObjects.h"
#include "platform/core/MessageBox.h"
#include "shell/password/StartupPassword.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <algorithm>

namespace {

constexpr int kBossKeyId = 0;

// The password rules of the start-up question.
SStartupPasswordRules PasswordRules()
{
    return {startup_password::Matches, startup_password::IsLegacyForm,
            [](const std::string& p) { return startup_password::MakeStoredForm(p); }};
}

void Wipe(std::string& s)
{
    std::fill(s.begin(), s.end(), '\0');
    s.clear();
}

} // namespace

// ---------------------------------------------------------------- full screen

void CMainFrame::ToggleFullScreen()
{
    auto* window = qobject_cast<QMainWindow*>(GetWidget());
    if (!window)
        return;
    if (m_bFullScreen) {
        // Back to the placement held before, maximised or not.
        m_bFullScreen = false;
        for (const QPointer<QWidget>& bar : m_fullScreenBars)
            if (bar)
                bar->show();
        m_fullScreenBars.clear();
        window->showNormal();
        window->setGeometry(m_wpNormal.normal);
        if (m_wpNormal.state & Qt::WindowMaximized)
            window->showMaximized();
        return;
    }
    CConfirmQueryParam& confirm = g_generalCalcParam.m_confirmQuery;
    if (confirm.m_bAskFullScreen) {
        // A notice with one button: closed any other way, nothing changes.
        CQVConfirmDlg notice("切换到全屏模式后,\r\n按'99'或'SHIFT+U'退出全屏", TRUE, this);
        if (notice.DoModal() == IDCANCEL)
            return;
        if (notice.m_bNoMoreQuestions) {
            confirm.m_bAskFullScreen = 0;
            g_generalCalcParam.NoteChanged();
        }
    }
    m_wpNormal.state = window->windowState();
    m_wpNormal.normal = window->isMaximized() || window->isFullScreen() ? window->normalGeometry() : window->geometry();
    // The windows' area covers the screen: the menus, tool bars and status bar go out of sight.
    std::vector<QWidget*> bars{window->menuBar(), window->statusBar()};
    for (QToolBar* bar : window->findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        bars.push_back(bar);
    for (QWidget* bar : bars)
        if (bar && !bar->isHidden()) {
            m_fullScreenBars.emplace_back(bar);
            bar->hide();
        }
    m_bFullScreen = true;
    window->showFullScreen();
}

// ---------------------------------------------------------------- lock

void CMainFrame::LockMainWindow()
{
    if (m_bLocked)
        return;
    if (g_generalCalcParam.m_others.m_strPassword.empty()) {
        QVMessageBox("请先设置软件启动密码", MB_OK | MB_ICONINFORMATION);
        return;
    }
    m_bLocked = true;
    // Nothing of the program stays on the screen: floating panes and tool windows go too.
    m_lockHider.HideAll();
    RunUnlockDialog();
}

void CMainFrame::RunUnlockDialog()
{
    if (!m_bLocked || !IsWindow())
        return;
    std::string& stored = g_generalCalcParam.m_others.m_strPassword;
    CTextInputDlg dlg(this);
    dlg.m_strCaption = "解除锁定";
    dlg.m_strLabel = "请输入软件启动密码";
    dlg.m_bPasswordEdit = TRUE;
    dlg.m_bStartupPassword = TRUE;
    dlg.m_bExitOnCancel = TRUE;
    dlg.m_strStoredDigest = stored;
    dlg.m_passwordRules = PasswordRules();
    const int answer = dlg.DoModal();
    Wipe(dlg.m_strPassword);
    if (answer != IDOK) {
        // The user chose to quit (the box closes the frame, which asks nothing more).
        // Should a window keep the program open, the lock comes back (OnClose).
        m_bAskOnExit = false;
        return;
    }
    // A right password over the old MD5 form was renewed to the salted one.
    if (dlg.m_strStoredDigest != stored) {
        stored = dlg.m_strStoredDigest;
        if (!g_generalCalcParam.SaveOthers())
            g_generalCalcParam.NoteChanged();
    }
    m_bLocked = false;
    m_lockHider.ShowAgain();
    if (QWidget* w = GetWidget()) {
        // Maximised, unless the lock came over full screen, which goes on.
        if (m_bFullScreen)
            w->showFullScreen();
        else
            w->showMaximized();
        w->activateWindow();
    }
}

// ---------------------------------------------------------------- boss key

void CMainFrame::OnHotKey(int id)
{
    if (id != kBossKeyId || m_bLocked)
        return;
    m_bBossVisible = !m_bBossVisible;
    ShowByBossKey(m_bBossVisible);
}

void CMainFrame::ShowByBossKey(bool show)
{
    if (show) {
        m_tray.Delete();
        m_bossHider.ShowAgain();
        if (QWidget* w = GetWidget())
            w->activateWindow();
        return;
    }
    m_tray.Add(GetWidget() ? GetWidget()->windowIcon() : QIcon(), ProductTitle());
    m_bossHider.HideAll();
}

void CMainFrame::OnTrayActivated()
{
    // Where the boss key cannot reach a hidden program (no desktop-wide
    // keys on this desktop) the icon brings it back; otherwise only the key does.
    if (!m_bBossVisible && !m_bLocked && !HotKeysAreDesktopWide()) {
        m_bBossVisible = true;
        ShowByBossKey(true);
    }
}
