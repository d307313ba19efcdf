/*
 * Builds, merges and searches vectors of security pointers, stores them as full codes, and extends
 * a series of daily bars with copies of chosen ones. The functions keep no state: each works on
 * the vector its caller passes in. AppendUniqueSecurities and GetBlocksSecurities pair the target
 * with a hash set of what it holds, and AppendMissing updates both together, so the vector gives
 * the order and the set the uniqueness. Some functions clear the target first and others append to
 * it, so check which before chaining them.
 */
#include "screening/SecurityVectors.h"

#include "securities/BlockUnion.h"

#include "foundation/util/PeriodMath.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <unordered_set>

namespace {

using SecuritySet = std::unordered_set<const CSecurities*>;

// The set compares addresses, so two objects with the same code count as different securities.
SecuritySet SetOf(const SecurityVector& vector)
{
    SecuritySet set(vector.begin(), vector.end());
    return set;
}

// Appends each security the set lacks, adding it to the set.
void AppendMissing(SecurityVector& target, SecuritySet& held, const std::vector<CSecurities*>& source)
{
    // The insert both tests and records, so repeats within the source are dropped too: target {a}
    // with source {b, b, a} becomes {a, b}.
    for (CSecurities* s : source)
        if (held.insert(s).second)
            target.push_back(s);
}

} // namespace

int FindPtrIndex(const SecurityVector& vector, const CSecurities* security)
{
    // Tested first, so a null element in the vector is never reported as a match.
    if (!security)
        return -1;
    const auto it = std::find(vector.begin(), vector.end(), security);
    return it == vector.end() ? -1 : int(it - vector.begin());
}

int FindValueIndex(const std::vector<uint32_t>* vector, uint32_t value)
{
    if (!vector)
        return -1;
    const auto it = std::find(vector->begin(), vector->end(), value);
    return it == vector->end() ? -1 : int(it - vector->begin());
}

int AssignPtrVector(SecurityVector& target, const SecurityVector& source)
{
    target = source;
    return source.empty() ? 0 : 1;
}

int GetAllSecurities(SecurityVector& target, std::list<CSecurities>& all)
{
    target.clear();
    target.reserve(all.size());
    // The pointers lead to the list's own elements; a std::list does not move them when others are
    // added or removed, so each stays valid until its own element is erased.
    for (CSecurities& s : all)
        target.push_back(&s);
    return 1;
}

int AppendMarketSecurities(SecurityVector& target, const CSecMarket* market)
{
    if (!market)
        return 0;
    target.reserve(target.size() + market->GetCodeMap().size());
    for (const auto& entry : market->GetCodeMap())
        target.push_back(entry.second);
    return 1;
}

int CopySecurityList(SecurityVector& target, const SecurityVector& source, bool replace)
{
    if (replace) {
        target = source;
        return 1;
    }
    return AppendUniqueSecurities(target, source);
}

int AppendUniqueSecurities(SecurityVector& target, const SecurityVector& source)
{
    target.reserve(target.size() + source.size());
    // If source is the target itself, everything is already held and nothing is pushed while the
    // loop runs over it.
    SecuritySet held = SetOf(target);
    AppendMissing(target, held, source);
    return 1;
}

int AddUniqueSecurity(SecurityVector& target, CSecurities* security)
{
    if (!security)
        return -1;
    // A linear search on each call; to add many securities, AppendUniqueSecurities does with one
    // set.
    const int at = FindPtrIndex(target, security);
    if (at >= 0)
        return at;
    target.push_back(security);
    return int(target.size()) - 1;
}

int GetBlockSecurities(SecurityVector& target, const CSecBlock* block, bool withChildren)
{
    if (!block)
        return 0;
    target.clear();
    // A negative count would turn into a huge size_t, hence the floor of 0.
    target.reserve(size_t(std::max(block->GetSecurityCount(withChildren), 0)));
    AppendBlockUnion(target, {block}, withChildren);
    return 1;
}

