#pragma once
// The views attached to the shared document, in attach order, and the one way
// to reach them all. A broadcast walks the views registered when it started
// and skips any that left meanwhile (a view a handler closed is never called
// afterwards); views registered meanwhile wait for the next broadcast.
//
// GUI thread only.

#include "shell/document/DocumentView.h"

#include <cstdint>
#include <functional>
#include <vector>

class CViewNotifier {
public:
    CViewNotifier() = default;
    CViewNotifier(const CViewNotifier&) = delete;
    CViewNotifier& operator=(const CViewNotifier&) = delete;

    // A view registered twice stays once.
    void Register(IDocumentView* view);
    void Unregister(IDocumentView* view);
    bool IsRegistered(const IDocumentView* view) const;
    int GetCount() const { return static_cast<int>(m_views.size()); }
    // The views in attach order.
    std::vector<IDocumentView*> Views() const;

    // Calls fn for every view still registered, in order.
    void ForEach(const std::function<void(IDocumentView&)>& fn);
    // Stops at the first view for which fn gives false; false then.
    bool All(const std::function<bool(IDocumentView&)>& fn);

private:
    struct Entry {
        IDocumentView* view;
        uint64_t serial; // tells a view from a later one at the same address
    };
    bool IsStillRegistered(const Entry& entry) const;

    std::vector<Entry> m_views;
    uint64_t m_nextSerial = 1;
};

// Keeps a view registered for as long as it lives.
class CViewRegistration {
public:
    CViewRegistration() = default;
    ~CViewRegistration() { Reset(); }
    CViewRegistration(const CViewRegistration&) = delete;
    CViewRegistration& operator=(const CViewRegistration&) = delete;

    void Attach(CViewNotifier* notifier, IDocumentView* view);
    void Reset();
    bool IsAttached() const { return m_pNotifier != nullptr; }

private:
    CViewNotifier* m_pNotifier = nullptr;
    IDocumentView* m_pView = nullptr;
};
