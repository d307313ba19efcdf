/*
 * Keeps custom indexes in two owning lists, one for block indexes and one for self-defined ones,
 * and ties each to a security of the master list that carries its code and name. Creating and
 * loading make the security first and add the index to a list only once that has worked. A
 * separate list of source blocks keeps a block from being indexed twice, so creation, loading,
 * deletion and ForgetBlock have to keep it in step. Quote updates come from a timer or a realtime
 * batch; both gather raw pointers first and confirm each is still held before using it.
 */
#include "acquisition/CustomIndexList.h"

#include "acquisition/CustomIndexCodes.h"
#include "platform/core/ChinaTime.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesHooks.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>

namespace {

CCustomIndexList* g_pCustomIndexList = nullptr;

} // namespace

// The clock and the change handler are replaceable members; these are their defaults. The default
// handler does nothing when there is no master list or it has no workspace hooks.
CCustomIndexList::CCustomIndexList() : now([] { return CurrentTimeSeconds(); })
{
    onIndexQuoteChanged = [](CSecurities& security) {
        if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
            if (IWorkspaceHooks* hooks = list->GetWorkspaceHooks())
                hooks->ReloadAllWindows(&security, 0);
    };
}

CCustomIndexList::~CCustomIndexList()
{
    // Another list may have been made global since; its registration must survive the end of this
    // one.
    if (g_pCustomIndexList == this)
        g_pCustomIndexList = nullptr;
}

CCustomIndexList* CCustomIndexList::GetGlobal()
{
    return g_pCustomIndexList;
}

void CCustomIndexList::SetGlobal(CCustomIndexList* list)
{
    g_pCustomIndexList = list;
}

std::vector<std::unique_ptr<CCustomIndex>>& CCustomIndexList::ListOf(uint16_t kind)
{
    return kind == CCustomIndex::kKindBlock ? m_blockIndexes : m_selfIndexes;
}

// Tries the numbers upward from 1, so the number of a deleted index is handed out again: with
// B$BI0001 and B$BI0003 held, the next block code is B$BI0002. The code is not reserved; it counts
// as taken once an index holding it is in the list.
bool CCustomIndexList::MakeNewCode(bool block, std::string& code) const
{
    const int last = block ? kMaxBlockIndexes : kMaxSelfIndexes;
    for (int n = 1; n <= last; ++n) {
        std::string candidate = CustomIndexCode(block, n);
        if (!FindIndexByCode(candidate, block)) {
            code = std::move(candidate);
            return true;
        }
    }
    code.clear();
    return false;
}

CCustomIndex* CCustomIndexList::FindIndexByCode(const std::string& code, bool block) const
{
    for (const auto& index : block ? m_blockIndexes : m_selfIndexes) {
        // The security's code wins over m_strCode. After an edit has changed m_strCode, the index
        // is still found under its old code until UpdateIndexSecurity gives it a new security.
        const std::string held = index->m_pIndexSecurity ? index->m_pIndexSecurity->GetFullCode() : index->m_strCode;
        if (held == code)
            return index.get();
    }
    return nullptr;
}

CCustomIndex* CCustomIndexList::FindIndexBySecurity(const CSecurities* security, bool block) const
{
    // Without this test a null argument would match an index that has no security.
    if (!security)
        return nullptr;
    for (const auto& index : block ? m_blockIndexes : m_selfIndexes)
        if (index->m_pIndexSecurity == security)
            return index.get();
    return nullptr;
}

CCustomIndex* CCustomIndexList::FindIndexBySecurity(const CSecurities* security) const
{
    CCustomIndex* index = FindIndexBySecurity(security, true);
    return index ? index : FindIndexBySecurity(security, false);
}

bool CCustomIndexList::Holds(const CCustomIndex* index) const
{
    for (const auto* list : {&m_blockIndexes, &m_selfIndexes})
        for (const auto& held : *list)
            if (held.get() == index)
                return true;
    return false;
}

