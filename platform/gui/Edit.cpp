/*
 * Runs a QLineEdit behind the CWnd message handlers. Key handlers pass input on to the widget
 * through Default, and m_inKeyEvent links a key press to the character that follows it. The
 * selection methods leave everything alone while there is no widget.
 */
#include "platform/gui/Edit.h"

#include <QEvent>
#include <QLineEdit>

#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

using CEditWidget = CRoutedWidget<QLineEdit>;

} // namespace

CEdit::CEdit() { m_inputToWidgetByDefault = true; }

BOOL CEdit::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    if (QLineEdit* e = GetLineEdit()) {
        e->setFrame((style & WS_BORDER) != 0);
        Qt::Alignment a = Qt::AlignLeft;
        if (style & EDIT_ES_RIGHT)
            a = Qt::AlignRight;
        else if (style & EDIT_ES_CENTER)
            a = Qt::AlignHCenter;
        e->setAlignment(a | Qt::AlignVCenter);
    }
    return TRUE;
}

QWidget* CEdit::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CEditWidget(parent); }

QLineEdit* CEdit::GetLineEdit() const { return qobject_cast<QLineEdit*>(GetWidget()); }

void CEdit::SetSel(int start, int end)
{
    QLineEdit* e = GetLineEdit();
    if (!e)
        return;
    const int length = static_cast<int>(e->text().size());
    if (start < 0) {
        e->deselect();
        e->setCursorPosition(length);
        return;
    }
    // With five characters, (1, -1) and (1, 99) both end at 5 and select four characters from
    // position 1.
    if (end < 0 || end > length)
        end = length;
    e->setSelection(start, end - start);
}

void CEdit::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (QLineEdit* e = GetLineEdit()) {
        // Without a selection both values are the caret position.
        start = e->hasSelectedText() ? e->selectionStart() : e->cursorPosition();
        end = e->hasSelectedText() ? e->selectionEnd() : start;
    }
}

void CEdit::ReplaceSel(const std::string& text)
{
    if (QLineEdit* e = GetLineEdit())
        e->insert(ToQString(text));
}

void CEdit::OnKeyDown(UINT, UINT, UINT)
{
    m_inKeyEvent = true;
    Default();
}

void CEdit::OnKeyUp(UINT, UINT, UINT)
{
    m_inKeyEvent = false;
    Default();
}

// After a key press the widget types the character itself, so inserting it here too would double
// it. The flag is cleared at once so that a later WM_CHAR from code is not taken for the same key.
void CEdit::OnChar(UINT ch, UINT, UINT)
{
    if (m_inKeyEvent) {
        m_inKeyEvent = false;
        Default();
        return;
    }
    QLineEdit* e = GetLineEdit();
    if (!e)
        return;
    if (ch == VK_BACK)
        e->backspace();
    else if (ch >= 0x20)
    {
        // A code above 0xFFFF becomes a surrogate pair in the QString.
        const char32_t c = ch;
        e->insert(QString::fromUcs4(&c, 1));
    }
}
