#pragma once
// Who hears of a batch of realtime quotes once it is applied: the status bar,
// the quote lists, the alert monitor, the short-line radar, the ranking window
// and the windows of the workspace register here as they are built. Each is
// called synchronously on the GUI thread, in the order of its stage, so that
// (for example) every lightning alert is handled before the radar runs and
// the windows refresh last. No market lock is held during the calls.

#include <cstdint>
#include <vector>

class CSecMarket;
class CSecurities;

// The order in which listeners hear of a batch. Listeners of one stage hear
// in the order they registered.
enum class ERealtimeStage : int {
    statusBar = 0,   // index panes of the changed securities, the heartbeat, the receive text
    quoteLists,      // the quote-list manager's update counter (LastQuoteTime is set before)
    lightningAlerts, // each lightning condition tested and its alert handled before the next
    radar,           // per market of the batch; the markets count as trading after this stage
    ranking,         // the comprehensive-ranking window
    workspace,       // quote-list windows refresh, charts only when their security changed
};

struct SRealtimeBatch {
    // The latest quote time over the batch's markets.
    uint32_t batchTime = 0;
    // The markets with changed securities, ascending by code; each one's
    // changed securities are its GetLastUpdateList() (CSecurities::IsInLastUpdate).
    std::vector<CSecMarket*> markets;
    // The changed security handled last.
    CSecurities* lastSecurity = nullptr;

    // Whether the batch changed the security: its market is one of the
    // batch's and the security is on that market's changed list (a market
    // keeps its list until its own next batch).
    bool Changed(const CSecurities& security) const;
};

class IRealtimeBatchListener {
public:
    virtual ~IRealtimeBatchListener() = default;
    // Each changed security, market by market in list order, once its tick
    // and derived fields are recorded (the status bar redraws its panes).
    virtual void OnSecurityUpdated(CSecurities& /*security*/) {}
    // The batch, once every changed security was handled.
    virtual void OnRealtimeBatch(const SRealtimeBatch& batch) = 0;
};