CSecurities* CCustomIndexList::MakeIndexSecurity(const CCustomIndex& index) const
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list || !IsCustomIndexCode(index.m_strCode))
        return nullptr;
    // A security that already has this code is reused and takes the index's name; an empty index
    // name leaves the present one alone.
    if (CSecurities* s = list->FindSecurity(index.m_strCode)) {
        if (s->GetName() != index.m_strName && !index.m_strName.empty())
            s->SetName(index.m_strName);
        return s;
    }
    return list->AddSecurity(index.m_strCode, index.m_strName.empty() ? index.m_strCode : index.m_strName);
}

bool CCustomIndexList::UpdateIndexSecurity(CCustomIndex& index)
{
    CSecurities* old = index.m_pIndexSecurity;
    if (old && old->GetFullCode() == index.m_strCode) {
        if (!index.m_strName.empty() && old->GetName() != index.m_strName)
            old->SetName(index.m_strName);
        return true;
    }
    // The new security is made before anything of the index changes, so a failure leaves the index
    // as it was.
    CSecurities* made = MakeIndexSecurity(index);
    if (!made)
        return false;
    index.m_pIndexSecurity = made;
    index.m_fDivisor = 0;
    // The index already points to the new security here, so deleting the old one leaves it no
    // dangling pointer.
    if (old)
        if (CSecuritiesList* securities = CSecuritiesList::GetGlobal())
            securities->DeleteSecurity(old);
    return true;
}

CCustomIndex* CCustomIndexList::CreateBlockIndex(CSecBlock* block)
{
    if (!block || std::find(m_indexedBlocks.begin(), m_indexedBlocks.end(), block) != m_indexedBlocks.end())
        return nullptr;
    auto index = std::make_unique<CCustomIndex>();
    if (!MakeNewCode(true, index->m_strCode))
        return nullptr;
    index->m_wKind = CCustomIndex::kKindBlock;
    index->m_strName = block->GetName();
    index->m_pSourceBlock = block;
    index->m_strSourceBlockName = block->GetName();
    index->m_fBaseValue = 1000;
    index->m_pIndexSecurity = MakeIndexSecurity(*index);
    if (!index->m_pIndexSecurity)
        return nullptr;
    // The weight mode is set before the members are added, and the weights are normalized once at
    // the end, when the membership is complete.
    index->SetWeightMode(CIW_FLOAT_SHARES);
    // Members that are themselves indexes are left out.
    for (CSecurities* s : block->Members())
        if (s && !s->IsIndex())
            index->AddMember(s);
    index->NormalizeWeights();
    // The entry for the block is what makes a second call for the same block return null.
    m_indexedBlocks.push_back(block);
    m_blockIndexes.push_back(std::move(index));
    m_blockIndexes.back()->Save();
    return m_blockIndexes.back().get();
}

CCustomIndex* CCustomIndexList::CreateSelfIndex(CCustomIndex* raw)
{
    // An index already held is turned away before the unique_ptr below takes ownership; a second
    // owner would delete it twice.
    if (!raw || Holds(raw))
        return nullptr;
    std::unique_ptr<CCustomIndex> index(raw);
    // From here on an early return also deletes the index, because the unique_ptr owns it.
    if (!IsSelfIndexCode(index->m_strCode) || FindIndexByCode(index->m_strCode, false))
        return nullptr;
    index->m_wKind = CCustomIndex::kKindSelf;
    index->m_pIndexSecurity = MakeIndexSecurity(*index);
    if (!index->m_pIndexSecurity)
        return nullptr;
    index->NormalizeWeights();
    m_selfIndexes.push_back(std::move(index));
    return m_selfIndexes.back().get();
}

