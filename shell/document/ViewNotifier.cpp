/*
 * Holds the attached views as entries in attach order and broadcasts over a copy of that list.
 * Registering stamps an entry with a fresh serial; All asks just before a call whether pointer and
 * serial are still in the live list, and ForEach runs on top of All. CViewRegistration pairs
 * Register with Unregister, so a view's entry goes away with the object that owns the
 * registration.
 */
#include "shell/document/ViewNotifier.h"

#include <algorithm>

void CViewNotifier::Register(IDocumentView* view)
{
    if (view && !IsRegistered(view))
        m_views.push_back({view, m_nextSerial++});
}

void CViewNotifier::Unregister(IDocumentView* view)
{
    m_views.erase(std::remove_if(m_views.begin(), m_views.end(), [view](const Entry& e) { return e.view == view; }),
                  m_views.end());
}

bool CViewNotifier::IsRegistered(const IDocumentView* view) const
{
    return std::any_of(m_views.begin(), m_views.end(), [view](const Entry& e) { return e.view == view; });
}

bool CViewNotifier::IsStillRegistered(const Entry& entry) const
{
    // The pointer alone is not enough: a view copied with serial 3 that left and came back as
    // serial 7 is skipped until the next broadcast.
    return std::any_of(m_views.begin(), m_views.end(),
                       [&entry](const Entry& e) { return e.view == entry.view && e.serial == entry.serial; });
}

std::vector<IDocumentView*> CViewNotifier::Views() const
{
    std::vector<IDocumentView*> views;
    views.reserve(m_views.size());
    for (const Entry& e : m_views)
        views.push_back(e.view);
    return views;
}

void CViewNotifier::ForEach(const std::function<void(IDocumentView&)>& fn)
{
    // The constant true keeps All from stopping early.
    All([&fn](IDocumentView& view) {
        fn(view);
        return true;
    });
}

bool CViewNotifier::All(const std::function<bool(IDocumentView&)>& fn)
{
    // A handler may close views (its own or others): walk a copy and ask
    // before each call whether the view is still the one registered.
    const std::vector<Entry> snapshot = m_views;
    for (const Entry& entry : snapshot)
        if (IsStillRegistered(entry) && !fn(*entry.view))
            return false;
    return true;
}

void CViewRegistration::Attach(CViewNotifier* notifier, IDocumentView* view)
{
    // Leaving the former notifier first means one registration never holds two entries; null
    // arguments therefore simply detach.
    Reset();
    if (!notifier || !view)
        return;
    notifier->Register(view);
    m_pNotifier = notifier;
    m_pView = view;
}

void CViewRegistration::Reset()
{
    if (m_pNotifier)
        m_pNotifier->Unregister(m_pView);
    m_pNotifier = nullptr;
    m_pView = nullptr;
}
