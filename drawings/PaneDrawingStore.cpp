#include "drawings/PaneDrawingStore.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"

// Every set and drawing the panes hold came from this list.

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
