#pragma once
// Where the data driver's deliveries land once they are on the GUI thread:
// the dispatch by message and data kind into the securities and the market
// stores. Realtime quotes are applied batch by batch (RealtimeQuotes.cpp),
// blocks of today's minutes and ticks are merged into the day's ticks
// (MinuteTickMerge.cpp), bars go into the history files, base values,
// ex-rights, finance and block definitions into the securities, F10 and
// info-mine texts into the market's files. Windows are reloaded through the
// master list's workspace hooks; later parts hear of quotes through
// IRealtimeBatchListener and take notices, upgrades and news through
// IDriverDataReceivers. The program makes one over its master list and hands
// it to the driver process as its sink (CDriverDataProcess::SetDataSink).
//
// Nothing the driver hands over is trusted: record sizes and counts are
// checked against what one delivery can hold, and codes reach a file name
// only when they name a known security and have the admitted form.
//
// Threads: GUI thread only (the driver process brings every delivery there).
// Changes to securities are made holding their market's lock exclusively.

#include "acquisition/DriverDataSink.h"
#include "acquisition/DriverLinkPane.h"
#include "acquisition/PointerSet.h"
#include "acquisition/RealtimeBatchListener.h"
#include "marketdata/HisCodeIndex.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

class CDriverDataProcess;
class CSecBlockManager;
class CSecMarket;
class CSecurities;
class CSecuritiesList;
class IDriverDataReceivers;
struct STickData;

// The latest quote time of the last realtime batch that changed something
// (0 before the first). Any thread may read it.
uint32_t GetLastQuoteTime();
void SetLastQuoteTime(uint32_t time);

class CDriverDataDispatch : public CDriverDataSink {
public:
    // process: the driver process whose mode the realtime road consults (null: the program's own driver).
    CDriverDataDispatch(CSecuritiesList& securities, const CDriverDataProcess* process = nullptr);
    ~CDriverDataDispatch() override;
    CDriverDataDispatch(const CDriverDataDispatch&) = delete;
    CDriverDataDispatch& operator=(const CDriverDataDispatch&) = delete;

    // Null: the master list's block tree, when there is one.
    void SetBlockManager(CSecBlockManager* blocks) { m_pBlocks = blocks; }
    void SetReceivers(IDriverDataReceivers* receivers) { m_pReceivers = receivers; }
    // Where the driver's link state is shown (the status bar, while it exists).
    void SetLinkPane(IDriverLinkPane* pane) { m_pLinkPane = pane; }
    void AddRealtimeListener(ERealtimeStage stage, IRealtimeBatchListener* listener);
    void RemoveRealtimeListener(IRealtimeBatchListener* listener);

    // CDriverDataSink
    void OnDriverCallback(uint32_t message, void* data) override;
    void OnDriverWindowMessage(uint32_t wParam, RCV_DATA* head) override;

    // The handlers, each with the block as the driver delivered it.
    void DispatchDataBlock(const DriverDataBlock& block);
    void ProcessReports(RCV_DATA* head);
    void ProcessMinuteData(RCV_DATA* head);
    void ProcessTickData(RCV_DATA* head);
    void ProcessBars(const DriverDataBlock& block);
    void ProcessBaseValues(const DriverDataBlock& block);
    void ProcessExRights(const DriverDataBlock& block);
    void SaveF10Text(const DriverDataBlock& block);
    void SaveMineList(const DriverDataBlock& block);
    void SaveMineData(const DriverDataBlock& block);

    // -1 when the record is stale (its volume below the stored one, or an
    // older time without more volume), the id of the first field that
    // differs from the security's realtime record, 0 when none does.
    static int FindChangedField(CSecurities& security, const RCV_REPORT_STRUCTEx& record);

private:
    enum class EDriverFile { f10, mineList, mineData };
    void SaveDriverText(const DriverDataBlock& block, EDriverFile target);
    void ShowNotice(const void* data);
    // The windows that show the security reload (dataKind 0: whatever cycle they show).
    void ReloadWindowsOf(const CSecurities& security, uint16_t dataKind);
    CSecBlockManager* Blocks() const;
    bool IsOutsideDriver() const;

