/*
 * Carries changes of shared data to the attached views, owns objects handed to it, and maps
 * quick-list numbers to blocks. Calls to the views go through one notifier, and the view's kind
 * decides which of them act. The newest document is also reachable through a global pointer.
 */
#include "shell/document/MoraineDoc.h"

#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <algorithm>

QV_IMPLEMENT_DYNAMIC(CMoraineDoc, CObject)

CMoraineDoc* g_pMoraineDoc = nullptr;

namespace {

struct SListBlock {
    int number;
    const char* name;
};

// Kind 1: the quick lists 1 to 8.
const SListBlock kListBlocks1[] = {
    {1, "上海A股"}, {2, "上海B股"}, {3, "深圳A股"}, {4, "深圳B股"},
    {5, "上海基金"}, {6, "深圳基金"}, {7, "A股板块"}, {8, "B股板块"},
};
// Kind 2: the quick lists 61 to 69, and the same for 81 to 89.
const char* const kListBlocks2[] = {
    "上海A股", "上海B股", "深圳A股", "深圳B股", "A股板块", "B股板块", "基金板块", "创业板", "中小企业",
};

} // namespace

CMoraineDoc::CMoraineDoc()
{
    g_pMoraineDoc = this;
}

CMoraineDoc::~CMoraineDoc()
{
    // Done while the global pointer is still set, so destructors of owned objects can still reach
    // the document through it.
    DeleteOwnedObjects();
    // A document created later may have taken the global over; its pointer must survive this one's
    // end.
    if (g_pMoraineDoc == this)
        g_pMoraineDoc = nullptr;
}

void CMoraineDoc::NotifyAllViews(bool reloadCharts, bool lightCharts)
{
    m_views.ForEach([&](IDocumentView& view) {
        if (view.GetDocumentViewKind() == IDocumentView::Kind::Chart) {
            // Light mode wins over reloading: charts only show their marks again, while views of
            // other kinds still get the full refresh.
            if (lightCharts) {
                view.OnLightCharts();
                return;
            }
            if (reloadCharts)
                view.RefreshChartRegions();
        }
        view.OnDocumentRefresh();
    });
}

bool CMoraineDoc::AllViewsCanClose()
{
    return m_views.All([](IDocumentView& view) { return view.CanCloseView(); });
}

void CMoraineDoc::ReapplyLayoutSchemes(const std::vector<std::string>& schemeNames)
{
    m_views.ForEach([&](IDocumentView& view) {
        if (view.GetDocumentViewKind() != IDocumentView::Kind::Chart)
            return;
        // Cleared even when no scheme is left to apply, so an empty list drops the pending scheme
        // and keeps the layout shown.
        view.ClearPendingScheme();
        if (schemeNames.empty())
            return;
        const std::string own = view.GetSchemeName();
        const bool kept = std::find(schemeNames.begin(), schemeNames.end(), own) != schemeNames.end();
        // A view whose scheme is gone falls back to the first name: with schemes A and B, a view
        // on B keeps B and one on C gets A. The page name is passed on either way.
        view.ApplyScheme(kept ? own : schemeNames.front(), view.GetPageName());
    });
}

void CMoraineDoc::ReplaceListBlock(const std::string& name, CSecBlock* block)
{
    m_views.ForEach([&](IDocumentView& view) {
        if (view.GetDocumentViewKind() == IDocumentView::Kind::QuoteList && view.GetListBlockName() == name)
            view.SetListBlock(block);
    });
}

int CMoraineDoc::IndexInCurrentBlock(const CSecurities* security) const
{
    return m_pCurrentBlock ? m_pCurrentBlock->IndexOfSecurity(security) : -1;
}

bool CMoraineDoc::AddOwnedObject(CObject* object)
{
    if (!object)
        return false;
    // Two unique_ptrs on one object would delete it twice, so a repeated add changes nothing and
    // still returns true. From the first add on, the caller must not delete the object.
    const bool held = std::any_of(m_ownedObjects.begin(), m_ownedObjects.end(),
                                  [object](const std::unique_ptr<CObject>& o) { return o.get() == object; });
    if (!held)
        m_ownedObjects.emplace_back(object);
    return true;
}

void CMoraineDoc::DeleteOwnedObjects()
{
    m_ownedObjects.clear();
}

std::string CMoraineDoc::ListBlockName(int number, int* kind)
{
    for (const SListBlock& b : kListBlocks1)
        if (b.number == number) {
            if (kind)
                *kind = 1;
            return b.name;
        }
    // Both ranges share one table of nine names: 83 falls in the range from 81, and 83 - 81 = 2
    // picks the third name, as 63 does. For numbers outside every table kind is left untouched.
    for (int first : {61, 81})
        if (number >= first && number < first + 9) {
            if (kind)
                *kind = 2;
            return kListBlocks2[number - first];
        }
    return {};
}

bool CMoraineDoc::GetListBlock(int number, CSecBlock** block, int* kind) const
{
    int tableKind = 0;
    const std::string name = ListBlockName(number, &tableKind);
    if (name.empty())
        return false;
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    // A known number whose block is not found still returns true with a null block, so callers
    // must check the pointer as well as the result.
    if (block)
        *block = blocks ? blocks->FindBlock(name) : nullptr;
    if (kind)
        *kind = tableKind;
    return true;
}
