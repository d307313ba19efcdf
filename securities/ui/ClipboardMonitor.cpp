/*
 * Watches the system clipboard and passes its text to ExamineClipboardText while the setting is
 * on. Services, window and signal connection share one static state that InstallClipboardMonitor
 * fills and RemoveClipboardMonitor empties. A copy, the toggle and the start-up timer all lead to
 * the same search, whose findings go to a window made on first need.
 */
#include "securities/ui/ClipboardMonitor.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "securities/ClipboardCodeFinder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTimer>

#include <memory>

namespace {

struct SState {
    SClipboardMonitorServices services;
    std::unique_ptr<CMonitorCBDlg> window;
    QMetaObject::Connection watch;
};

SState& State()
{
    static SState state;
    return state;
}

bool MonitorOn()
{
    const CSettingsManager* settings = State().services.settings;
    return settings && settings->GetInt(SET_MONITOR_CLIPBOARD) != 0;
}

std::string ClipboardText()
{
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? FromQString(clipboard->text(QClipboard::Clipboard)) : std::string();
}

} // namespace

CMonitorCBDlg* GetClipboardMonitor() { return State().window.get(); }

void ExamineClipboardText(const std::string& text)
{
    SState& s = State();
    if (text.empty() || !s.services.securities)
        return;
    // Made even when the search below finds nothing; it is only shown once there is a finding.
    if (!s.window) {
        s.window = std::make_unique<CMonitorCBDlg>(AfxGetMainWnd());
        s.window->m_services = s.services.window;
    }
    // Findings are gathered before the window is shown, as Found() decides whether to show it.
    s.window->ClearList();
    for (CSecurities* security : FindSecuritiesInText(*s.services.securities, text))
        s.window->AddFound(security);
    if (s.window->Found().empty())
        return; // the window keeps what it showed
    if (s.window->IsWindow()) {
        s.window->ShowWindow(SW_RESTORE);
        s.window->FillList();
    } else {
        s.window->Create(FALSE); // fills the list as it starts
        s.window->ShowWindow(SW_RESTORE);
    }
}

void ToggleClipboardMonitor()
{
    CSettingsManager* settings = State().services.settings;
    if (!settings)
        return;
    // on is the new state: a stored 0 gives true and writes 1, any other value writes 0.
    const bool on = settings->GetInt(SET_MONITOR_CLIPBOARD) == 0;
    settings->SetInt(SET_MONITOR_CLIPBOARD, on ? 1 : 0);
    if (on)
        ExamineClipboardText(ClipboardText());
}

void InstallClipboardMonitor(SClipboardMonitorServices services)
{
    SState& s = State();
    s.services = std::move(services);
    if (s.window)
        s.window->m_services = s.services.window;
    // Drops the connection of an earlier install; with two of them each copy would be examined
    // twice.
    QObject::disconnect(s.watch);
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        s.watch = QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [] {
            if (MonitorOn())
                ExamineClipboardText(ClipboardText());
        });
    // As on switching it on: what was copied before the program started counts,
    // once the main window is there to own the monitor.
    QTimer::singleShot(0, [] {
        if (MonitorOn())
            ExamineClipboardText(ClipboardText());
    });
}

void RemoveClipboardMonitor()
{
    SState& s = State();
    QObject::disconnect(s.watch);
    if (s.window)
        s.window->DestroyDialog();
    s.window.reset();
    // With settings null MonitorOn answers false, so a start-up timer that fires after this does
    // nothing.
    s.services = {};
}
