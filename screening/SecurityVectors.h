#pragma once
// Plain vectors of security pointers that the calculations assemble from
// the master list, a market or blocks, and then merge, copy, store and
// search. The securities belong to the master list; nothing here frees
// them. Merges keep the target's order and append in the source's order;
// the uniqueness tests go through a hash set of what the target holds, so
// merging n securities into m costs n + m steps, not n x m.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <list>
#include <vector>

class CArchive;
class CSecBlock;
class CSecMarket;
class CSecurities;
class CSecuritiesList;

using SecurityVector = std::vector<CSecurities*>;

// Index of the first element equal to the pointer; -1 for null or absent.
int FindPtrIndex(const SecurityVector& vector, const CSecurities* security);
// Index of the first element equal to the value; -1 for a null or empty vector or absent.
int FindValueIndex(const std::vector<uint32_t>* vector, uint32_t value);
// The target becomes a copy of the source; 1 when the source has elements.
int AssignPtrVector(SecurityVector& target, const SecurityVector& source);
int GetAllSecurities(SecurityVector& target, std::list<CSecurities>& all);
// Appends the market's securities in code order (no uniqueness test); 0 for null.
int AppendMarketSecurities(SecurityVector& target, const CSecMarket* market);
// replace: an exact copy; else each source security the target lacks is appended.
int CopySecurityList(SecurityVector& target, const SecurityVector& source, bool replace);
int AppendUniqueSecurities(SecurityVector& target, const SecurityVector& source);
// Appends the security when absent; its index either way (-1 for null).
int AddUniqueSecurity(SecurityVector& target, CSecurities* security);
// The block's members, then with the flag each direct child's, without
// duplicates; 0 for null.
int GetBlockSecurities(SecurityVector& target, const CSecBlock* block, bool withChildren);
// The first block's members as they are, then each later block's (and with
// the flag each direct child's) that are not held yet.
int GetBlocksSecurities(SecurityVector& target, const std::vector<CSecBlock*>& blocks, bool withChildren);
// u32 count, then each full code; loading keeps the codes the list still knows.
void SerializeSecurityList(CArchive& ar, SecurityVector& vector, const CSecuritiesList* list);

enum ContinuationFlags : uint32_t {
    CONTINUE_BACKWARDS = 2,     // take the bars from last down to first
    CONTINUE_SHIFT_PRICES = 8,  // move the prices so the first open meets the reference close
};
// Appends copies of source bars first..last to target as if they followed
// target's last bar (or the source's last), one trading day apart. The
// source bars are never changed.
void AppendContinuationBars(const CSecurities* security, const std::vector<SHisData*>* source,
                            std::vector<SHisData>& target, int first, int last, uint32_t flags);
