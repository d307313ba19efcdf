#pragma once
// What the dialog and picker tests share: a visible owner window, running a
// modal dialog while a step acts on it, and the pictures for a person to see.

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "platform/gui/Dialog.h"
#include "tests/support/gui/GuiTestSupport.h"

namespace uitest {

class OwnerWnd : public CWnd {
public:
    std::vector<std::tuple<UINT, WPARAM, LPARAM>> messages;
    // Messages at or above WM_USER and WM_COMMAND are kept.
    LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg >= WM_USER || msg == WM_COMMAND) {
            messages.emplace_back(msg, w, l);
            return 0;
        }
        return CWnd::WindowProc(msg, w, l);
    }
    int Count(UINT msg) const
    {
        int n = 0;
        for (const auto& m : messages)
            n += std::get<0>(m) == msg;
        return n;
    }
    // Waits until every message posted before the call has been delivered:
    // posted messages arrive in order, so once a marker posted now is here,
    // so is anything a control posted earlier (or it never will be). The
    // marker is not kept.
    bool DrainPosted()
    {
        constexpr UINT kMarker = WM_USER + 0x7FF0;
        PostMessage(kMarker, 0, 0);
        const bool arrived = guitest::WaitUntil([this] { return Count(kMarker) > 0; });
        std::erase_if(messages, [](const auto& m) { return std::get<0>(m) == kMarker; });
        return arrived;
    }
};

// Runs DoModal; act runs once the dialog is up and ends it (or it stays up
// and the test fails by the timeout of the step's WaitUntil).
inline int RunModal(CDialog& dlg, const std::function<void()>& act)
{
    QTimer::singleShot(0, [&dlg, act] {
        guitest::WaitUntil([&] { return dlg.IsWindowVisible(); });
        act();
    });
    return dlg.DoModal();
}

inline QPushButton* Button(CWnd& dlg, UINT id) { return qobject_cast<QPushButton*>(dlg.GetDlgItemWidget(id)); }

inline void Picture(CWnd& wnd, const std::string& name)
{
    guitest::PumpFor(20);
    guitest::SaveTestImage(wnd.GetWidget()->grab().toImage(), name);
}

} // namespace uitest
