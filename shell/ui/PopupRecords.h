#pragma once
// The popup messages of the main frame: records of a title line, a caption,
// a further text, a kind and a value, shown as the items of a popup over the
// main window. The popup window itself is a presenter that the program
// installs; a click on an item comes back to the frame, which acts by kind.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CWnd;

enum : uint32_t {
    POPUP_NOTICE = 0,
    POPUP_SECURITY = 1, // data: the security (a CSecurities* of the master list)
    POPUP_ALERT = 2,    // opens the alert monitor
    POPUP_DRIVER = 4,
};

struct SPopupRecord {
    std::string text1; // the title when one record is shown alone
    std::string text2; // the item's caption
    std::string text3; // a further text kept with the item
    uint32_t kind = POPUP_NOTICE;
    // In-process only: records never come from outside the program.
    uintptr_t data = 0;
};

// Message 0x485: an alert check hands one record over (lParam points to it during the call).
constexpr unsigned WM_POPUP_RECORD = 0x0400 + 133;

class IPopupPresenter {
public:
    virtual ~IPopupPresenter() = default;
    // Shows a popup with the title and one item per record over the owner;
    // clicked runs with the record of an item the user clicks.
    virtual void ShowPopup(CWnd* owner, const std::string& title, const std::vector<SPopupRecord>& records,
                           std::function<void(const SPopupRecord&)> clicked) = 0;
};

// Null until the popup window is installed.
IPopupPresenter* GetPopupPresenter();
// Installs the presenter (null removes it); gives the previous one.
IPopupPresenter* SetPopupPresenter(IPopupPresenter* presenter);

// Each line of the text (split at "\r\n") becomes one record of the kind and
// value, shown under the title by the main frame; nothing without one.
void ShowPopupMessage(const std::string& title, const std::string& text, uint32_t kind, uintptr_t data);
