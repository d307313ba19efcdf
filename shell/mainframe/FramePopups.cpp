// The frame's popup messages: records shown by the installed popup window,
// and what a click on an item does.

#include "shell/mainframe/MainFrame.h"

#include "feedlink/interface/DriverInterface.h"
#include "shell/ui/QVStatusBar.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "securities/SecuritiesList.h"

namespace {

constexpr UINT kAlertMonitorCommand = 32881;

} // namespace

void CMainFrame::ShowPopupMessage(const std::string& title, const std::string& text, uint32_t kind, uintptr_t data)
{
    std::vector<std::string> lines;
    if (!text.empty())
        SplitString(text, lines, "\r\n");
    std::vector<SPopupRecord> records;
    for (const std::string& line : lines)
        records.push_back({{}, line, {}, kind, data});
    ShowPopupRecords(title, records);
}

void CMainFrame::ShowPopupRecord(const std::string& title, const SPopupRecord& record)
{
    ShowPopupRecords(title, {record});
}

void CMainFrame::ShowPopupRecords(const std::string& title, const std::vector<SPopupRecord>& records)
{
    if (title.empty() || records.empty())
        return;
    if (IPopupPresenter* popup = GetPopupPresenter()) {
        popup->ShowPopup(this, title, records, [handle = GetHandle(), this](const SPopupRecord& record) {
            if (handle.IsWindow())
                OnPopupClick(record);
        });
        return;
    }
    // Without the popup window the lines come in a message that does not wait for the user.
    std::string text = title;
    for (const SPopupRecord& r : records)
        text += "\n" + r.text2;
    QVMessageBox(text, MB_OK | MB_NOWAIT | MB_ICONINFORMATION);
}

LRESULT CMainFrame::OnPopupRecord(WPARAM, LPARAM lParam)
{
    // Valid only during the call (the alert check waits for it): the frame keeps a copy.
    const auto* record = reinterpret_cast<const SPopupRecord*>(lParam);
    if (!record)
        return 0;
    const SPopupRecord copy = *record;
    ShowPopupRecord(copy.text1, copy);
    return 1;
}

int CMainFrame::OnPopupClick(const SPopupRecord& record)
{
    switch (record.kind & 0xFFFF) {
    case POPUP_SECURITY: {
        // The security may have been deleted since the popup came up: only one
        // still in the master list is shown.
        CSecurities* security = nullptr;
        if (m_ctx.securities)
            for (CSecurities& s : m_ctx.securities->GetSecurities())
                if (reinterpret_cast<uintptr_t>(&s) == record.data)
                    security = &s;
        if (!security)
            return 0;
        ShowSecurityInChart(security, 0, -1, {}, 0);
        return 1;
    }
    case POPUP_ALERT: RouteCommand(kAlertMonitorCommand); return 1;
    default: return 0;
    }
}

void CMainFrame::ShowLinkState(uint32_t state, const std::string& words)
{
    if (m_pStatusBar)
        m_pStatusBar->SetReceiveText(words);
    // The status bar's receive pane may be hidden (its row is off by
    // default): a link that was up says that it went down where it is seen.
    if (state == DRIVER_LINK_DOWN && m_nLinkState == DRIVER_LINK_UP)
        ShowPopupMessage("行情连接", words, 0, 0);
    m_nLinkState = state;
}
