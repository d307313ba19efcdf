// The user's drawings of a pane: which set of the drawing store belongs to
// the pane, attaching it, filing new drawings under it, removing drawings
// and painting them.

#include "chartcore/panes/PaneDrawings.h"

#include "chartcore/panes/ChartPaneOwner.h"
#include "chartcore/panes/IndicatorRegion.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"

#include <algorithm>

namespace {

// Set from outside and not deleted here. While it is null, panes attach, file and paint no
// drawings.
IPaneDrawingStore* g_store = nullptr;

struct SEditingListener {
    int id = 0;
    std::function<void()> dropping;
};
std::vector<SEditingListener> g_editingListeners;
// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer listener.
int g_nextEditingListener = 1;

constexpr uint16_t kRealtimeCycle = 1;

} // namespace

void SetPaneDrawingStore(IPaneDrawingStore* store)
{
    g_store = store;
}

IPaneDrawingStore* GetPaneDrawingStore()
{
    return g_store;
}

int AddEditingDrawingsListener(std::function<void()> dropping)
{
    const int id = g_nextEditingListener++;
    g_editingListeners.push_back({id, std::move(dropping)});
    return id;
}

void RemoveEditingDrawingsListener(int id)
{
    std::erase_if(g_editingListeners, [id](const SEditingListener& l) { return l.id == id; });
}

void NotifyEditingDrawingsDropping()
{
    // A listener may remove itself or another while it hears the notice.
    const std::vector<SEditingListener> listeners = g_editingListeners;
    // The copy keeps a callback alive while it runs, even if it removes itself. The lookup by id
    // in the live list skips a listener that an earlier one removed: if A removes B, B is not
    // called. One added during the notice waits for the next.
    for (const SEditingListener& l : listeners)
        if (std::any_of(g_editingListeners.begin(), g_editingListeners.end(),
                        [&l](const SEditingListener& still) { return still.id == l.id; }) &&
            l.dropping)
            l.dropping();
}

// The fixed key keeps the price pane's drawings independent of its formulas. In other panes, a
// different first formula selects a different set.
std::string CIndicatorRegion::DrawingKey() const
{
    if (m_bMainPane || m_bOwnSecurity)
        return "MAIN";
    return GetFormulaName();
}

// Both outputs are written even when the result is FALSE. An own-security pane files under the
// realtime cycle whatever period the chart window shows.
bool CIndicatorRegion::DrawingTarget(CSecurities** security, uint16_t* period) const
{
    *security = PaneSecurity();
    if (m_bOwnSecurity)
        *period = kRealtimeCycle;
    else
        *period = m_pOwner ? m_pOwner->GetDataCycle() : 0;
    return *security != nullptr;
}

SChartDataList* CIndicatorRegion::DrawingBars() const
{
    if (m_bOwnSecurity)
        return GetDataList();
    return m_pOwner ? m_pOwner->GetMainDataList() : GetDataList();
}

// The generation is compared before the set is dereferenced, because a pointer from an older
// generation may dangle. Use this instead of m_pDrawingSet wherever the set is read.
IPaneDrawingSet* CIndicatorRegion::AttachedDrawings() const
{
    // A set is this pane's only while no set was deleted since it was
    // attached (the pointer may be gone) and no other pane took it over.
    if (!m_pDrawingSet || !g_store || g_store->Generation() != m_nDrawingGeneration)
        return nullptr;
    return m_pDrawingSet->m_pShownBy == this ? m_pDrawingSet : nullptr;
}

void CIndicatorRegion::ReleaseDrawingSet()
{
    // Going through AttachedDrawings leaves the marks alone when another pane has taken the set
    // over, and does not touch a deleted set.
    if (IPaneDrawingSet* set = AttachedDrawings()) {
        set->m_bShown = false;
        set->m_pShownBy = nullptr;
    }
    m_pDrawingSet = nullptr;
}

void CIndicatorRegion::TakeDrawingSet(IPaneDrawingSet* set)
{
    // Another pane that showed the set loses it: it checks the set's pane
    // before every use, so it never paints or deletes through a set that is
    // no longer its own.
    m_pDrawingSet = set;
    m_nDrawingGeneration = g_store ? g_store->Generation() : 0;
    if (!set)
        return;
    set->m_bShown = true;
    set->m_pShownBy = this;
    SChartDataList* bars = DrawingBars();
    // Drawings already in the set may still be linked to the axes and bars of the pane that showed
    // them before.
    for (int i = 0; i < set->DrawingCount(); ++i)
        if (IPaneDrawing* d = set->DrawingAt(i))
            d->SetPaneLinks(GetTimeAxis(), GetValueAxis(), bars);
}

void CIndicatorRegion::AttachDrawings()
{
    if (!g_store)
        return;
    CSecurities* security = nullptr;
    uint16_t period = 0;
    if (!DrawingTarget(&security, &period))
        return;
    const std::string key = DrawingKey();
    if (key.empty())
        return;
    IPaneDrawingSet* set = g_store->FindSet(security, period, key);
    // The old set is released first, or it would stay marked as shown by this pane. Taking the
    // same set again is useful: it renews the generation and the drawings' links. A null result
    // leaves the pane detached.
    if (set != AttachedDrawings())
        ReleaseDrawingSet();
    TakeDrawingSet(set);
}

