#pragma once
// The short-line radar (短线精灵): after every realtime batch the realtime road
// hands it the securities of a market that changed; it tests each against its
// rules and keeps the events of the day, oldest first, at most 151 of them.
// One event per batch is shown in the status bar's radar pane. Nothing is
// saved: the list starts empty at every start of the program.
//
// GUI thread only, inside the realtime road.

#include "acquisition/RadarItem.h"
#include "foundation/objmodel/QVObject.h"
#include "securities/SecBlock.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

class CRadarParam;
class CSecMarket;
class CSecurities;
class CSecBlockManager;

// Where the radar shows an event: the status bar registers itself while it exists.
class IRadarEventPane {
public:
    virtual ~IRadarEventPane() = default;
    // Shows the event's pane text in its colour and redraws the radar pane.
    virtual void ShowRadarEvent(const CRadarItem& item) = 0;
};

class CRadarDataProcess : public CQVObjGroup {
public:
    // The watched block takes the members of "A股板块", "B股板块" and
    // "基金板块" that the block tree has (none without one); the tree also
    // answers the range check by block name.
    CRadarDataProcess(const CRadarParam& param, CSecBlockManager* blocks);
    ~CRadarDataProcess() override;

    // The realtime road's entry after a batch: runs the radar over the
    // market's changed securities (its last-update list), time being the
    // quote time of the batch. Does nothing while the radar is off.
    void ProcessMarket(CSecMarket& market, uint32_t lastQuoteTime);
    // The same over a list of changed securities.
    void ProcessChanged(const std::vector<CSecurities*>& changed, uint32_t lastQuoteTime);
    // Tests one security against every switched-on rule.
    void DetectEvents(CSecurities& security, uint32_t lastQuoteTime);
    // Records an event (emptying the list on a new day, dropping the oldest
    // beyond the maximum) and shows it when the pane is armed.
    void AddEvent(CSecurities* security, uint16_t kind, float value, uint32_t lastQuoteTime);

    CRadarItem* GetItem(int index) const { return GetAtAs<CRadarItem>(index); }

    bool IsRadarOn() const { return m_bRadarOn != 0; }
    // The settings dialog's switch.
    void SetRadarOn(bool on) { m_bRadarOn = on ? 1 : 0; }
    void SetEventPane(IRadarEventPane* pane) { m_pPane = pane; }
    // The pick of the security that arms the pane is pseudo-random; tests seed it.
    void SeedRandom(uint32_t seed) { m_random.seed(seed); }
    bool IsPaneArmed() const { return m_bPaneArmed != 0; }
    const CSecBlock& GetWatchedBlock() const { return m_WatchedBlock; }

    int32_t m_nMaximum = 150;

private:
    bool IsWatched(CSecurities& security, const std::vector<std::string>& excludeWords) const;

    const CRadarParam& m_param;
    CSecBlockManager* m_pBlocks;
    CSecBlock m_WatchedBlock;
    int32_t m_bRadarOn = 0;
    int32_t m_bPaneArmed = 0;
    IRadarEventPane* m_pPane = nullptr;
    std::minstd_rand m_random;
};
