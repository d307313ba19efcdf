#pragma once
// The program's store of custom indexes, one held by CDataProcessManager:
// it hands out index codes, creates block indexes (one per block) and
// self-defined indexes with their index securities, finds indexes by code or
// security, deletes them with their files and securities, loads every .bdx
// of the index folder at start-up, and keeps the realtime quotes of the
// active indexes current: after every realtime batch that changed a member,
// and from the quote lists' refresh timer (at most every 5 seconds while a
// market trades).
//
// GUI thread only. The update walks a copy of the index lists and checks
// each index is still held before it touches it, so a handler that deletes
// an index during the walk leaves nothing dangling.

#include "acquisition/CustomIndex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSecBlock;
class CSecurities;
class CSecuritiesList;

class CCustomIndexList {
public:
    CCustomIndexList();
    ~CCustomIndexList();
    CCustomIndexList(const CCustomIndexList&) = delete;
    CCustomIndexList& operator=(const CCustomIndexList&) = delete;

    static CCustomIndexList* GetGlobal();
    static void SetGlobal(CCustomIndexList* list);

    // The first code of the kind no index of that kind holds; false (code
    // empty) when every code is taken.
    bool MakeNewCode(bool block, std::string& code) const;
    CCustomIndex* FindIndexByCode(const std::string& code, bool block) const;
    CCustomIndex* FindIndexBySecurity(const CSecurities* security, bool block) const;
    // Either kind.
    CCustomIndex* FindIndexBySecurity(const CSecurities* security) const;

    // Null when the block has an index already, no code is free, or the
    // index security cannot be made.
    CCustomIndex* CreateBlockIndex(CSecBlock* block);
    // Takes the index over (it is deleted on failure); null for a null
    // index, a code that is no self-defined code or held by another index,
    // or when the index security cannot be made.
    CCustomIndex* CreateSelfIndex(CCustomIndex* index);
    // 0 for an index of another kind, -1 when the store does not hold it;
    // otherwise 1 when its file was removed (or there was none), 0 when it
    // could not be. The index, its security and its file go.
    int DeleteIndex(CCustomIndex* index);
    void DeleteAllIndexes();
    // After an edit of a held index: a changed code gets a security of its
    // own (the old security goes, with the windows showing it), a changed
    // name is shown. False when the new security cannot be made (the index
    // keeps the old one).
    bool UpdateIndexSecurity(CCustomIndex& index);
    // Whether the store holds the index (for callers that kept a pointer).
    bool Holds(const CCustomIndex* index) const;

    void ResetIndexQuotes();
    // The timer's update: only while a market trades and more than 5 s after
    // the last one. The number of indexes whose quote changed.
    int UpdateAllIndexQuotes();
    // After a realtime batch: every active index one of whose members the
    // batch changed (changed(security) says). The indexes updated.
    int UpdateIndexQuotesOfBatch(const std::function<bool(const CSecurities&)>& changed);

    // Start-up: every .bdx of the folder (CCustomIndex::GetFolder()). A
    // damaged file is told and set aside by the archive (docs/stores.md); a
    // file whose code another index already holds is left where it is. Index
    // securities left from earlier runs without an index go. The indexes
    // loaded.
    int LoadAll();

    const std::vector<std::unique_ptr<CCustomIndex>>& BlockIndexes() const { return m_blockIndexes; }
    const std::vector<std::unique_ptr<CCustomIndex>>& SelfIndexes() const { return m_selfIndexes; }
    const std::vector<CSecBlock*>& IndexedBlocks() const { return m_indexedBlocks; }

    // A block about to be deleted: its index keeps its members but no block.
    void ForgetBlock(const CSecBlock* block);

    // Told after an index's quote or history changed; by default the windows
    // showing its security reload (the master list's workspace hooks).
    std::function<void(CSecurities&)> onIndexQuoteChanged;
    // The clock of the 5-second rule (seconds since 1970).
    std::function<int64_t()> now;

    uint32_t m_bQuotesReset = 1;
    int64_t m_tLastUpdate = 0;
    uint32_t m_bDynamicRefresh = 1;
    // The weighting last chosen in the index-contribution settings.
    uint32_t m_dwLastContributionMode = 0;

private:
    std::vector<std::unique_ptr<CCustomIndex>>& ListOf(uint16_t kind);
    // The index security of the index's code: found, else made; null when it cannot be.
    CSecurities* MakeIndexSecurity(const CCustomIndex& index) const;
    bool UpdateOne(CCustomIndex& index);
    // Index securities no index holds (after the load) are deleted.
    void DropOrphanSecurities();

    std::vector<std::unique_ptr<CCustomIndex>> m_blockIndexes;
    std::vector<std::unique_ptr<CCustomIndex>> m_selfIndexes;
    std::vector<CSecBlock*> m_indexedBlocks;
};
