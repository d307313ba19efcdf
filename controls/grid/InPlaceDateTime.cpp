/*
 * Runs a Qt date-time picker as a grid cell's editor. The constructor loads the caller's time,
 * takes the focus and passes on the opening key; losing the focus to anything outside the picker
 * leads to EndEdit, which stores the time and notifies the grid. The caller's time is written
 * through a pointer, so it must outlive the editor.
 */
#include "controls/grid/InPlaceDateTime.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>

#include "controls/grid/GridDefs.h"
#include "controls/grid/InPlaceEditEnd.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

using CDateTimeWidget = CRoutedWidget<QDateTimeEdit>;

QString DisplayFormat(DWORD style)
{
    // DTS_TIMEFORMAT is two bits, 0x9, and shares 0x1 with DTS_UPDOWN. Both must be compared, or a
    // date style with arrows (0x1) would be shown as a time.
    if ((style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT)
        return QStringLiteral("HH:mm:ss");
    if (style & DTS_LONGDATEFORMAT)
        return QStringLiteral("yyyy年M月d日");
    return QStringLiteral("yyyy-MM-dd");
}

} // namespace

CInPlaceDateTime::CInPlaceDateTime(CWnd* parent, const CRect& rect, DWORD style, UINT id, int row, int col,
                                   std::time_t* time, UINT firstKey)
    : CInPlaceControl(row, col), m_pcTime(time), m_initTime(time ? *time : 0)
{
    if (!Create(std::string(), WS_CHILD | WS_VISIBLE | WS_BORDER, rect, parent, id))
        return;
    QDateTimeEdit* picker = GetPicker();
    picker->setDisplayFormat(DisplayFormat(style));
    picker->setButtonSymbols((style & DTS_UPDOWN) ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons);
    // Without a time pointer m_initTime is 0, so the picker starts at the epoch in local time.
    picker->setDateTime(QDateTime::fromSecsSinceEpoch(m_initTime));
    if (parent) {
        CFont font;
        font.CreateFontIndirect(&parent->GetLogFont());
        SetFont(&font);
    }
    SetFocus();
    // A click, Enter and the paging and arrow keys only open the picker. Other keys go through
    // OnChar, which sees no key-down before them and calls TypeSentChar.
    if (firstKey != VK_LBUTTON && firstKey != VK_RETURN && !(firstKey >= VK_PRIOR && firstKey <= VK_DOWN))
        SendMessage(WM_CHAR, firstKey);
}

CInPlaceDateTime::~CInPlaceDateTime() = default;

QWidget* CInPlaceDateTime::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CDateTimeWidget(parent); }

QDateTimeEdit* CInPlaceDateTime::GetPicker() const { return qobject_cast<QDateTimeEdit*>(GetWidget()); }

// Escape leaves the cell's time as it was.
void CInPlaceDateTime::RestoreInitialValue() { GetPicker()->setDateTime(QDateTime::fromSecsSinceEpoch(m_initTime)); }

void CInPlaceDateTime::TypeSentChar(UINT ch)
{
    // A character sent from code (the key that opened the editor) is typed
    // into the picker as if pressed.
    QDateTimeEdit* picker = GetPicker();
    if (!picker || ch < 0x20)
        return;
    const char32_t c = ch;
    const QString text = QString::fromUcs4(&c, 1);
    // Qt names letter keys by their capitals: 'a' is sent as key 0x41 with the text "a".
    // Characters outside ASCII have key 0 and are carried by the text alone.
    const int key = (ch < 0x80) ? static_cast<int>(QChar(static_cast<char16_t>(ch)).toUpper().unicode()) : 0;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(picker, &press);
}

void CInPlaceDateTime::OnKillFocus(CWnd* newWnd)
{
    CWnd::OnKillFocus(newWnd);
    QDateTimeEdit* picker = GetPicker();
    QWidget* to = newWnd ? newWnd->GetWidget() : nullptr;
    // Focus moving between the picker and its own child widgets does not end the edit.
    if (picker && to && (to == picker || picker->isAncestorOf(to)))
        return;
    EndEdit();
}

void CInPlaceDateTime::EndEdit()
{
    if (m_bEnding || !IsWindow())
        return;
    QDateTimeEdit* picker = GetPicker();
    // Written before the grid is notified, so its handler already finds the new time; afterwards
    // this editor may be gone.
    if (m_pcTime)
        *m_pcTime = static_cast<std::time_t>(picker->dateTime().toSecsSinceEpoch());
    FinishInPlaceEdit(this, m_bEnding, m_nRow, m_nColumn, FromQString(picker->text()), m_nLastChar);
}
