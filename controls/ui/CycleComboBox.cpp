/*
 * Fills a combo box with period codes, each item carrying its caption as text and its code as
 * data, so selection works by code and never by caption. The fill methods go through AddCycle and
 * stop at the first item the list has no room for. A user's choice is passed to the parent as a
 * command message.
 */
#include "controls/ui/CycleComboBox.h"

#include <QComboBox>

#include "controls/CycleList.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

CCycleComboBox::CCycleComboBox() { m_inputToWidgetByDefault = true; }

QWidget* CCycleComboBox::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    return new CRoutedWidget<QComboBox>(parent);
}

QComboBox* CCycleComboBox::GetComboBox() const { return qobject_cast<QComboBox*>(GetWidget()); }

BOOL CCycleComboBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    // Needs the widget, so it runs only after the window was created.
    ReportChanges();
    return TRUE;
}

BOOL CCycleComboBox::AttachCombo(QComboBox* combo)
{
    // The dialog that made the list reports its choices.
    return Attach(combo);
}

void CCycleComboBox::ReportChanges()
{
    QComboBox* combo = GetComboBox();
    // Qt emits activated only for a choice by the user, so SelectCycle sends no message. With
    // combo as the context object, the connection ends with the widget.
    QObject::connect(combo, &QComboBox::activated, combo, [this] {
        if (CWnd* owner = GetParent())
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_SELCHANGE), 0);
    });
}

bool CCycleComboBox::AddCycle(uint16_t code)
{
    QComboBox* combo = GetComboBox();
    // Qt ignores an item added beyond maxCount; testing first lets the callers end their loops.
    if (!combo || combo->count() >= combo->maxCount())
        return false;
    combo->addItem(ToQString(CycleCaption(code)), QVariant::fromValue(static_cast<uint>(code)));
    return true;
}

BOOL CCycleComboBox::FillRange()
{
    // The list is not emptied first, so a second call adds the range again.
    for (uint16_t code : CycleCodesInRange(m_nFirstCycle, m_nLastCycle))
        if (!AddCycle(code))
            break;
    m_bFilled = TRUE;
    return TRUE;
}

void CCycleComboBox::FillExceptMask(uint16_t mask)
{
    if (QComboBox* combo = GetComboBox())
        combo->clear();
    for (uint16_t code : CycleCodesExceptMask(mask))
        if (!AddCycle(code))
            break;
    m_bFilled = TRUE;
}

void CCycleComboBox::FillForFormula(uint16_t forbiddenMask, uint16_t defaultCycle, BOOL select)
{
    FillExceptMask(forbiddenMask);
    // Runs after the fill, as it searches the items; a default that the mask removed leaves the
    // selection alone.
    if (select)
        SelectCycle(defaultCycle);
}

int CCycleComboBox::GetCount() const
{
    QComboBox* combo = GetComboBox();
    return combo ? combo->count() : 0;
}

uint16_t CCycleComboBox::GetItemCycle(int index) const
{
    QComboBox* combo = GetComboBox();
    // An index out of range has no data, which reads as 0.
    return combo ? static_cast<uint16_t>(combo->itemData(index).toUInt() & 0xFFFF) : 0;
}

int CCycleComboBox::SelectCycle(uint16_t code)
{
    QComboBox* combo = GetComboBox();
    if (!combo)
        return 0;
    // Searching from the end picks the last of several items with the same code.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (GetItemCycle(i) == code) {
            combo->setCurrentIndex(i);
            break;
        }
    return combo->count();
}

uint16_t CCycleComboBox::GetSelectedCycle()
{
    QComboBox* combo = GetComboBox();
    const int index = combo ? combo->currentIndex() : -1;
    // With nothing selected the index is -1 and the default code is stored and returned.
    m_nSelectedCycle = index >= 0 ? GetItemCycle(index) : kDefaultSelectedCycle;
    return m_nSelectedCycle;
}