int GetBlocksSecurities(SecurityVector& target, const std::vector<CSecBlock*>& blocks, bool withChildren)
{
    target.clear();
    size_t total = 0;
    for (const CSecBlock* b : blocks)
        if (b)
            total += size_t(std::max(b->GetSecurityCount(withChildren), 0));
    target.reserve(total);
    SecuritySet held;
    // Stays true past null entries, so the first real block gets the special treatment. Blocks {x,
    // x, y} and {y, z} give x, x, y, z.
    bool firstBlock = true;
    for (const CSecBlock* b : blocks) {
        if (!b)
            continue;
        if (firstBlock) {
            // The first block's members go in as they are, repeats and all.
            target.insert(target.end(), b->Members().begin(), b->Members().end());
            held.insert(b->Members().begin(), b->Members().end());
            firstBlock = false;
        } else {
            AppendMissing(target, held, b->Members());
        }
        // Only direct children are visited, and their members are tested against the set even
        // under the first block.
        if (withChildren)
            for (const CSecBlock* child : b->Children())
                if (child)
                    AppendMissing(target, held, child->Members());
    }
    return 1;
}

void SerializeSecurityList(CArchive& ar, SecurityVector& vector, const CSecuritiesList* list)
{
    if (ar.IsStoring()) {
        // Null entries are not written, so they must not be counted either, or loading would read
        // past the last code.
        uint32_t count = 0;
        for (const CSecurities* s : vector)
            count += s ? 1 : 0;
        ar << count;
        for (const CSecurities* s : vector)
            if (s)
                ar << s->GetFullCode();
        return;
    }
    uint32_t count = 0;
    ar >> count;
    // A count larger than the bytes left cannot be genuine; it is refused before the vector is
    // cleared, so the old contents survive the exception.
    if (count > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    vector.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const std::string code = ar.ReadString();
        // The code is read even when it resolves to nothing, which keeps the archive at the right
        // position for what follows.
        if (CSecurities* s = list ? list->FindSecurity(code) : nullptr)
            vector.push_back(s);
    }
}

void AppendContinuationBars(const CSecurities* security, const std::vector<SHisData*>* source,
                            std::vector<SHisData>& target, int first, int last, uint32_t flags)
{
    if (!source || source->empty() || !security)
        return;
    const int end = int(source->size()) - 1;
    if (first > last)
        std::swap(first, last);
    // With 10 bars, 12..15 becomes 9..9 and copies the final bar, while -5..-2 becomes 0..-2 and
    // returns below with nothing added.
    first = std::clamp(first, 0, end);
    last = std::min(last, end);
    if (last < first)
        return;
    const SHisData* lastSource = (*source)[size_t(end)];
    int64_t refTime = lastSource ? lastSource->time : 0;
    float refClose = lastSource ? lastSource->close : 0.0f;
    if (!target.empty()) {
        refTime = target.back().time;
        refClose = target.back().close;
    }
    std::vector<SHisData> taken;
    taken.reserve(size_t(last - first + 1));
    for (int k = 0; k <= last - first; ++k) {
        // Backwards, the bar at last comes first, and so it is also the one whose open sets the
        // price shift.
        const int i = (flags & CONTINUE_BACKWARDS) ? last - k : first + k;
        const SHisData* bar = (*source)[size_t(i)];
        taken.push_back(bar ? *bar : SHisData{});
    }
    // Only the copies move: the caller's bars stay as they were.
    if ((flags & CONTINUE_SHIFT_PRICES) && !taken.empty()) {
        // One difference is taken from all four prices of every copy: a first open of 12 against a
        // reference close of 10 gives 2, so the run starts at 10 and keeps its shape.
        const float d = taken.front().open - refClose;
        if (std::fabs(d) > FLT_MIN)
            for (SHisData& b : taken) {
                b.open -= d;
                b.close -= d;
                b.high -= d;
                b.low -= d;
            }
    }
    target.reserve(target.size() + taken.size());
    for (SHisData& b : taken) {
        // Each step starts from the time just given, so the copies lose their own dates and follow
        // one another.
        refTime = AddPeriodsToTime(refTime, CYCLE_DAY, security->GetMarket(), 1, false);
        b.time = uint32_t(refTime);
        target.push_back(b);
    }
}