int CCustomIndexList::DeleteIndex(CCustomIndex* index)
{
    if (!index)
        return 0;
    // Found by its address before anything of it is read: a caller may hand
    // back an index this list already deleted.
    const auto isIt = [&](const auto& held) { return held.get() == index; };
    auto* list = &m_blockIndexes;
    auto it = std::find_if(list->begin(), list->end(), isIt);
    if (it == list->end()) {
        list = &m_selfIndexes;
        it = std::find_if(list->begin(), list->end(), isIt);
        if (it == list->end())
            return -1;
    }
    // Releases the block, so that CreateBlockIndex can make a new index for it.
    if (index->m_wKind == CCustomIndex::kKindBlock)
        m_indexedBlocks.erase(std::remove(m_indexedBlocks.begin(), m_indexedBlocks.end(), index->m_pSourceBlock),
                              m_indexedBlocks.end());
    int result = 1;
    const std::string path = CCustomIndex::FilePathOf(index->m_strCode);
    // A file that does not exist (ENOENT) counts as removed. Another failure only turns the result
    // to 0; the index and its security still go.
    if (!path.empty() && std::remove(path.c_str()) != 0 && errno != ENOENT)
        result = 0;
    // The index leaves the list before its security is deleted, so a lookup made during that
    // deletion no longer finds it, while owned keeps the object alive until the return.
    std::unique_ptr<CCustomIndex> owned = std::move(*it);
    list->erase(it);
    if (owned->m_pIndexSecurity)
        if (CSecuritiesList* securities = CSecuritiesList::GetGlobal())
            securities->DeleteSecurity(owned->m_pIndexSecurity);
    return result;
}

// Only empties the lists. Unlike DeleteIndex, it makes no call to remove files or to delete the
// index securities.
void CCustomIndexList::DeleteAllIndexes()
{
    m_blockIndexes.clear();
    m_selfIndexes.clear();
    m_indexedBlocks.clear();
}

// The block is compared by address and not read. Both the index's pointer and the entry in
// m_indexedBlocks go, as either would dangle once the block is deleted.
void CCustomIndexList::ForgetBlock(const CSecBlock* block)
{
    for (const auto& index : m_blockIndexes)
        if (index->m_pSourceBlock == block)
            index->m_pSourceBlock = nullptr;
    m_indexedBlocks.erase(std::remove(m_indexedBlocks.begin(), m_indexedBlocks.end(), block), m_indexedBlocks.end());
}

void CCustomIndexList::ResetIndexQuotes()
{
    for (const auto* list : {&m_blockIndexes, &m_selfIndexes})
        for (const auto& index : *list)
            if (index->m_pIndexSecurity)
                if (SRealData* rec = index->m_pIndexSecurity->GetRealData()) {
                    rec->Set(REAL_LAST, 0);
                    rec->Set(REAL_VOLUME, 0);
                }
}

bool CCustomIndexList::UpdateOne(CCustomIndex& index)
{
    if (!index.m_pIndexSecurity || !index.m_bActive)
        return false;
    if (!index.CalcRealtimeQuote())
        return false;
    // The handler comes last because it may delete this index; nothing of the index is read after
    // the call.
    if (onIndexQuoteChanged)
        onIndexQuoteChanged(*index.m_pIndexSecurity);
    return true;
}

int CCustomIndexList::UpdateAllIndexQuotes()
{
    CSecuritiesList* securities = CSecuritiesList::GetGlobal();
    if (!securities || !securities->IsAnyMarketTrading())
        return 0;
    const int64_t t = now();
    // More than 5 seconds must have passed: after an update at 100, a call at 105 returns 0 and
    // one at 106 runs.
    if (t - m_tLastUpdate <= 5)
        return 0;
    // A copy: a window told of one index may delete another.
    std::vector<CCustomIndex*> walk;
    for (const auto* list : {&m_blockIndexes, &m_selfIndexes})
        for (const auto& index : *list)
            walk.push_back(index.get());
    int updated = 0;
    // Holds compares addresses only, so it can be asked about an index that has been deleted
    // meanwhile. It has to stand before UpdateOne, which reads the index.
    for (CCustomIndex* index : walk)
        if (Holds(index) && UpdateOne(*index))
            ++updated;
    // Noted even when no quote changed, so the next attempt waits as well.
    m_tLastUpdate = t;
    return updated;
}

