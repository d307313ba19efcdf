/*
 * Moves chosen drawing sets between lists and files by letting a CPaintObjList do the storing and
 * merging. Both directions copy the drawings, so the source sets stay with their owners, and null
 * entries are skipped.
 */
#include "drawings/DrawingExchange.h"

#include "drawings/ChartPaintObj.h"
#include "drawings/PaintObjList.h"

std::string KeyAsFileName(std::string text)
{
    for (char& c : text)
        if (c == '/' || c == '\\')
            c = '_';
    return text;
}

std::string ExchangeFileName(const std::vector<const CChartPaintObj*>& sets)
{
    return sets.size() == 1 && sets[0] ? KeyAsFileName(sets[0]->GetKeyText()) : std::string("Line");
}

bool ExportDrawingSets(const std::vector<const CChartPaintObj*>& sets, const std::string& path)
{
    // This temporary list owns its copies and deletes them on return. They are stored as not
    // temporary, since temporary drawings would be left out of the file.
    CPaintObjList out;
    for (const CChartPaintObj* set : sets)
        if (set)
            out.StoreChartObjects(set, FALSE, FALSE);
    out.SetModified();
    return out.SaveFile(path) != 0;
}

int ImportDrawingSets(CPaintObjList& list, const std::vector<const CChartPaintObj*>& sets, bool replace)
{
    // Counts the sets handled, not the drawings added, so a set that brought nothing new still
    // counts.
    int taken = 0;
    for (const CChartPaintObj* set : sets) {
        if (!set)
            continue;
        list.StoreChartObjects(set, replace ? TRUE : FALSE, FALSE);
        ++taken;
    }
    if (taken) {
        list.SetModified();
        list.RefreshCharts(TRUE, TRUE);
    }
    return taken;
}