BOOL CIndicatorRegion::AddPaintObject(IPaneDrawing* object)
{
    if (!object)
        return FALSE;
    // Area, axes and bars are given before ScreenToAnchors, which converts the screen position
    // with them. This happens even if the call then returns FALSE, so the caller may get back a
    // changed drawing.
    object->SetPaneArea(m_rcArea);
    object->SetPaneLinks(GetTimeAxis(), GetValueAxis(), DrawingBars());
    object->ScreenToAnchors();
    CSecurities* security = nullptr;
    uint16_t period = 0;
    if (!g_store || !DrawingTarget(&security, &period))
        return FALSE;
    object->SetDrawingSecurity(security);
    IPaneDrawingSet* set = AttachedDrawings();
    // There is no usable set when none was attached, the generation moved on, or another pane took
    // it. The store is searched before a set is added, so that an existing one is reused.
    if (!set) {
        const std::string key = DrawingKey();
        if (key.empty())
            return FALSE;
        set = g_store->FindSet(security, period, key);
        if (!set)
            set = g_store->AddSet(security, period, key);
        if (!set)
            return FALSE;
        TakeDrawingSet(set);
    }
    set->AppendDrawing(object);
    g_store->ForgetEditing(object);
    g_store->MarkModified();
    return TRUE;
}

// Shared end of the three removal methods. The pane drops its pointer before the store removes the
// emptied set, so that it does not keep one to a removed set. Panes holding an older generation
// show nothing until AttachDrawings runs again.
BOOL CIndicatorRegion::FinishDrawingRemoval(IPaneDrawingSet* set)
{
    if (set->DrawingCount() == 0) {
        m_pDrawingSet = nullptr;
        g_store->RemoveSet(set);
    }
    g_store->MarkModified();
    return TRUE;
}

BOOL CIndicatorRegion::RemovePaintObject(IPaneDrawing* object)
{
    IPaneDrawingSet* set = AttachedDrawings();
    if (!set || !object || !set->DeleteDrawing(object))
        return FALSE;
    return FinishDrawingRemoval(set);
}

BOOL CIndicatorRegion::RemoveDeletedPaintObjects()
{
    IPaneDrawingSet* set = AttachedDrawings();
    if (!set || set->DrawingCount() == 0)
        return FALSE;
    // Runs backwards so that a deletion does not shift drawings still to be checked. With 1 and 2
    // of 0 to 3 marked, going forwards would delete 1 and then step over the old 2.
    for (int i = set->DrawingCount() - 1; i >= 0; --i)
        if (IPaneDrawing* d = set->DrawingAt(i); d && d->IsMarkedDeleted())
            set->DeleteDrawing(d);
    return FinishDrawingRemoval(set);
}

BOOL CIndicatorRegion::RemoveAllPaintObjects()
{
    IPaneDrawingSet* set = AttachedDrawings();
    if (!set || set->DrawingCount() == 0)
        return FALSE;
    // The loop ends only because each deletion lowers the count.
    while (set->DrawingCount() > 0)
        set->DeleteDrawing(set->DrawingAt(set->DrawingCount() - 1));
    return FinishDrawingRemoval(set);
}

void CIndicatorRegion::DrawPaintObjects(CDC* dc)
{
    if (m_rcArea.Width() < 1 || m_rcArea.Height() < 1 || !g_store)
        return;
    if (GetMirrorSetting(SET_AUTO_HIDE_DRAWINGS) != 0 || !m_pOwner || !m_pOwner->GetSecurity())
        return;
    IPaneDrawingSet* set = AttachedDrawings();
    if (!set)
        return;
    // A pane with its own security shows that security's drawings.
    CSecurities* current = PaneSecurity();
    std::vector<IPaneDrawing*> shown;
    shown.reserve(static_cast<size_t>(set->DrawingCount()));
    for (int i = 0; i < set->DrawingCount(); ++i) {
        IPaneDrawing* d = set->DrawingAt(i);
        if (!d || d->GetDrawingSecurity() != current)
            continue;
        // The area is renewed at each paint because the layout may have changed since the drawing
        // was filed. HitPaintObject does not set it.
        d->SetPaneArea(m_rcArea);
        shown.push_back(d);
    }
    if (!shown.empty())
        g_store->Paint(dc, shown);
}

// Where drawings overlap, the one with the lowest index in the set wins. The security filter
// matches that of DrawPaintObjects, so drawings skipped in painting cannot be hit.
IPaneDrawing* CIndicatorRegion::HitPaintObject(int x, int y)
{
    if (GetMirrorSetting(SET_AUTO_HIDE_DRAWINGS) != 0 || !m_pOwner)
        return nullptr;
    IPaneDrawingSet* set = AttachedDrawings();
    if (!set)
        return nullptr;
    CSecurities* current = PaneSecurity();
    for (int i = 0; i < set->DrawingCount(); ++i) {
        IPaneDrawing* d = set->DrawingAt(i);
        if (d && d->GetDrawingSecurity() == current && d->HitTestPoint(x, y))
            return d;
    }
    return nullptr;
}