    // The realtime road's passes (RealtimeQuotes.cpp).
    struct SQuoteRef {
        RCV_REPORT_STRUCTEx record; // a copy, with the corrections the road makes
        CSecMarket* market = nullptr;
        CSecurities* security = nullptr;
        bool applies = false; // sound, of its market's latest day in the batch, with a record to write
        bool held = false;    // its place holds its security from the batch before (SlotHolds)
    };
    // What the batch before held at a record's place: the code, the
    // security found for it while the market's code map stayed the same,
    // and the name bytes last taken from there.
    struct SQuoteSlot {
        CSecMarket* market = nullptr;
        uint64_t revision = 0;
        char code[10] = {};
        CSecurities* security = nullptr;
        char rawName[32] = {};
        std::string name;
    };
    // A security's name as a record would carry it, when it carries it back
    // unchanged: found when the dispatch is made, so that the day's first
    // batch does not decode the names of thousands of records.
    struct SRecordName {
        char rawName[32] = {};
        std::string name;
    };
    // A market's securities by code as its code map held them at revision,
    // each with its name as a record carries it (or null). The codes' table
    // holds their bytes and gives a place in the list plus 1: the day's
    // first batch finds each of thousands of securities with one probe of
    // the table, its name beside it, and follows no node.
    struct SIndexedSecurity {
        CSecurities* security;
        const SRecordName* name;
    };
    struct SCodeIndex {
        CSecMarket* market = nullptr;
        uint64_t revision = 0;
        CHisCodeIndex codes;
        std::vector<SIndexedSecurity> securities; // in code order
    };
    struct SBatchMarket {
        CSecMarket* market;
        uint32_t time; // the latest quote time of the market in the batch
    };
    void PrepareBatchRoom(size_t records);
    void PrepareUpdateList(CSecMarket& market);
    bool ReadQuoteBatch(const RCV_DATA* head);
    uint32_t BatchTimeOf(const CSecMarket* market) const;
    CSecurities* FindQuotedSecurity(uint32_t i);
    // Whether record i's place holds its security from the batch before.
    bool SlotHolds(uint32_t i) const;
    // Notes whether record i's place holds its security (held) and, where
    // it does not, asks for the code table's memory its lookup will read.
    void AskForQuotedSecurity(uint32_t i);
    // The market's security of the code, as CSecMarket::FindSecurity finds
    // it, with its name as a record carries it.
    SIndexedSecurity FindByCode(CSecMarket& market, std::string_view code);
    SCodeIndex& CodeIndexOf(CSecMarket& market);
    void AddNewSecurities();
    void ReportRefusedCodes(CSecMarket& market, int codes, int room);
    void TakeRecordName(uint32_t i);
    void PrepareRecordNames(const CSecMarket& market);
    void TakeDayRecords();
    std::pair<CSecurities*, bool> QuoteAhead(size_t k, bool ask) const;
    void ApplyChangedQuotes();
    void FanOut(uint32_t batchTime);
    void NotifyStage(ERealtimeStage stage, const SRealtimeBatch& batch);

    // The merge of minute and tick blocks (MinuteTickMerge.cpp).
    CSecurities* FindBlockSecurity(const RCV_DATA* head, std::vector<STickData>& entries, bool minutes);
    void StoreTicks(CSecurities& security, const std::vector<STickData>& ticks, bool changed);

    CSecuritiesList& m_securities;
    const CDriverDataProcess* m_pProcess;
    CSecBlockManager* m_pBlocks = nullptr;
    IDriverDataReceivers* m_pReceivers = nullptr;
    IDriverLinkPane* m_pLinkPane = nullptr;
    std::vector<std::pair<ERealtimeStage, IRealtimeBatchListener*>> m_listeners;

    // Scratch of the realtime road, kept between batches for their room.
    std::vector<SQuoteRef> m_quotes;
    std::vector<SBatchMarket> m_markets;
    CPointerSet m_changed; // the securities changed by the batch
    int m_nNewSecurities = 0;
    std::vector<SQuoteSlot> m_slots;             // by record place
    // Built when the dispatch is made (the master list is read by then) and
    // again after a market's code map changed: the day's first batch has no
    // slots yet, and would find each of thousands of securities by a walk
    // of its market's ordered map of codes.
    std::vector<SCodeIndex> m_codeIndex;
    std::unordered_map<const CSecurities*, SRecordName> m_namesAhead;
    std::vector<const CSecMarket*> m_toldFloodedMarkets;                // told that a batch's new codes did not fit
    std::vector<std::pair<const CSecMarket*, int64_t>> m_floodedMarkets; // and the trading day it happened
};
