/*
 * Fills a list of quick tool buttons from an archive, another list or the built-in table, and
 * points each button back to its list. A button reaches the chart through that owner link, so
 * without it the button shows as off. CopyFrom makes new items and leaves the target's own
 * m_pChart alone.
 */
#include "shell/accel/AccelToolGroup.h"

#include "platform/core/Archive.h"

#include <iterator>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CAccelToolGroup, CQVObjGroup)

namespace {

CAccelToolGroup* g_toolGroup = nullptr;

struct DefaultTool {
    uint32_t command;
    const char* caption;
    const char* shortName;
    uint32_t chartMode;
    uint32_t routeToFrame;
};

const DefaultTool kDefaultTools[] = {
    {32851, "平移画面", "移", 1, 0}, {32852, "测量距离", "测", 1, 0}, {22944, "价格复权", "权", 1, 0},
    {22973, "主图叠加", "叠", 0, 0}, {23324, "全屏显示", "全", 0, 1}, {23021, "综合排名", "排", 0, 1},
};

} // namespace

CAccelToolGroup* GetAccelToolGroup() { return g_toolGroup; }
void SetAccelToolGroup(CAccelToolGroup* group) { g_toolGroup = group; }

int CAccelToolGroup::AddItem(CAccelToolItem* item)
{
    if (!item)
        return -1;
    item->m_pOwner = this;
    return Add(item);
}

void CAccelToolGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        ar << GetHeaderCount();
        SerializeChildren(ar, [] { return new CAccelToolItem; });
        return;
    }
    DeleteAll();
    ar >> m_dwCount;
    SerializeChildren(ar, [] { return new CAccelToolItem; });
    // SerializeChildren creates the items without going through AddItem, so their owner is set
    // here.
    for (int i = 0; i < GetCount(); ++i)
        GetItem(i)->m_pOwner = this;
}

void CAccelToolGroup::CopyFrom(const CAccelToolGroup& other)
{
    // Copying onto itself would delete the source items before they are read.
    if (&other == this)
        return;
    DeleteAll();
    for (int i = 0; i < other.GetCount(); ++i) {
        const CAccelToolItem* from = other.GetItem(i);
        if (!from)
            continue;
        auto item = std::make_unique<CAccelToolItem>();
        item->CopyFrom(*from);
        AddItem(item.release());
    }
}

void CAccelToolGroup::CreateDefaults()
{
    DeleteAll();
    for (const DefaultTool& d : kDefaultTools) {
        // The unique_ptr frees the item if filling it throws; release then passes it to the group.
        auto item = std::make_unique<CAccelToolItem>();
        item->m_dwCommand = d.command;
        item->m_strCaption = d.caption;
        item->m_strShortName = d.shortName;
        item->m_dwChartMode = d.chartMode;
        item->m_bRouteToFrame = d.routeToFrame;
        AddItem(item.release());
    }
}
