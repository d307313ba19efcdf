/*
 * Edits a cell's text in a line edit laid over the cell. The constructor sets up the text, the
 * selection and the caret according to the key that opened it, and posts that key if it is to be
 * typed. While typing goes on, FitToText widens the editor; ending keys move the focus to the
 * parent, and OnKillFocus then runs EndEdit, which reports the text.
 */
#include "controls/grid/InPlaceEdit.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "controls/grid/GridDefs.h"
#include "controls/grid/InPlaceEditEnd.h"
#include "platform/gui/GuiApp.h"

CInPlaceEdit::CInPlaceEdit(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                           const std::string& initText, UINT firstKey)
    : m_nRow(row), m_nColumn(col), m_sInitText(initText), m_bExitOnArrows(firstKey != VK_LBUTTON), m_Rect(rect)
{
    DWORD editStyle = WS_CHILD | WS_VISIBLE | WS_BORDER;
    if (style & ES_RIGHT)
        editStyle |= EDIT_ES_RIGHT;
    else if (style & ES_CENTER)
        editStyle |= EDIT_ES_CENTER;
    if (!Create(editStyle, rect, parent, id))
        return;
    // The pattern accepts digits and the empty text, but no sign or decimal point. The line edit
    // is the validator's parent and frees it.
    if (QLineEdit* e = GetLineEdit(); e && (style & ES_NUMBER))
        e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), e));
    // textEdited is emitted for the user's edits, such as a paste, that need not pass through
    // OnChar. With e as context, the connection ends with the line edit.
    if (QLineEdit* e = GetLineEdit())
        QObject::connect(e, &QLineEdit::textEdited, e, [this] { FitToText(); });
    if (parent) {
        CFont font;
        font.CreateFontIndirect(&parent->GetLogFont());
        SetFont(&font);
    }
    SetWindowText(initText);
    SetFocus();

    switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN: SetSel(-1, -1); return;
    // The caret goes to the end and the key is still posted, so Backspace on "abc" leaves "ab". An
    // ordinary character instead finds everything selected: typing 5 over "abc" leaves "5".
    case VK_BACK:
        SetSel(-1, -1);
        break;
    case VK_TAB:
    case VK_SPACE:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: SetSel(0, -1); return;
    default: SetSel(0, -1); break;
    }
    // The key that opened the editor is typed into it (replacing the selected text).
    PostMessage(firstKey < 0x80 ? WM_CHAR : WM_IME_CHAR, firstKey, 0);
}

CInPlaceEdit::~CInPlaceEdit() = default;

void CInPlaceEdit::PostNcDestroy() { delete this; }

UINT CInPlaceEdit::OnGetDlgCode() { return DLGC_WANTALLKEYS; }

BOOL CInPlaceEdit::PreTranslateMessage(MSG* msg)
{
    // Alt+key reaches no menu or mnemonic while editing.
    return msg->message == WM_SYSCHAR;
}

void CInPlaceEdit::LeaveToGrid(UINT key)
{
    // The key is stored first because losing the focus runs EndEdit, which reports it and may
    // delete this object.
    m_nLastChar = key;
    if (CWnd* grid = GetParent())
        grid->SetFocus();
}

void CInPlaceEdit::OnKeyDown(UINT vk, UINT repeat, UINT flags)
{
    switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
    case VK_DOWN:
    case VK_UP:
    case VK_RIGHT:
    case VK_LEFT:
        // A negative key state means that Ctrl is down.
        if (m_bExitOnArrows || GetKeyState(VK_CONTROL) < 0) {
            LeaveToGrid(vk);
            return;
        }
        break;
    case VK_TAB:
        // Shift+Tab types no character: Tab ends the edit here.
        LeaveToGrid(vk);
        return;
    case VK_RETURN:
    case VK_ESCAPE: return; // ended by their characters
    default: break;
    }
    CEdit::OnKeyDown(vk, repeat, flags);
}

void CInPlaceEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == VK_TAB || ch == VK_RETURN) {
        LeaveToGrid(ch);
        return;
    }
    if (ch == VK_ESCAPE) {
        // EndEdit reads the window text, so the first text has to be back before the focus moves.
        SetWindowText(m_sInitText);
        LeaveToGrid(ch);
        return;
    }
    CEdit::OnChar(ch, repeat, flags);
    FitToText();
}

void CInPlaceEdit::FitToText()
{
    CWnd* grid = GetParent();
    if (!grid || !IsWindow())
        return;
    CClientDC dc(this);
    // The two spaces leave room behind the text for the caret and the next character.
    const CSize size = dc.GetTextExtent(GetWindowText() + "  ");
    if (size.cx <= m_Rect.Width())
        return;
    const CRect client = grid->GetClientRect();
    // With left at 100, a text extent of 80 and the grid ending at 160, right becomes 160 rather
    // than 180. m_Rect keeps the new size, so text that later gets shorter leaves the editor wide.
    m_Rect.right = std::min(m_Rect.left + size.cx, client.right);
    MoveWindow(m_Rect, TRUE);
}

void CInPlaceEdit::OnKillFocus(CWnd* newWnd)
{
    CEdit::OnKillFocus(newWnd);
    EndEdit();
}

void CInPlaceEdit::EndEdit()
{
    // The notification can take the focus away and lead back here through OnKillFocus; m_bEnding
    // stops that second run.
    if (m_bEnding || !IsWindow())
        return;
    FinishInPlaceEdit(this, m_bEnding, m_nRow, m_nColumn, GetWindowText(), m_nLastChar);
}
