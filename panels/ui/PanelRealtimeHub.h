#pragma once
// Brings realtime quotes to the open sheet containers. Chart windows refresh
// on new ticks and bars, not on every batch of quotes; the order book and the
// quote rows change with each quote, so every container whose security is in
// a batch refreshes (and repaints) once the batch is applied.

#include "acquisition/RealtimeBatchListener.h"

#include <cstddef>
#include <vector>

class CSheetRegionContainer;

class CPanelRealtimeHub : public IRealtimeBatchListener {
public:
    void Add(CSheetRegionContainer* container);
    void Remove(CSheetRegionContainer* container);
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;
    size_t Count() const { return m_containers.size(); }

private:
    std::vector<CSheetRegionContainer*> m_containers; // borrowed
};

CPanelRealtimeHub& PanelRealtimeHub();
