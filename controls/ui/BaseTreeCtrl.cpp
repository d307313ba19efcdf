/*
 * Presents a QTreeWidget as a CWnd tree whose items hold their own state in column 0: a normal
 * image, a selected image and a caller's number. Create connects the widget's change of current
 * item, which redraws the icons of the items involved and then calls OnSelChanged. A drag passes
 * from BeginDrag through OnMouseMove to EndDrag, with a floating label, the mouse capture and the
 * dragged item as its shared state. SelectDropTarget marks the target by writing colours into the
 * item itself.
 */
#include "controls/ui/BaseTreeCtrl.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QTreeWidget>

#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/WndBridge.h"

namespace {

constexpr int kImageRole = Qt::UserRole + 1;
constexpr int kSelectedImageRole = Qt::UserRole + 2;
constexpr int kDataRole = Qt::UserRole + 3;
// The program's tree images: a strip of 16-pixel images over dark cyan.
constexpr UINT kTreeImagesBitmap = 199;

} // namespace

CBaseTreeCtrl::CBaseTreeCtrl()
{
    m_inputToWidgetByDefault = true;
    m_imageList.Create(kTreeImagesBitmap, 16, 0, RGB(0, 128, 128));
}

CBaseTreeCtrl::~CBaseTreeCtrl() = default;

QWidget* CBaseTreeCtrl::CreateWidget(QWidget* parent, Qt::WindowFlags)
{
    auto* tree = new CRoutedWidget<QTreeWidget>(parent);
    tree->header()->hide();
    tree->setIconSize(QSize(16, 16));
    return tree;
}

QTreeWidget* CBaseTreeCtrl::GetTree() const { return qobject_cast<QTreeWidget*>(GetWidget()); }

BOOL CBaseTreeCtrl::Create(DWORD style, const CRect& rect, CWnd* parent, UINT id)
{
    if (!CWnd::Create(std::string(), style | WS_CHILD, rect, parent, id))
        return FALSE;
    QTreeWidget* tree = GetTree();
    // Either pointer may be null, which ApplyImage accepts. The tree already reports the new
    // current item here, so the item left gets its normal image and the new one its selected image
    // before OnSelChanged runs.
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [this](QTreeWidgetItem* now, QTreeWidgetItem* before) {
        ApplyImage(before);
        ApplyImage(now);
        OnSelChanged(now);
    });
    return TRUE;
}

void CBaseTreeCtrl::OnSelChanged(HTREEITEM) {}

void CBaseTreeCtrl::ApplyImage(HTREEITEM item)
{
    if (!item)
        return;
    // The image follows the current item: with images 2 and 3 stored, it shows 3 while current and
    // 2 otherwise. An index outside the image list, such as -1, clears the icon.
    const bool selected = GetTree() && GetTree()->currentItem() == item;
    const int image = item->data(0, selected ? kSelectedImageRole : kImageRole).toInt();
    if (image >= 0 && image < m_imageList.GetImageCount())
        item->setIcon(0, QIcon(QPixmap::fromImage(m_imageList.GetImage(image))));
    else
        item->setIcon(0, QIcon());
}

HTREEITEM CBaseTreeCtrl::InsertItem(const std::string& text, int image, int selectedImage, HTREEITEM parent)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return nullptr;
    // Both constructors append the new item and give it to its parent or the tree, so the caller
    // does not own it.
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, ToQString(text));
    item->setData(0, kImageRole, image);
    // A negative selectedImage takes the normal one: InsertItem(text, 4) stores 4 twice.
    // SetItemImage has no such fallback, so a -1 there leaves the item without an icon while it is
    // current.
    item->setData(0, kSelectedImageRole, selectedImage < 0 ? image : selectedImage);
    ApplyImage(item);
    return item;
}

BOOL CBaseTreeCtrl::DeleteItem(HTREEITEM item)
{
    if (!item)
        return FALSE;
    if (m_hDragItem == item || m_hDropTarget == item)
        EndDrag();
    // The item's destructor takes it out of the tree and deletes its children with it.
    delete item;
    return TRUE;
}

void CBaseTreeCtrl::DeleteAllItems()
{
    EndDrag();
    if (QTreeWidget* tree = GetTree())
        tree->clear();
}

std::string CBaseTreeCtrl::GetItemText(HTREEITEM item) const { return item ? FromQString(item->text(0)) : std::string(); }

BOOL CBaseTreeCtrl::SetItemImage(HTREEITEM item, int image, int selectedImage)
{
    if (!item)
        return FALSE;
    item->setData(0, kImageRole, image);
    item->setData(0, kSelectedImageRole, selectedImage);
    ApplyImage(item);
    return TRUE;
}