int CCustomIndexList::UpdateIndexQuotesOfBatch(const std::function<bool(const CSecurities&)>& changed)
{
    std::vector<CCustomIndex*> walk;
    // The break adds an index once, however many of its members changed: with members A, B and C
    // of which B and C changed, the search ends at B. Neither the trading check nor the 5-second
    // rule applies here, and m_tLastUpdate is left alone.
    for (const auto* list : {&m_blockIndexes, &m_selfIndexes})
        for (const auto& index : *list)
            if (index->m_bActive && index->m_pIndexSecurity)
                for (const CCustomIndexSecuItem& m : index->m_members)
                    if (m.m_pSecurity && changed(*m.m_pSecurity)) {
                        walk.push_back(index.get());
                        break;
                    }
    int updated = 0;
    for (CCustomIndex* index : walk)
        if (Holds(index) && UpdateOne(*index))
            ++updated;
    return updated;
}

int CCustomIndexList::LoadAll()
{
    namespace fs = std::filesystem;
    const std::string& folder = CCustomIndex::GetFolder();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(folder, ec))
        return 0;
    std::vector<std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec))
        // Only a file named after an index code is an index's file.
        if (e.path().extension() == ".bdx" && IsCustomIndexCode(e.path().stem().string()))
            files.push_back(e.path().string());
    // Directory iteration has no specified order. Sorting makes the load repeatable and settles
    // conflicts: if B$BI0002 and B$BI0005 name the same source block, B$BI0002 is loaded and the
    // other is skipped.
    std::sort(files.begin(), files.end());
    int loaded = 0;
    for (const std::string& path : files) {
        auto index = std::make_unique<CCustomIndex>();
        if (index->LoadFile(path) != 1 || index->IsForeignFile())
            continue;
        // The file's name and the code it holds agree: the code names the
        // file it is saved to and the security it shows.
        if (fs::path(path).stem().string() != index->m_strCode)
            continue;
        const bool block = index->m_wKind == CCustomIndex::kKindBlock;
        if (FindIndexByCode(index->m_strCode, block))
            continue;
        if (block) {
            // An index without a source block passes this test, so several of them can be loaded
            // side by side.
            if (index->m_pSourceBlock &&
                std::find(m_indexedBlocks.begin(), m_indexedBlocks.end(), index->m_pSourceBlock) !=
                    m_indexedBlocks.end())
                continue;
            index->m_pIndexSecurity = MakeIndexSecurity(*index);
            if (!index->m_pIndexSecurity)
                continue;
            if (index->m_pSourceBlock)
                m_indexedBlocks.push_back(index->m_pSourceBlock);
            index->NormalizeWeights();
            m_blockIndexes.push_back(std::move(index));
        } else if (!CreateSelfIndex(index.release())) {
            continue;
        }
        ++loaded;
    }
    // Has to follow the loop: before the indexes are loaded, their securities would look like
    // orphans and be deleted.
    DropOrphanSecurities();
    return loaded;
}

void CCustomIndexList::DropOrphanSecurities()
{
    // The index markets' code tables keep the index securities from run to
    // run; one whose index is gone (its file deleted, or damaged and set
    // aside) would be listed without an index to delete or compute it.
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    if (!list)
        return;
    // Collected first and deleted afterwards, so that a code map is not altered while it is being
    // walked.
    std::vector<CSecurities*> orphans;
    for (const char* code : {kBlockIndexMarket, kSelfIndexMarket})
        if (CSecMarket* market = list->FindMarket(code))
            for (const auto& [name, security] : market->GetCodeMap())
                if (security && !FindIndexBySecurity(security))
                    orphans.push_back(security);
    for (CSecurities* s : orphans)
        list->DeleteSecurity(s);
}
