/*
 * Carries typed text from the keyboard to a command. The typing hook calls Open with the object it
 * was given, OpenWizard chooses from the active window what the wizard may offer, and CarryOut
 * hands the chosen item to that window's view or to the frame. Both steps look up the active
 * window themselves, because it can change while the wizard is open.
 */
#include "shell/mainframe/FrameKeyboard.h"

#include "chartcore/ui/BaseLogicView.h"
#include "shell/keyboard/KeyboardDispatch.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

namespace {

// What a window that is neither a chart nor a quote list offers: securities,
// the index and my-stocks codes, full screen.
constexpr uint32_t kKeyboardMaskFrame = KBMODE_SECURITIES | KBMODE_LIST_COMMANDS | KBMODE_FULL_SCREEN;

} // namespace

CFrameKeyboard::CFrameKeyboard(CMainFrame& frame, IKeyboardFrame& keyboardFrame)
    : m_frame(frame), m_keyboardFrame(keyboardFrame), m_typing(frame.GetWidget(), &CFrameKeyboard::Open, this)
{
}

void CFrameKeyboard::Open(void* self, const std::string& text)
{
    static_cast<CFrameKeyboard*>(self)->OpenWizard(text);
}

void CFrameKeyboard::OpenWizard(const std::string& text)
{
    CKeyboardWizard* wizard = GetKeyboardWizard();
    if (!wizard || text.empty())
        return;
    CLogicChildWindow* asked = m_frame.GetActiveChildWindow();
    CBaseLogicView* logic = asked ? asked->m_pLogicView : nullptr;
    uint32_t mask = kKeyboardMaskFrame;
    // The chart is tested before the list, in the same order as in CarryOut, so a view that has
    // both is treated as a chart both times.
    if (logic && logic->GetKeyboardChartView())
        mask = kKeyboardMaskChart;
    else if (logic && logic->GetKeyboardListView())
        mask = kKeyboardMaskQuoteList;
    CWnd* owner = m_frame.GetActiveViewEx();
    SKeyboardItem item;
    if (!wizard->RunKeyboardWizard(mask, text, &item, owner ? owner : &m_frame))
        return;
    CarryOut(item, asked);
}

void CFrameKeyboard::CarryOut(const SKeyboardItem& item, CLogicChildWindow* asked)
{
    // The window may have gone while the wizard was open.
    CLogicChildWindow* active = m_frame.GetActiveChildWindow();
    // The asked pointer is only compared, never followed, since its window may be destroyed. If
    // another window is active now, logic is null and the frame handles the item.
    CBaseLogicView* logic = active && active == asked ? active->m_pLogicView : nullptr;
    if (logic && logic->GetKeyboardChartView())
        CBaseLogicView::ExecuteKeyboardItem(logic, KEYBOARD_SOURCE_CHART, item);
    else if (logic && logic->GetKeyboardListView())
        CBaseLogicView::ExecuteKeyboardItem(logic, KEYBOARD_SOURCE_LIST, item);
    else if (item.kind == KEYBOARD_ITEM_SECURITY)
        m_frame.ShowSecurityInChart(reinterpret_cast<CSecurities*>(item.target), 0, -1, {}, 0);
    else
        DispatchKeyboardItem(KEYBOARD_SOURCE_LIST, item, &m_keyboardFrame, nullptr, nullptr);
}
