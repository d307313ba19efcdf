#include "drawings/PaneDrawingStore.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"

// Every set and drawing the panes hold came from this list.

CPaneDrawingStore::CPaneDrawingStore(CPaintObjList& list, Painter painter) : m_list(list), m_painter(std::move(painter))
{
    m_list.SetEditingDroppingHandler(&NotifyEditingDrawingsDropping);
}

CPaneDrawingStore::~CPaneDrawingStore()
{
    m_list.SetEditingDroppingHandler(nullptr);
}

IPaneDrawingSet* CPaneDrawingStore::FindSet(CSecurities* security, uint16_t period, const std::string& key)
{
    return m_list.FindChart(security, period, key);
}

IPaneDrawingSet* CPaneDrawingStore::AddSet(CSecurities* security, uint16_t period, const std::string& key)
{
    return m_list.AddChart(security, period, key);
}

void CPaneDrawingStore::RemoveSet(IPaneDrawingSet* set)
{
    m_list.RemoveChart(static_cast<CChartPaintObj*>(set));
}

void CPaneDrawingStore::ForgetEditing(IPaneDrawing* drawing)
{
    m_list.DetachEditingObject(static_cast<CPaintObject*>(drawing));
}

void CPaneDrawingStore::MarkModified()
{
    m_list.SetModified();
}

uint32_t CPaneDrawingStore::Generation() const
{
    return m_list.Generation();
}

void CPaneDrawingStore::Paint(CDC* dc, const std::vector<IPaneDrawing*>& drawings)
{
    if (!m_painter)
        return;
    std::vector<CPaintObject*> objects;
    objects.reserve(drawings.size());
    for (IPaneDrawing* d : drawings)
        objects.push_back(static_cast<CPaintObject*>(d));
    m_painter(dc, objects);
}

void CPaneDrawingStore::PaintPlacing(CDC* dc, IPaneDrawing* drawing)
{
    auto* object = static_cast<CPaintObject*>(drawing);
    if (!m_painter || !object)
        return;
    object->m_bPlacing = 1;
    m_painter(dc, {object});
    object->m_bPlacing = 0;
}

bool CPaneDrawingStore::CanPlaceKind(int kind) const
{
    // The kinds whose shape is drawn: two points come from a press and a
    // release; the others are not placed yet.
    switch (kind) {
    case PAINT_SEGMENT:
    case PAINT_ARROW_SEGMENT:
    case PAINT_HORIZONTAL:
    case PAINT_VERTICAL:
    case PAINT_TREND:
    case PAINT_EXTENSION:
    case 41:
    case 42:
    case 43:
    case PAINT_STDDEV_CHANNEL: return DefaultAnchorCount(kind) == 2;
    // The time tools, the shapes and the curves; the cycle ruler and the
    // three-point parabola take a third point with a click.
    case 18:
    case PAINT_SPIRAL:
    case 21:
    case 22:
    case 23:
    case 29:
    case 31:
    case 32:
    case 33:
    case 34:
    case 35:
    case 36:
    case PAINT_TRIANGLE:
    case PAINT_PARALLELOGRAM:
    case 51:
    case PAINT_TIME_RULER:
    case 53:
    case 54:
    case 55:
    case 56:
    case 58:
    case 60:
    case PAINT_BOX_LINE: return true;
    // The text (its words asked for at the press), the repeating lines (the
    // wave ruler, the net, the multi-channel and the pitchfork take their
    // third point with a click), the levels and the Gann tools.
    case PAINT_TEXT:
    case 11:
    case 14:
    case 45:
    case 46:
    case 47:
    case 49:
    case 20:
    case PAINT_GOLDEN:
    case 25:
    case 26:
    case 59:
    case 57:
    case 48:
    case 50:
    case 37:
    case 38:
    case 39:
    case 40: return true;
    // The wave and pattern polylines: the drag places the first leg and
    // the others follow it. The arrow marks stand where the press is.
    case PAINT_THREE_WAVES:
    case PAINT_FIVE_WAVES:
    case PAINT_EIGHT_WAVES:
    case PAINT_M_W:
    case PAINT_HEAD_SHOULDERS:
    case PAINT_UP_ARROW:
    case PAINT_DOWN_ARROW: return true;
    default: return false;
    }
}

IPaneDrawing* CPaneDrawingStore::NewDrawing(int kind, CSecurities* security)
{
    if (!CanPlaceKind(kind))
        return nullptr;
    CPaintObject* object = m_list.NewPaintObject(kind, security);
    // A new standard-deviation channel runs on to the right edge unless the
    // user's defaults for it say otherwise.
    if (object && kind == PAINT_STDDEV_CHANNEL && !m_list.FindKindParam(kind))
        object->m_extra[0] = 1;
    return object;
}

IPaneDrawing* CPaneDrawingStore::CopyDrawing(const IPaneDrawing* drawing)
{
    const auto* source = dynamic_cast<const CPaintObject*>(drawing);
    if (!source)
        return nullptr;
    CPaintObject* copy = m_list.NewPaintObject(source->m_nKind, source->m_pSecurity);
    if (!copy)
        return nullptr;
    copy->CopyFrom(source);
    copy->SetPaneLinks(source->m_pTimeAxis, source->m_pValueAxis, source->m_pBars);
    copy->SetPaneArea(source->m_rcRegion);
    copy->m_pSecurity = source->m_pSecurity;
    copy->m_bSelected = 0;
    // The alert watches the line it was made for: a copy starts without one.
    if (copy->m_nKind == PAINT_TREND)
        copy->m_fParam[0] = 0;
    return copy;
}

void CPaneDrawingStore::DiscardDrawing(IPaneDrawing* drawing)
{
    auto* object = static_cast<CPaintObject*>(drawing);
    // Only a drawing still being edited is the store's to delete; a filed
    // one belongs to its set.
    if (object && m_list.DetachEditingObject(object))
        delete object;
}

COLORREF CPaneDrawingStore::DefaultDrawingColour() const
{
    return GetDefaultDrawingColour();
}
