#pragma once
// The common base of the program's trees (formulas, functions, information,
// markets, drawing objects): items with the program's 16-pixel images and
// dragging an item's image. A changed selection is not told to the parent:
// a derived tree that cares overrides OnSelChanged.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/ImageList.h"
#include "platform/gui/Wnd.h"

class QTreeWidget;
class QTreeWidgetItem;
class QLabel;

using HTREEITEM = QTreeWidgetItem*;
inline constexpr HTREEITEM TVI_ROOT = nullptr;

class CBaseTreeCtrl : public CWnd {
public:
    CBaseTreeCtrl();
    ~CBaseTreeCtrl() override;

    BOOL Create(DWORD style, const CRect& rect, CWnd* parent, UINT id);
    QTreeWidget* GetTree() const;

    // --- Items --------------------------------------------------------------------
    // Appended under parent (the root when null); image indexes into the tree's image list.
    HTREEITEM InsertItem(const std::string& text, int image = -1, int selectedImage = -1, HTREEITEM parent = TVI_ROOT);
    BOOL DeleteItem(HTREEITEM item);
    void DeleteAllItems();
    std::string GetItemText(HTREEITEM item) const;
    BOOL SetItemImage(HTREEITEM item, int image, int selectedImage);
    int GetItemImage(HTREEITEM item) const;
    BOOL SetItemData(HTREEITEM item, std::uintptr_t data);
    std::uintptr_t GetItemData(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    HTREEITEM HitTest(CPoint client) const;
    // The item drawn as the drop target; null clears it.
    BOOL SelectDropTarget(HTREEITEM item);
    HTREEITEM GetDropHilightItem() const { return m_hDropTarget; }
    CImageList& GetImageList() { return m_imageList; }

    // --- Dragging -------------------------------------------------------------------
    // Starts dragging the item's image from (x, y) in client coordinates; the
    // image follows the mouse, which the tree captures. FALSE for no item.
    BOOL BeginDrag(HTREEITEM item, int x, int y);
    // Ends a drag begun with BeginDrag; nothing otherwise.
    void EndDrag();
    BOOL IsDragging() const { return m_bDragging; }

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnMouseMove(UINT flags, CPoint point) override;
    // The selection moved to item (null: none).
    virtual void OnSelChanged(HTREEITEM item);

    BOOL m_bDragging = FALSE;
    HTREEITEM m_hDragItem = nullptr;
    HTREEITEM m_hDropTarget = nullptr;
    // The drag image while dragging, with its hot spot at its centre.
    std::unique_ptr<QLabel> m_pDragImage;
    CPoint m_dragHotSpot;
    CImageList m_imageList;

private:
    void ApplyImage(HTREEITEM item);
};
