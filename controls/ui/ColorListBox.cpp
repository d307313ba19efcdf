/*
 * Lists text strips filled with a colour that is kept in each item's data. Create makes the widget
 * and AttachList adopts an existing one; both install a delegate that sends painting back to
 * DrawItem, which reads colour and text from the list again. Only a list made by Create reports a
 * changed row to the parent from here.
 */
#include "controls/ui/ColorListBox.h"

#include <QListWidget>
#include <QStyledItemDelegate>

#include "controls/common/FlatFace.h"
#include "controls/ui/FocusFrame.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

constexpr int kColourRole = Qt::UserRole + 1;
// The height of a menu check mark, which the strips take.
constexpr int kItemHeight = 16;

// Turns Qt's item painting into a DrawItem call with a CDC. The list pointer is not owned, so the
// CColorListBox must outlive any painting by this delegate.
class ColourItemDelegate : public QStyledItemDelegate {
public:
    ColourItemDelegate(CColorListBox* list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const bool focused = option.state & QStyle::State_HasFocus;
        const bool enabled = option.state & QStyle::State_Enabled;
        PaintThroughDC(painter, option.rect, [&](CDC* dc, const CRect& rc) {
            m_list->DrawItem(dc, rc, index.row(), selected, focused, enabled);
        });
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The width still comes from the text; just the height is fixed.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), kItemHeight);
    }

private:
    CColorListBox* m_list;
};

} // namespace

CColorListBox::CColorListBox() { m_inputToWidgetByDefault = true; }

QWidget* CColorListBox::CreateWidget(QWidget* parent, Qt::WindowFlags) { return new CRoutedWidget<QListWidget>(parent); }

QListWidget* CColorListBox::GetList() const { return qobject_cast<QListWidget*>(GetWidget()); }

BOOL CColorListBox::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    QListWidget* list = GetList();
    // Sent, not posted, so the parent has handled the change before the widget goes on. lParam is
    // 0, so the parent has to recognise the list by its id.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this] {
        if (CWnd* owner = GetParent())
            owner->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE), 0);
    });
    InstallDelegate();
    return TRUE;
}

BOOL CColorListBox::AttachList(QListWidget* list)
{
    if (!Attach(list))
        return FALSE;
    InstallDelegate();
    return TRUE;
}

void CColorListBox::InstallDelegate()
{
    // setItemDelegate does not take ownership; passing the list as the delegate's parent is what
    // gets it deleted.
    if (QListWidget* list = GetList())
        list->setItemDelegate(new ColourItemDelegate(this, list));
}

int CColorListBox::AddColor(const std::string& text)
{
    QListWidget* list = GetList();
    if (!list)
        return -1;
    // The new item has no colour yet: GetColor gives 0, and the strip is black until SetColor is
    // called.
    list->addItem(ToQString(text));
    return list->count() - 1;
}

void CColorListBox::SetColor(int index, COLORREF colour)
{
    QListWidget* list = GetList();
    // item() gives null for an index out of range, so with 5 items SetColor(5, colour) does
    // nothing.
    if (!list || !list->item(index))
        return;
    list->item(index)->setData(kColourRole, static_cast<uint>(colour));
    list->viewport()->repaint();
}

COLORREF CColorListBox::GetColor(int index) const
{
    QListWidget* list = GetList();
    // A missing item also yields 0, which a caller cannot tell from a black strip.
    return list && list->item(index) ? static_cast<COLORREF>(list->item(index)->data(kColourRole).toUInt()) : 0;
}

int CColorListBox::GetCount() const { return GetList() ? GetList()->count() : 0; }

void CColorListBox::DrawItem(CDC* dc, const CRect& rect, int index, bool selected, bool focused, bool enabled)
{
    if (index < 0)
        return;
    // The fill comes first, since it would otherwise cover the focus frame and the text.
    dc->FillSolidRect(rect, GetColor(index));
    if (focused)
        DrawFocusFrame(dc, rect);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // Selection is tested before the disabled state, so a selected strip keeps the highlight text
    // colour even in a disabled list.
    const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT)
                          : !enabled ? GetSysColor(COLOR_GRAYTEXT)
                                     : GetSysColor(COLOR_WINDOWTEXT);
    const COLORREF oldText = dc->SetTextColor(text);
    const QListWidget* list = GetList();
    const std::string caption = list && list->item(index) ? FromQString(list->item(index)->text()) : std::string();
    CRect at = rect;
    // DT_CALCRECT draws nothing and shrinks the rectangle to the text. The bottom is then put back
    // to the strip's, so that DT_VCENTER has the full height to centre in: 12-pixel text in a
    // strip from 32 to 48 measures 32 to 44 and is drawn with 2 pixels free above and below. The
    // right edge stays at the measured text width.
    dc->DrawText(caption, &at, DT_SINGLELINE | DT_VCENTER | DT_CALCRECT);
    at.OffsetRect(rect.left - at.left, rect.top - at.top);
    at.bottom = rect.bottom;
    dc->DrawText(caption, &at, DT_SINGLELINE | DT_VCENTER);
    dc->SetTextColor(oldText);
    dc->SetBkMode(oldMode);
}
