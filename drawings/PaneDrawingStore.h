#pragma once
// The drawing list as the chart panes reach it: sets found, made and
// removed, new drawings filed, and each drawing painted by the painter the
// window layer gives (the list itself knows no drawing context).

#include "chartcore/panes/PaneDrawings.h"

#include <functional>
#include <vector>

class CPaintObject;
class CPaintObjList;

class CPaneDrawingStore : public IPaneDrawingStore {
public:
    // Paints the objects of one pane into the context.
    using Painter = std::function<void(CDC* dc, const std::vector<CPaintObject*>& objects)>;
    // The list's editing objects go only after the charts heard of it.
    CPaneDrawingStore(CPaintObjList& list, Painter painter);
    ~CPaneDrawingStore() override;
    CPaneDrawingStore(const CPaneDrawingStore&) = delete;
    CPaneDrawingStore& operator=(const CPaneDrawingStore&) = delete;

    IPaneDrawingSet* FindSet(CSecurities* security, uint16_t period, const std::string& key) override;
    IPaneDrawingSet* AddSet(CSecurities* security, uint16_t period, const std::string& key) override;
    void RemoveSet(IPaneDrawingSet* set) override;
    void ForgetEditing(IPaneDrawing* drawing) override;
    void MarkModified() override;
    uint32_t Generation() const override;
    void Paint(CDC* dc, const std::vector<IPaneDrawing*>& drawings) override;
    bool CanPlaceKind(int kind) const override;
    COLORREF DefaultDrawingColour() const override;
    void PaintPlacing(CDC* dc, IPaneDrawing* drawing) override;
    IPaneDrawing* NewDrawing(int kind, CSecurities* security) override;
    IPaneDrawing* CopyDrawing(const IPaneDrawing* drawing) override;
    void DiscardDrawing(IPaneDrawing* drawing) override;

    CPaintObjList& List() { return m_list; }

private:
    CPaintObjList& m_list;
    Painter m_painter;
};
