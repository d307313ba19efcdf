#include "shell/mainframe/FrameKeyboard.h"

#include "chartcore/ui/BaseLogicView.h"
#include "shell/keyboard/KeyboardDispatch.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// What a window that is neither a chart nor a quote list offers: securities,
// the index and my-stocks codes, full screen.
constexpr uint32_t kKeyboardMaskFrame = KBMODE_SECURITIES | KBMODE_LIST_COMMANDS | KBMODE_FULL_SCREEN;

bool IsTextField(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w))
        return true;
    auto* combo = qobject_cast<QComboBox*>(w);
    return combo && combo->isEditable();
}

} // namespace

CFrameKeyboard::CFrameKeyboard(CMainFrame& frame, IKeyboardFrame& keyboardFrame)
    : m_frame(frame), m_keyboardFrame(keyboardFrame), m_opener(&frame, &CFrameKeyboard::Open, this)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

CFrameKeyboard::~CFrameKeyboard()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool CFrameKeyboard::TakesInputOf(QObject* receiver) const
{
    auto* w = qobject_cast<QWidget*>(receiver);
    QWidget* frame = m_frame.GetWidget();
    if (!w || !frame || QApplication::activeModalWidget() || QApplication::activePopupWidget())
        return false;
    if (w != frame && !frame->isAncestorOf(w))
        return false;
    return !IsTextField(w);
}

bool CFrameKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type != QEvent::KeyPress && type != QEvent::InputMethod) || !TakesInputOf(watched))
        return false;
    if (type == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const QList<uint> chars = key->text().toUcs4();
        return chars.size() == 1 && m_opener.OnTypedChar(static_cast<char32_t>(chars[0]));
    }
    auto* input = static_cast<QInputMethodEvent*>(event);
    if (input->commitString().isEmpty() || !input->preeditString().isEmpty())
        return false;
    bool taken = false;
    for (uint ch : input->commitString().toUcs4())
        taken = m_opener.OnTypedChar(static_cast<char32_t>(ch)) || taken;
    if (taken)
        event->accept();
    return taken;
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
