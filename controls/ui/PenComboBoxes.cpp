/*
 * Shows pens as sample lines instead of words in a combo box. InitItems copies m_items into the Qt
 * combo, each with its value under kValueRole, and installs a delegate that sends list painting
 * back to DrawItem; DrawCombo paints the closed face. Both end in DrawSample, where CPenThickCB
 * and CPenStyleCB draw their line from the row index. GetSelValue and SelectValue translate
 * between rows and values.
 */
#include "controls/ui/PenComboBoxes.h"

#include <QComboBox>
#include <QStyledItemDelegate>

#include "controls/common/FlatFace.h"
#include "controls/ui/FocusFrame.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"

namespace {

constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kItemHeight = 18;

// Draws the items of the drop-down list through the combo's DrawItem.
class PenItemDelegate : public QStyledItemDelegate {
public:
    PenItemDelegate(CPenComboBox* combo, QObject* parent) : QStyledItemDelegate(parent), m_combo(combo) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        PaintThroughDC(painter, option.rect, [&](CDC* dc, const CRect& rc) {
            m_combo->DrawItem(dc, rc, index.row(), selected, focused);
        });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The item text is empty, so the row height is fixed here.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }

private:
    CPenComboBox* m_combo;
};

} // namespace

void CPenComboBox::InstallDelegate()
{
    // setItemDelegate does not take ownership; the combo as QObject parent deletes the delegate.
    if (QComboBox* combo = GetComboBox())
        combo->setItemDelegate(new PenItemDelegate(this, combo));
}

void CPenComboBox::InitItems(COLORREF selectedBackground, COLORREF selectedLine)
{
    QComboBox* combo = GetComboBox();
    // Fills once; later calls leave items and both colours as they are.
    if (m_bFilled || !combo)
        return;
    m_crSelectedBack = selectedBackground;
    m_crSelectedLine = selectedLine;
    InstallDelegate();
    for (const SPenItem& item : m_items) {
        // The sample line tells the item; its text is kept for reading back.
        combo->addItem(QString(), item.value);
        combo->setItemData(combo->count() - 1, ToQString(item.text), Qt::ToolTipRole);
        combo->setItemData(combo->count() - 1, item.value, kValueRole);
    }
    combo->setCurrentIndex(0);
    m_bFilled = TRUE;
}

int CPenComboBox::GetSelValue() const
{
    QComboBox* combo = GetComboBox();
    const int index = combo ? combo->currentIndex() : -1;
    return index >= 0 ? combo->itemData(index, kValueRole).toInt() : kPenValueWithoutSelection;
}

// The first row with the value wins; without a match the selection stays and -1 comes back.
int CPenComboBox::SelectValue(int value)
{
    QComboBox* combo = GetComboBox();
    if (!combo)
        return -1;
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i, kValueRole).toInt() == value) {
            combo->setCurrentIndex(i);
            return i;
        }
    return -1;
}

void CPenComboBox::DrawItem(CDC* dc, const CRect& rect, int index, bool selected, bool focused)
{
    const COLORREF back = selected ? m_crSelectedBack : GetSysColor(COLOR_WINDOW);
    const COLORREF line = selected ? m_crSelectedLine : GetSysColor(COLOR_WINDOWTEXT);
    dc->SetBkColor(back);
    dc->FillSolidRect(rect, back);
    if (focused)
        DrawFocusFrame(dc, rect);
    // A row of -1 gets background and frame alone.
    if (index >= 0)
        DrawSample(dc, rect, index, line);
}

void CPenComboBox::DrawCombo(CDC* dc, const CRect& rect, int state)
{
    CQVFlatComboBox::DrawCombo(dc, rect, state);
    QComboBox* combo = GetComboBox();
    const int index = combo ? combo->currentIndex() : -1;
    if (index < 0)
        return;
    CRect face = rect;
    face.DeflateRect(2, 2);
    // Stops a pixel short of the drop button so that the sample does not run under it.
    face.right = DropButtonRect(rect).left - 1;
    DrawSample(dc, face, index, GetSysColor(COLOR_WINDOWTEXT));
}

void CPenThickCB::DrawSample(CDC* dc, const CRect& rect, int index, COLORREF colour)
{
    // Row 0 is one pixel thick, row 1 two, so the items must be listed by rising thickness for the
    // picture to match their values.
    CPen pen(PS_SOLID, index + 1, colour);
    CPen* old = dc->SelectObject(&pen);
    const int y = (rect.top + rect.bottom) / 2;
    dc->MoveTo(rect.left + 5, y);
    dc->LineTo(rect.right - 5, y);
    dc->SelectObject(old);
}

void CPenStyleCB::DrawSample(CDC* dc, const CRect& rect, int index, COLORREF colour)
{
    // The row index is used directly as the pen style: row 0 is PS_SOLID, row 1 PS_DASH.
    // Reordering the items would separate the picture from the value.
    CPen pen(index, 1, colour);
    CPen* old = dc->SelectObject(&pen);
    const int y = (rect.top + rect.bottom) / 2;
    dc->MoveTo(rect.left + 2, y);
    dc->LineTo(rect.right - 2, y);
    dc->SelectObject(old);
}
