/*
 * Wraps a QTextEdit for plain text whose character ranges are coloured afterwards. The colours
 * live in the document's characters, not in the control, so SetText replaces them and ApplyColors
 * has to run again after it. ApplyColors paints the ranges through ColourRange; ClearColors resets
 * the ranges and uses the same helper to turn the text black.
 */
#include "controls/common/QVRichEditCtrl.h"

#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

using CRichEditWidget = CRoutedWidget<QTextEdit>;

QColor ToColour(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Colours characters first..end of the document (end -1: to its end), clamped to the text.
void ColourRange(QTextEdit* edit, int first, int end, COLORREF colour)
{
    // For the text "abcde" characterCount is 6 and length 5.
    const int length = edit->document()->characterCount() - 1; // without the closing paragraph mark
    if (end < 0 || end > length)
        end = length;
    first = std::clamp(first, 0, length);
    // Leaves early on an empty text, an empty range or one that starts behind its end. A default
    // RichColorRange, 0 to 0, therefore colours nothing.
    if (first >= end)
        return;
    QTextCursor cursor(edit->document());
    cursor.setPosition(first);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(ToColour(colour));
    // Merging changes the foreground alone; the other character formats stay.
    cursor.mergeCharFormat(format);
}

} // namespace

CQVRichEditCtrl::CQVRichEditCtrl() { m_inputToWidgetByDefault = true; }

QWidget* CQVRichEditCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CRichEditWidget(parent); }

QTextEdit* CQVRichEditCtrl::GetTextEdit() const { return qobject_cast<QTextEdit*>(GetWidget()); }

BOOL CQVRichEditCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    // Pasted text arrives without its own formatting.
    GetTextEdit()->setAcceptRichText(false);
    return TRUE;
}

void CQVRichEditCtrl::SetText(const std::string& text)
{
    if (QTextEdit* edit = GetTextEdit())
        edit->setPlainText(ToQString(text));
}

std::string CQVRichEditCtrl::GetText() const
{
    QTextEdit* edit = GetTextEdit();
    return edit ? FromQString(edit->toPlainText()) : std::string();
}

void CQVRichEditCtrl::SetSel(int start, int end)
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    const int length = edit->document()->characterCount() - 1;
    if (end < 0 || end > length)
        end = length;
    QTextCursor cursor = edit->textCursor();
    // The anchor goes to start and the moving end to end; both lie within the text by now, as
    // setPosition needs.
    cursor.setPosition(std::clamp(start, 0, length));
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

void CQVRichEditCtrl::GetSel(int& start, int& end) const
{
    start = end = 0;
    if (QTextEdit* edit = GetTextEdit()) {
        const QTextCursor cursor = edit->textCursor();
        start = cursor.selectionStart();
        end = cursor.selectionEnd();
    }
}

void CQVRichEditCtrl::ApplyColors()
{
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    // The ranges are coloured on cursors of their own: the selection stays.
    edit->setUpdatesEnabled(false);
    // The owner sets the count directly, so it is limited to the array. Later ranges win where
    // they overlap: with 0..5 and then 3..8, characters 3 and 4 get the second colour.
    const int count = std::clamp(m_nColorCount, 0, kMaxColors);
    for (int i = 0; i < count; ++i)
        ColourRange(edit, m_colors[static_cast<size_t>(i)].first, m_colors[static_cast<size_t>(i)].end,
                    m_colors[static_cast<size_t>(i)].colour);
    edit->setUpdatesEnabled(true);
}

void CQVRichEditCtrl::ClearColors()
{
    m_colors.fill(RichColorRange{});
    m_nColorCount = 0;
    QTextEdit* edit = GetTextEdit();
    if (!edit)
        return;
    edit->setUpdatesEnabled(false);
    ColourRange(edit, 0, -1, RGB(0, 0, 0));
    // ColourRange does nothing on an empty text, so the edit's own text colour is set too.
    edit->setTextColor(Qt::black);
    SetSel(0, -1);
    edit->setUpdatesEnabled(true);
}
