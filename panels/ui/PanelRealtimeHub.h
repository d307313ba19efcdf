#pragma once
// Brings realtime quotes to the open sheet containers. Chart windows refresh
// on new ticks and bars, not on every batch of quotes; the order book and the
// quote rows change with each quote, so every container whose security is in
// a batch refreshes (and repaints) once the batch is applied.
//
// A container whose view is not on screen (its window minimised, or the
// view hidden with a tab or page that is not shown) does no quote work: it
// is marked stale instead, and refreshes once its view is shown again (the
// view's or its window's show or change of state, handled from the event
// loop right after).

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

private:
    class CShowWatch;
    // The widget of the container's view; null when it has none.
    static QWidget* ViewWidget(CSheetRegionContainer* container);
    // Whether the container's view is on screen (true without a view widget).
    static bool IsShown(CSheetRegionContainer* container);
    void MarkStale(CSheetRegionContainer* container);
    // The stale containers whose views are shown again refreshed.
    void RefreshShownStale();

    std::vector<CSheetRegionContainer*> m_containers; // borrowed
    std::vector<CSheetRegionContainer*> m_stale;      // borrowed, each in m_containers
    std::unique_ptr<CShowWatch> m_watch;
};

CPanelRealtimeHub& PanelRealtimeHub();
