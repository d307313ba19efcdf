#pragma once
// The user's drawings as the chart panes see them. The drawing store and its
// objects belong to a later subsystem; the panes reach them only through
// these interfaces, which that subsystem fills in at start-up. Without a
// store registered the panes simply have no drawings.

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCoordinateAxis;
class CDC;
class CSecurities;
class CTimeCoordinateAxis;
class SChartDataList;

// One drawing on a pane.
class IPaneDrawing {
public:
    virtual ~IPaneDrawing() = default;
    // The pane's plotting rectangle, axes and bars, so the drawing can map its
    // anchors to pixels (none of them owned).
    virtual void SetPaneLinks(CTimeCoordinateAxis* time, CCoordinateAxis* value, SChartDataList* bars) = 0;
    virtual void SetPaneArea(const CRect& area) = 0;
    // The anchors' screen points become bar positions, times and values.
    virtual void ScreenToAnchors() = 0;
    virtual CSecurities* GetDrawingSecurity() const = 0;
    virtual void SetDrawingSecurity(CSecurities* security) = 0;
    virtual bool IsMarkedDeleted() const = 0;
    // Whether the point lies on the drawing as it was last painted.
    virtual bool HitTestPoint(int x, int y) = 0;
    virtual void SetDrawingSelected(bool selected) = 0;
    virtual int GetDrawingKind() const = 0;
    // ---- placing and moving with the mouse (a drawing without them stays put)
    // How many points the user places; the screen point of point i.
    virtual int PlacedPointCount() const { return 0; }
    virtual CPoint PlacedPoint(int) const { return CPoint(); }
    virtual void SetPlacedPoint(int, int, int) {}
    // The whole drawing shifted by pixels (locked points stay).
    virtual void MoveDrawingBy(int, int) {}
    // The point whose handle the last hit test found under the mouse, -1 the body.
    virtual int GrabbedPoint() const { return -1; }
    // The drawing's final form once the mouse let it go (placed or moved);
    // false when it has nothing to stand on there (a box line over no
    // bars): a new drawing is then not filed.
    virtual bool SettleDrawing() { return true; }
    // The words a text drawing shows.
    virtual void SetDrawingText(const std::string&) {}
};

// The drawings of one security, period and pane key; shown by at most one
// pane at a time. The set owns its drawings.
class IPaneDrawingSet {
public:
    virtual ~IPaneDrawingSet() = default;
    virtual int DrawingCount() const = 0;
    virtual IPaneDrawing* DrawingAt(int index) const = 0;
    // Takes the drawing over.
    virtual void AppendDrawing(IPaneDrawing* drawing) = 0;
    // Erases and deletes the drawing; false when it is not in the set.
    virtual bool DeleteDrawing(IPaneDrawing* drawing) = 0;

    bool m_bShown = false;
    const void* m_pShownBy = nullptr; // the pane that shows it
};

// The program's drawing store.
class IPaneDrawingStore {
public:
    virtual ~IPaneDrawingStore() = default;
    virtual IPaneDrawingSet* FindSet(CSecurities* security, uint16_t period, const std::string& key) = 0;
    virtual IPaneDrawingSet* AddSet(CSecurities* security, uint16_t period, const std::string& key) = 0;
    // Removes and deletes an emptied set.
    virtual void RemoveSet(IPaneDrawingSet* set) = 0;
    // A new drawing now filed under a set: the store no longer holds it as
    // being edited.
    virtual void ForgetEditing(IPaneDrawing* drawing) = 0;
    virtual void MarkModified() = 0;
    // Goes up whenever a set is deleted (a pane's last drawing removed, the
    // list cleared or read again): a pane that attached under another count
    // looks its set up again instead of using the pointer it kept.
    virtual uint32_t Generation() const = 0;
    // Paints the drawings (normal painting) into the context, in order.
    virtual void Paint(CDC* dc, const std::vector<IPaneDrawing*>& drawings) = 0;
    // Paints a drawing while the mouse places or carries it: as Paint, with
    // what the kind shows only then.
    virtual void PaintPlacing(CDC* dc, IPaneDrawing* drawing) { Paint(dc, {drawing}); }
    // ---- placing: a new drawing of the kind, held as being edited until a
    // pane files it or it is discarded; null for a kind that cannot be
    // placed with the mouse yet.
    virtual bool CanPlaceKind(int) const { return false; }
    virtual IPaneDrawing* NewDrawing(int, CSecurities*) { return nullptr; }
    // A copy of a filed drawing, held as being edited.
    virtual IPaneDrawing* CopyDrawing(const IPaneDrawing*) { return nullptr; }
    // Deletes a drawing still held as being edited.
    virtual void DiscardDrawing(IPaneDrawing*) {}
    // The colour new drawings take (the chart writes its drag labels in it).
    virtual COLORREF DefaultDrawingColour() const { return RGB(255, 153, 0); }
};

void SetPaneDrawingStore(IPaneDrawingStore* store);
IPaneDrawingStore* GetPaneDrawingStore();

// The delete notice of the drawings held as being edited: told (GUI thread)
// before the store deletes all of them at once (the drawing list cleared,
// read again or replaced), so that a window placing one lets it go first.
// Every listener hears it; the id removes one.
int AddEditingDrawingsListener(std::function<void()> dropping);
void RemoveEditingDrawingsListener(int id);
void NotifyEditingDrawingsDropping();
