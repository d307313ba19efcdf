#pragma once
// A custom index: a block index over the securities of one block, or a
// self-defined index over a hand-picked list, shown through an index security
// of its own ("B$BI0001", "$$AA01") so that every chart, list and panel shows
// it like any index. The index computes that security's day bars from its
// members' day bars, today's minute line (as ticks), the realtime quote and
// each member's contribution to the day's move.
//
// Threads: the object lives on the GUI thread. The realtime quote reads the
// members' records there and writes the index security's under its market's
// lock. The history and the minute line are computed on a worker from a
// snapshot (CCustomIndexSnapshot) taken under the members' market locks and
// applied back on the GUI thread; the worker holds no pointer into the index.
//
// File: User/block/blkindex/<code>.bdx (kind 527), read and written whole by
// Serialize; the byte layout is in docs/custom-indexes.md.

#include "acquisition/CustomIndexBars.h"
#include "foundation/objmodel/QVObject.h"
#include "foundation/util/HisData.h"
#include "securities/TickData.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;

// Weight modes.
enum ECustomIndexWeight : uint32_t {
    CIW_TOTAL_SHARES = 0, // total shares; Σ(price × weight) / divisor
    CIW_FLOAT_SHARES = 1, // float shares; Σ(price × weight) / divisor
    CIW_EQUAL = 2,        // 1; Σ price / divisor
    CIW_CUSTOM = 3,       // the member's custom weight
    CIW_FLOAT_VALUE = 4,  // float shares; Σ(price × weight) × 0.0001, no divisor
    CIW_AVERAGE = 5,      // 1; the plain average of the prices
};

// Option bits.
enum ECustomIndexOption : uint32_t {
    CIO_ADJUST_PRICES = 1, // the members' day bars forward-adjusted for ex-rights
    CIO_SKIP_SUSPENDED = 2, // a member without data on a day or minute is left out, not carried
};

class CCustomIndexSecuItem {
public:
    CCustomIndexSecuItem() = default;
    explicit CCustomIndexSecuItem(CSecurities* security) : m_pSecurity(security) {}
    virtual ~CCustomIndexSecuItem() = default;

    // The weight of the mode: 0 total shares; 1 and 4 float shares; 2 and 5
    // one; 3 the custom weight.
    void SetWeight(uint32_t mode);

    CSecurities* m_pSecurity = nullptr; // never null in a member list
    float m_fBaseTerm = 0;              // previous close × weight (× 0.0001 in mode 4)
    uint32_t m_dwStored[3] = {};        // kept, copied and archived
    float m_fWeight = 0;
    float m_fCustomWeight = 1;
    float m_fShare = 0;                 // weight / weight sum
    uint32_t m_dwStored4 = 0;           // kept, copied and archived
    float m_fContribution = 0;          // index points of today's move
    int32_t m_nState = 0;               // -1: no usable data; else the minute cursor
};

// Everything the history and minute-line computation needs, copied on the
// GUI thread (the bars are read on the worker under the markets' locks by
// full code, so a member deleted meanwhile is simply not found).
struct CCustomIndexSnapshot {
    std::vector<std::string> memberCodes;  // full codes, member order
    std::vector<float> customWeights;      // mode 3 weights, member order
    SIndexHistoryParams params;
    uint32_t adjustFlags = 0;              // ex-rights flags of the members' day bars
};

// What a worker computed, applied on the GUI thread by CCustomIndex::ApplyHistory.
struct SCustomIndexHistory {
    std::vector<SHisData> dayBars;
    std::vector<float> weights;            // the weights used, member order
    std::vector<bool> used;                // members taken into the history
    bool cancelled = false;
};

class CCustomIndex : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CCustomIndex)
public:
    static constexpr uint16_t kKindBlock = 0;
    static constexpr uint16_t kKindSelf = 1;

    CCustomIndex();
    ~CCustomIndex() override;

    // A new index of the kind: a fresh code of the store, the name "新指数%s"
    // with the code less its first two characters, base value 1000. False
    // (nothing changed) when the store has no free code.
    bool InitNew(uint16_t kind);
    // Writes User/block/blkindex/<code>.bdx; false for a code that is no index
    // code, or when the file cannot be written.
    bool Save();
    // Everything but the index security and the progress hook.
    void CopyFrom(const CCustomIndex& other);
    void Reset();

    CCustomIndexSecuItem* AddMember(CSecurities* security);
    // Adds a security that can carry weight: not null, not an index, with a
    // last price, and (in mode 0) total shares.
    bool AddMemberChecked(CSecurities* security);
    void RemoveMemberAt(size_t i);
    void SetWeightMode(uint32_t mode);
    float NormalizeWeights();
    // A block index whose member count differs from its block's: its members
    // again from the block's non-index securities. The member count.
    size_t RebuildMembers();

    void CalcDivisor();
    // History and minute line at once, on the calling thread (tests, tools).
    int BuildIndexHistory();
    void BuildIntradayTicks();
    void FillMinuteTimeline(std::vector<SHisData>& timeline, float divisor);
    // The realtime quote from the members' records; true when a new tick was added.
    bool CalcRealtimeQuote();
    void CalcContributions();
    // Members again (a block index without any), then history, minute line and quote.
    void Refresh();

    // ---- the worker's road (GUI thread: Snapshot, Apply*; worker: Compute*)
    CCustomIndexSnapshot Snapshot() const;
    static SCustomIndexHistory ComputeHistory(const CCustomIndexSnapshot& snapshot,
                                              const std::atomic<bool>* cancel = nullptr);
    // Writes the bars into the index security's day history; false when none.
    bool ApplyHistory(const SCustomIndexHistory& history);

    void Serialize(CArchive& ar) override;

    // The file of a code in the block-index folder; empty for a code that is
    // no index code (so no text of a file can name a path).
    static std::string FilePathOf(const std::string& code);
    static void SetFolder(const std::string& folder);
    static const std::string& GetFolder();

    // Reached by a member's full code, resolved through the master list.
    static CSecurities* ResolveSecurity(const std::string& fullCode);

    uint16_t m_wKind = kKindBlock;
    CSecurities* m_pIndexSecurity = nullptr;
    CSecBlock* m_pSourceBlock = nullptr;
    uint32_t m_dwOptions = CIO_ADJUST_PRICES;
    uint32_t m_tBaseDate = 0;           // 2000-01-01 00:00 China time
    uint32_t m_dwMinimumBars = 2;
    float m_fBaseValue = 0;
    float m_fWeightSum = 0;
    float m_fDivisor = 0;
    uint32_t m_dwWeightMode = CIW_TOTAL_SHARES;
    uint32_t m_bEqualWhenZero = 1;
    uint32_t m_bQuoteChanged = 0;
    uint32_t m_bActive = 1;
    std::function<void()> m_progressStep; // advanced once per member while the minute line is built
    std::string m_strCode;
    std::string m_strName;
    std::deque<CCustomIndexSecuItem> m_members;
    // The source block's name as read from the file (looked up at load).
    std::string m_strSourceBlockName;

protected:
    // The store that hands out codes (set by the store for its indexes).
    friend class CCustomIndexList;
};

// 2000-01-01 00:00 China time.
uint32_t CustomIndexDefaultBaseDate();
