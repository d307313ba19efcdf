/*
 * Offers a cell's choices in a Qt combo box, with or without a field to type in. The constructor
 * fills the list, shows the cell's text, drops the list and, if typing is allowed, applies the
 * opening key. The combo consists of several widgets, so OnKillFocus checks where the focus went
 * before it calls EndEdit, which reports GetEditText to the grid.
 */
#include "controls/grid/InPlaceList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include "controls/grid/GridDefs.h"
#include "controls/grid/InPlaceEditEnd.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/TextMetrics.h"
#include "platform/gui/WndBridge.h"

namespace {

using CComboWidget = CRoutedWidget<QComboBox>;

} // namespace

CInPlaceList::CInPlaceList(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                           const std::vector<std::string>& choices, const std::string& initText, UINT firstKey)
    : CInPlaceControl(row, col), m_sInitText(initText), m_dwStyle(style)
{
    if (!Create(std::string(), WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL, rect, parent, id))
        return;
    QComboBox* combo = GetComboBox();
    // Only an editable combo box has a line edit. A pure drop-down list therefore leaves the
    // constructor before the first key is looked at.
    combo->setEditable(!IsDropDownList());
    // The list shows as many lines as the cell is high times four.
    combo->setMaxVisibleItems(m_nNumLines);
    for (const std::string& choice : choices)
        combo->addItem(ToQString(choice));
    if (parent) {
        CFont font;
        font.CreateFontIndirect(&parent->GetLogFont());
        SetFont(&font);
    }
    combo->view()->setMinimumWidth(GetDropWidth());
    ShowText(initText);
    SetFocus();
    combo->showPopup();
    if (IsDropDownList())
        return;

    QLineEdit* edit = combo->lineEdit();
    // Navigation keys select the text, while a click or Enter puts the caret at its end; none of
    // them is typed. Backspace goes to the end and is sent on to delete the last character, and
    // other keys replace the selected text.
    switch (firstKey) {
    case VK_LBUTTON:
    case VK_RETURN: edit->deselect(); edit->end(false); return;
    case VK_BACK: edit->deselect(); edit->end(false); break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_END:
    case VK_HOME:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: edit->selectAll(); return;
    default: edit->selectAll(); break;
    }
    SendMessage(WM_CHAR, firstKey);
}

CInPlaceList::~CInPlaceList() = default;

QWidget* CInPlaceList::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CComboWidget(parent); }

QComboBox* CInPlaceList::GetComboBox() const { return qobject_cast<QComboBox*>(GetWidget()); }

void CInPlaceList::ShowText(const std::string& text)
{
    QComboBox* combo = GetComboBox();
    // The match is exact and case-sensitive. When nothing matches, index is -1, which clears the
    // combo's choice before the text is shown another way.
    const int index = combo->findText(ToQString(text), Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index);
    if (index >= 0)
        return;
    if (combo->isEditable())
        combo->setEditText(ToQString(text));
    else
        combo->setPlaceholderText(ToQString(text)); // shown while nothing is chosen
}

std::string CInPlaceList::GetEditText() const
{
    QComboBox* combo = GetComboBox();
    if (!combo)
        return {};
    // The placeholder is not part of currentText, so without this an untouched cell whose text is
    // not among the choices would end up empty.
    if (!combo->isEditable() && combo->currentIndex() < 0)
        return m_sInitText;
    return FromQString(combo->currentText());
}

int CInPlaceList::GetDropWidth() const
{
    QComboBox* combo = GetComboBox();
    if (!combo)
        return 0;
    ITextMetricsProvider& metrics = TextMetricsProvider();
    const LOGFONT& font = GetLogFont();
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, static_cast<int>(metrics.TextExtent(font, FromQString(combo->itemText(i))).cx));
    // With a 17-pixel scroll bar and an 8-pixel "0", a widest choice of 130 gives 155, while one
    // of 190 gives 215 and is cut to 200.
    const int width = widest + GetSystemMetrics(SM_CXVSCROLL) + static_cast<int>(metrics.TextExtent(font, "0").cx);
    return std::min(width, 200);
}

void CInPlaceList::BeforeLeave()
{
    // OnKillFocus ignores a loss of focus while the list is the active popup, so the list must be
    // closed before the focus moves or the edit would not end.
    if (QComboBox* combo = GetComboBox())
        combo->hidePopup();
}

void CInPlaceList::TypeSentChar(UINT ch)
{
    QComboBox* combo = GetComboBox();
    QLineEdit* edit = combo ? combo->lineEdit() : nullptr;
    if (!edit)
        return;
    // Backspace is 0x08, below the limit for printable characters, so it is tested first. Other
    // control characters are dropped, and insert replaces whatever is selected.
    if (ch == VK_BACK) {
        edit->backspace();
    } else if (ch >= 0x20) {
        const char32_t c = ch;
        edit->insert(QString::fromUcs4(&c, 1));
    }
}

void CInPlaceList::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    // The dropped list and the typing field are parts of this editor.
    QComboBox* combo = GetComboBox();
    if (!combo)
        return;
    // The view sits inside a popup window of its own, which is not the combo box itself, so both
    // are checked for the focus.
    QWidget* list = combo->view()->window();
    QWidget* to = QApplication::focusWidget();
    if (QApplication::activePopupWidget() == list || (to && (combo->isAncestorOf(to) || list->isAncestorOf(to))))
        return;
    EndEdit();
}

void CInPlaceList::EndEdit()
{
    if (m_bEnding || !IsWindow())
        return;
    // EndEdit can also be called directly, without LeaveToGrid having closed the list.
    if (QComboBox* combo = GetComboBox())
        combo->hidePopup();
    FinishInPlaceEdit(this, m_bEnding, m_nRow, m_nColumn, GetEditText(), m_nLastChar);
}
