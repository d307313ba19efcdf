#pragma once
// The live workspace's part of a realtime batch: each chart window whose
// security the batch changed shows the new quotes. Quote lists and sheet
// regions hear of the batch themselves; no other window is refreshed by it.

#include "acquisition/RealtimeBatchListener.h"

class CWorkSpaceManager;

class CWorkspaceQuoteRefresh : public IRealtimeBatchListener {
public:
    explicit CWorkspaceQuoteRefresh(CWorkSpaceManager& workSpaces) : m_workSpaces(workSpaces) {}
    void OnRealtimeBatch(const SRealtimeBatch& batch) override;

private:
    CWorkSpaceManager& m_workSpaces;
};