int CBaseTreeCtrl::GetItemImage(HTREEITEM item) const { return item ? item->data(0, kImageRole).toInt() : -1; }

BOOL CBaseTreeCtrl::SetItemData(HTREEITEM item, std::uintptr_t data)
{
    if (!item)
        return FALSE;
    // Stored as a 64-bit number, so a value as wide as a pointer survives the trip through
    // QVariant. An item that was given none reads back as 0.
    item->setData(0, kDataRole, QVariant::fromValue<qulonglong>(data));
    return TRUE;
}

std::uintptr_t CBaseTreeCtrl::GetItemData(HTREEITEM item) const
{
    return item ? static_cast<std::uintptr_t>(item->data(0, kDataRole).toULongLong()) : 0;
}

HTREEITEM CBaseTreeCtrl::GetSelectedItem() const { return GetTree() ? GetTree()->currentItem() : nullptr; }

BOOL CBaseTreeCtrl::SelectItem(HTREEITEM item)
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return FALSE;
    tree->setCurrentItem(item);
    return TRUE;
}

HTREEITEM CBaseTreeCtrl::HitTest(CPoint client) const
{
    QTreeWidget* tree = GetTree();
    if (!tree)
        return nullptr;
    // The client point counts from the tree's corner, while itemAt expects viewport coordinates.
    // With the viewport 1 pixel in, (10, 10) becomes (9, 9); without this, hits near a row's edge
    // would pick the neighbour.
    const QPoint inViewport = tree->viewport()->mapFrom(tree, ToQPoint(client));
    return tree->itemAt(inViewport);
}

BOOL CBaseTreeCtrl::SelectDropTarget(HTREEITEM item)
{
    const QColor highlight = ToQColor(GetSysColor(COLOR_HIGHLIGHT));
    const QColor highlightText = ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    if (m_hDropTarget && m_hDropTarget != item) {
        // Empty variants remove the item's own colours, so it is drawn in the tree's normal ones
        // again.
        m_hDropTarget->setData(0, Qt::BackgroundRole, QVariant());
        m_hDropTarget->setData(0, Qt::ForegroundRole, QVariant());
    }
    m_hDropTarget = item;
    if (item) {
        item->setBackground(0, highlight);
        item->setForeground(0, highlightText);
    }
    return TRUE;
}

BOOL CBaseTreeCtrl::BeginDrag(HTREEITEM item, int x, int y)
{
    QTreeWidget* tree = GetTree();
    if (!item || !tree)
        return FALSE;
    const QRect rect = tree->visualItemRect(item);
    // An item that is not laid out, for instance under a collapsed parent, has an empty rectangle
    // and no picture to drag.
    if (rect.isEmpty())
        return FALSE;
    const QPixmap image = tree->viewport()->grab(rect);
    if (image.isNull())
        return FALSE;
    // Every check that can refuse the drag comes before this point, so a FALSE return changes no
    // drag state.
    m_pDragImage = std::make_unique<QLabel>(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_pDragImage->setWindowOpacity(0.7);
    m_pDragImage->setPixmap(image);
    m_pDragImage->resize(image.size());
    // The pointer holds the image by its centre: a 120 x 18 image has the hot spot (60, 9), so a
    // pointer at screen (500, 300) puts the label at (440, 291).
    m_dragHotSpot = CPoint(image.width() / 2, image.height() / 2);
    CPoint screen(x, y);
    ClientToScreen(&screen);
    m_pDragImage->move(screen.x - m_dragHotSpot.x, screen.y - m_dragHotSpot.y);
    m_pDragImage->show();
    SetCapture();
    m_hDragItem = item;
    m_bDragging = TRUE;
    return TRUE;
}

void CBaseTreeCtrl::EndDrag()
{
    if (!m_bDragging)
        return;
    // Cleared first, so a nested call made during the steps below returns at once.
    m_bDragging = FALSE;
    m_pDragImage.reset();
    // A capture that has meanwhile passed to another window is left alone.
    if (GetCapture() == this)
        ReleaseCapture();
    // Resets the colours of the old target, so that item must still exist here.
    SelectDropTarget(nullptr);
    m_hDragItem = nullptr;
}

void CBaseTreeCtrl::OnMouseMove(UINT flags, CPoint point)
{
    if (m_bDragging && m_pDragImage) {
        CPoint screen = point;
        ClientToScreen(&screen);
        m_pDragImage->move(screen.x - m_dragHotSpot.x, screen.y - m_dragHotSpot.y);
    }
    CWnd::OnMouseMove(flags, point);
}
