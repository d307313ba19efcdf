#pragma once
// Brings realtime quotes to the open sheet containers. Chart windows refresh
// on new ticks and bars, not on every batch of quotes; the order book and the
// quote rows change with each quote, so every container whose security is in
// a batch refreshes (and repaints) once the batch is applied.
//
// A container that is not on screen (its window minimised, the view hidden
// with a tab or page that is not shown, or the container itself hidden in
// its view: a region maximised over it, the multi-chart grid shown in its
// place) does no quote work: it is marked stale instead, and refreshes once
// it is shown again (the view's or its window's show or change of state, or
// the container's own paint, handled from the event loop right after).

#include "acquisition/RealtimeBatchListener.h"

#include <QObject>

#include <cstddef>
#include <memory>
#include <vector>

class CSheetRegionContainer;
class QWidget;

class CPanelRealtimeHub : public IRealtimeBatchListener {
public:
    CPanelRealtimeHub();
    ~CPanelRealtimeHub() override;

    void Add(CSheetRegionContainer* container);
    void Remove(CSheetRegionContainer* container);
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;
    size_t Count() const { return m_containers.size(); }
    // Whether the container missed a batch while its view was not shown.
    bool IsStale(const CSheetRegionContainer* container) const;
    // The container is being painted, so it is shown: a stale one refreshes
    // from the event loop (not inside the paint).
    void NoteDrawn(const CSheetRegionContainer* container);

private:
    class CShowWatch;
    // The widget of the container's view; null when it has none.
    static QWidget* ViewWidget(CSheetRegionContainer* container);
    // Whether the container is on screen: its view's widget (true without
    // one) and its place in the view's picture.
    static bool IsShown(CSheetRegionContainer* container);
    void MarkStale(CSheetRegionContainer* container);
    // The stale containers whose views are shown again refreshed.
    void RefreshShownStale();

    std::vector<CSheetRegionContainer*> m_containers; // borrowed
    std::vector<CSheetRegionContainer*> m_stale;      // borrowed, each in m_containers
    std::unique_ptr<CShowWatch> m_watch;
};

CPanelRealtimeHub& PanelRealtimeHub();
