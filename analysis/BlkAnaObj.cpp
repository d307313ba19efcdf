/*
 * Evaluates a list of short formulas over the members of several blocks and condenses the results
 * into one row per block. The required order is items, CompileItems, SetBlocks, then a
 * calculation: SetBlocks lays out the rows and a record per distinct security, worker threads fill
 * one value slot of the records per item, and the calling thread then aggregates them into the
 * rows. An item's index is also its slot in records and rows, so changing the item list makes
 * earlier values belong to the wrong column. Sorting and formatting work on the finished rows.
 */
#include "analysis/BlkAnaObj.h"

#include "analysis/RunningFlag.h"
#include "formula/FormulaKinds.h"
#include "formula/compiler/ActionAnalyzer.h"
#include "formula/compiler/FormulaAction.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "foundation/util/NumberFormat.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "screening/BarSeriesCalc.h"
#include "securities/FieldIds.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <cstdlib>

QV_IMPLEMENT_DYNCREATE(CBlkAnaObj, CQVObjGroup)

namespace {

// Quote field of the percentage change, read for the leaders.
constexpr uint32_t kChangePercentField = 42;

struct SDefaultItem {
    unsigned captionId;
    uint16_t aggregation;
    const char* expression;
};

// The position in this table becomes the item's index and so its value slot. Settings not listed
// here keep the defaults of CBlkAnaItem.
const SDefaultItem kDefaultItems[] = {
    {63027, BLKANA_FLOAT_WEIGHTED, "DYNAINFO(7)"},
    {63028, BLKANA_AVERAGE, "DYNAINFO(14) * 100"},
    {63029, BLKANA_FLOAT_WEIGHTED, "DYNAINFO(14) * 100"},
    {63030, BLKANA_AVERAGE, "DYNAINFO(8) / capital * 100"},
    {63031, BLKANA_AVERAGE, "DYNAINFO(39)"},
    {63032, BLKANA_SUM, "DYNAINFO(7) * capital * volunit / 100000000"},
    {63033, BLKANA_SUM, "DYNAINFO(10) / 100000000"},
    {63034, BLKANA_SUM, "DYNAINFO(8) / 10000"},
};

// Clears a busy flag on every way out.
struct SBusyClaim {
    std::atomic<bool>& flag;
    bool claimed;
    // exchange returns the previous state, so of two callers arriving together exactly one sees
    // false and gets the claim.
    explicit SBusyClaim(std::atomic<bool>& f) : flag(f), claimed(!f.exchange(true)) {}
    ~SBusyClaim()
    {
        // A caller that was turned away must not clear the flag, which still belongs to the
        // running calculation.
        if (claimed)
            flag.store(false);
    }
};

// The two numbers of a rise text around "/" as a ratio; false without "/".
bool RiseRatio(const std::string& text, float& ratio)
{
    const size_t slash = text.find('/');
    if (slash == std::string::npos)
        return false;
    const float up = float(std::atof(text.substr(0, slash).c_str()));
    const float all = float(std::atof(text.substr(slash + 1).c_str()));
    // "3/4" gives 0.75. "0/0", the text of a block without members, gives the marker instead of a
    // division by zero.
    ratio = all < FLT_MIN ? BlkAnaNoValue() : up / all;
    return true;
}

} // namespace

SBlkAnaRow::SBlkAnaRow()
{
    // A zero would pass for a real result; the marker shows that nothing has been calculated yet.
    values.fill(BlkAnaNoValue());
}

SBlkAnaSecRecord::SBlkAnaSecRecord()
{
    values.fill(BlkAnaNoValue());
}

std::mutex& BlkAnaCalcMutex()
{
    // A local static is constructed once, on first use, even when several threads arrive together.
    static std::mutex mutex;
    return mutex;
}

CBlkAnaObj::CBlkAnaObj()
{
    m_wKindId = QVKIND_BLKANA;
    m_bVersioned = 1; // blkana.dat starts with the archive words, then the file header
}

CBlkAnaObj::~CBlkAnaObj()
{
    ClearRows();
    DeleteAll();
}

void CBlkAnaObj::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    // Emptied before the header is read, so a header that is not accepted leaves no old items
    // behind.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    SerializeChildren(ar, [] { return new CBlkAnaItem; });
    // The owner is not part of an item's record and has to be set again after loading.
    for (int i = 0; i < GetCount(); ++i)
        if (CBlkAnaItem* item = GetItem(i))
            item->m_pOwner = this;
}

bool CBlkAnaObj::Initialize()
{
    BuildDefaultItems();
    CompileItems();
    return true;
}

void CBlkAnaObj::BuildDefaultItems()
{
    const bool modified = IsModified();
    DeleteAll();
    // Puts back the flag as it was before DeleteAll, so emptying the list does not count as a
    // change by itself; what the additions below do to it stands.
    SetModified(modified);
    for (const SDefaultItem& d : kDefaultItems) {
        CBlkAnaItem* item = AddItem();
        item->m_strCaption = LoadResString(d.captionId);
        item->m_wAggregation = d.aggregation;
        item->m_strExpression = d.expression;
    }
}

CBlkAnaItem* CBlkAnaObj::AddItem()
{
    auto* item = new CBlkAnaItem;
    item->m_pOwner = this;
    Add(item);
    return item;
}

bool CBlkAnaObj::CompileItems()
{
    CActionAnalyzer analyzer;
    for (int i = 0; i < GetCount(); ++i) {
        CBlkAnaItem* item = GetItem(i);
        if (!item)
            continue;
        // The formula object is created before compiling, so it exists even when the compilation
        // fails. CalculateItem therefore looks for compiled code and not just for the object.
        CIndiAnaysisFormula* formula = item->GetOrCreateFormula();
        formula->m_strSource = item->m_strExpression;
        formula->m_nParamCount = int32_t(std::min<uint32_t>(item->m_nParamCount, CBlkAnaItem::kMaxParams));
        // All parameter slots are copied, also those past the count, so a recompiled formula keeps
        // no defaults from an earlier state of the item.
        for (int p = 0; p < CBlkAnaItem::kMaxParams; ++p)
            formula->m_params[p].m_fDefault = item->m_arrParams[size_t(p)];
        analyzer.SetFormula(formula);
        if (const int error = analyzer.Compile(); error != 0) {
            QVMessageBox(CFormulaAction::GetErrorText(error), MB_OK | MB_ICONWARNING);
            return false;
        }
    }
    return true;
}

// Binary search by address, which relies on SetBlocks having sorted the records. Gives null for a
// security without a record, such as an index; the pointer is valid until SetBlocks rebuilds the
// records.
SBlkAnaSecRecord* CBlkAnaObj::FindRecord(const CSecurities* security)
{
    auto it = std::lower_bound(m_records.begin(), m_records.end(), security,
                               [](const SBlkAnaSecRecord& r, const CSecurities* s) { return r.security < s; });
    return it != m_records.end() && it->security == security ? &*it : nullptr;
}

void CBlkAnaObj::ClearRows()
{
    m_rows.clear();
    m_members.clear();
}

std::vector<SBlkAnaBlock> SnapshotBlkAnaBlocks(const std::vector<CSecBlock*>& blocks)
{
    std::vector<SBlkAnaBlock> snapshots;
    snapshots.reserve(blocks.size());
    // A null block still gets an entry, so the snapshots stay in step with the positions of the
    // input.
    for (CSecBlock* block : blocks) {
        SBlkAnaBlock snapshot;
        snapshot.block = block;
        if (block) {
            snapshot.name = block->GetName();
            snapshot.members = block->Members();
        }
        snapshots.push_back(std::move(snapshot));
    }
    return snapshots;
}

// Takes neither the mutex nor the busy flag, so it must not run during a calculation, which walks
// the same rows and records.
void CBlkAnaObj::SetBlocks(const std::vector<SBlkAnaBlock>& blocks)
{
    ClearRows();
    m_records.clear();
    std::vector<CSecurities*> securities;
    for (const SBlkAnaBlock& block : blocks) {
        auto row = std::make_unique<SBlkAnaRow>();
        row->block = block.block;
        row->name = block.name;
        row->members = block.members;
        // The row keeps its full member list, with null entries and indexes, since the member
        // count and rise text use it; just the records leave those out.
        for (CSecurities* s : row->members)
            if (s && !s->IsIndex())
                securities.push_back(s);
        m_rows.push_back(std::move(row));
    }
    // Sorting serves both the removal of duplicates and the lookup in FindRecord. Blocks {A, B}
    // and {B, C} give three records, so B is evaluated once per item.
    std::sort(securities.begin(), securities.end());
    securities.erase(std::unique(securities.begin(), securities.end()), securities.end());
    // The list was cleared above, so each record is newly constructed and starts with markers, not
    // with values of the previous blocks.
    m_records.resize(securities.size());
    for (size_t i = 0; i < securities.size(); ++i)
        m_records[i].security = securities[i];
}

bool CBlkAnaObj::CalculateLocked(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first,
                                 int last, bool progressPerSecurity)
{
    // Held for the whole calculation. The mutex is not recursive, so a caller or progress callback
    // that already holds it must not come here.
    std::lock_guard<std::mutex> lock(BlkAnaCalcMutex());
    return Calculate(running, progress, first, last, progressPerSecurity);
}

bool CBlkAnaObj::TryCalculateLocked(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first,
                                    int last, bool progressPerSecurity, bool* skipped)
{
    std::unique_lock<std::mutex> lock(BlkAnaCalcMutex(), std::try_to_lock);
    // Written on both outcomes, because false alone does not tell a skipped call from a
    // calculation that failed or was stopped.
    if (skipped)
        *skipped = !lock.owns_lock();
    if (!lock.owns_lock())
        return false;
    return Calculate(running, progress, first, last, progressPerSecurity);
}

// Fills one value slot of every record. Returns true even when the running flag stopped it
// halfway; Calculate reads the flag again before it uses the values.
bool CBlkAnaObj::CalculateItem(int item, const std::atomic<bool>* running, const SBlkAnaProgress* progress)
{
    CBlkAnaItem* it = GetItem(item);
    CIndiAnaysisFormula* formula = it ? it->GetFormula() : nullptr;
    if (!formula || formula->DecryptOperand().empty())
        return false;
    const int slot = item;
    const uint16_t cycle = it->m_wCycle;
    const uint16_t line = it->m_wLine;
    const int paramCount = int(std::min<uint32_t>(it->m_nParamCount, CBlkAnaItem::kMaxParams));
    if (progress && progress->setRange) {
        progress->setRange(0, int(m_records.size()));
        if (progress->setPos)
            progress->setPos(0);
    }
    // A formula over quote fields alone takes microseconds a security: more
    // threads than a few would cost more to start than they save. One that
    // loads bars is spread over every core.
    bool needsBars = false;
    {
        // The block ends the probe's life before the workers take their own performers from the
        // pool.
        PooledPerformer probe = TakePooledPerformerScoped();
        probe->SetFormula(formula);
        needsBars = probe->HasCodeKind(0) != 0;
        probe->ClearCode();
    }
    std::atomic<size_t> next{0};
    std::mutex progressMutex;
    constexpr size_t kChunk = 32;
    const size_t perThread = needsBars ? kChunk : 16384;
    const int threads = ChooseWorkerThreadCount(m_nThreads, m_records.size(), perThread);
    // The workers use locals of this method by reference, so this call has to last until all of
    // them have finished.
    RunOnWorkerThreads(threads, [&](int) {
        PooledPerformer performer = TakePooledPerformerScoped();
        performer->SetFormula(formula);
        performer->SetParamValues(paramCount, it->m_arrParams.data());
        for (;;) {
            // Each chunk goes to exactly one thread, so the records are written without a lock.
            // With 70 records the chunks are 0..31, 32..63 and 64..69; the next claim starts at 96
            // and ends the loop.
            const size_t from = next.fetch_add(kChunk);
            if (from >= m_records.size())
                break;
            const size_t to = std::min(m_records.size(), from + kChunk);
            if (needsBars) {
                // The chunk's bars read together (neighbouring securities' blocks in one read).
                // Those CalcFormulaValue passes by as suspended load nothing.
                const bool skipSuspended = SkipsSuspendedInSort();
                std::vector<CSecurities*> chunk;
                // The negated comparison also leaves out a security whose field is NaN, which a
                // plain "less than" would let through.
                for (size_t r = from; r < to; ++r)
                    if (CSecurities* s = m_records[r].security;
                        s && !(skipSuspended && !(s->GetRealFieldValue(16) >= FLT_MIN)))
                        chunk.push_back(s);
                PreloadFormulaBars(chunk, cycle, false);
            }
            size_t done = 0;
            // After a stop the rest of the chunk keeps its former values; done counts just the
            // securities evaluated.
            for (size_t r = from; r < to && Running(running); ++r, ++done) {
                SBlkAnaSecRecord& record = m_records[r];
                float value = 0;
                const bool ok = CalcFormulaValue(performer.get(), record.security, &value, cycle, line, needsBars, 0);
                // value == value is false for NaN. A failed evaluation writes the marker, so no
                // value of an earlier run survives in this slot.
                record.values[size_t(slot)] = ok && value == value ? value : BlkAnaNoValue();
            }
            // Steps are reported per chunk, and the mutex keeps two workers from being inside the
            // callback at once.
            if (progress && progress->step && done) {
                std::lock_guard<std::mutex> guard(progressMutex);
                progress->step(int(done));
            }
            if (!Running(running))
                break;
        }
        performer->ClearCode();
    });
    return true;
}

void CBlkAnaObj::ForgetBlock(const CSecBlock* block)
{
    for (auto& row : m_rows)
        if (row->block == block)
            row->block = nullptr;
}

// Gathers pointers into m_records for the row about to be aggregated. A security listed twice in a
// block is gathered twice and so counts twice in its sums and averages.
void CBlkAnaObj::SelectBlockMembers(const std::vector<CSecurities*>& members)
{
    m_members.clear();
    for (CSecurities* s : members)
        if (s && !s->IsIndex())
            if (SBlkAnaSecRecord* record = FindRecord(s))
                m_members.push_back(record);
}

bool CBlkAnaObj::Calculate(const std::atomic<bool>* running, const SBlkAnaProgress* progress, int first, int last,
                           bool progressPerSecurity)
{
    // Each item needs a slot in the fixed value arrays, so indexes from kBlkAnaSlots on are
    // refused even if such items exist.
    if (first < 0 || first > last || last >= GetCount() || last >= kBlkAnaSlots)
        return false;
    SBusyClaim claim(m_busy);
    if (!claim.claimed)
        return false;
    const bool itemProgress = progress && !progressPerSecurity;
    if (itemProgress) {
        // Steps are made before each item: for items 2..4 the range is 2..5, the position starts
        // at 2 and the last step brings it to 5 while item 4 is still being computed.
        if (progress->setRange)
            progress->setRange(first, last + 1);
        if (progress->setPos)
            progress->setPos(first);
    }
    for (int i = first; i <= last; ++i) {
        if (!Running(running))
            return false;
        if (itemProgress && progress->step)
            progress->step(1);
        m_nCurrentItem = i;
        // On failure the slots of earlier items are already filled in the records, but the rows
        // still hold their previous values.
        if (!CalculateItem(i, running, progressPerSecurity ? progress : nullptr))
            return false;
    }
    for (auto& row : m_rows) {
        if (!Running(running))
            break;
        SelectBlockMembers(row->members);
        for (int i = first; i <= last && Running(running); ++i) {
            // Not null here: CalculateItem has already failed for an index without an item.
            const CBlkAnaItem* item = GetItem(i);
            std::vector<SBlkAnaMemberValue> values;
            values.reserve(m_members.size());
            for (const SBlkAnaSecRecord* m : m_members) {
                SBlkAnaMemberValue v;
                v.value = m->values[size_t(i)];
                // The weight is read just for the two weighted kinds; the others ignore it.
                if (item->m_wAggregation == BLKANA_FLOAT_WEIGHTED)
                    v.weight = m->security->GetFloatShares();
                else if (item->m_wAggregation == BLKANA_TOTAL_WEIGHTED)
                    v.weight = m->security->GetBaseInfoField(kTotalSharesField);
                values.push_back(v);
            }
            row->values[size_t(i)] = AggregateBlkAnaValues(item->m_wAggregation, std::move(values), item->m_nTopCount);
        }
    }
    // These pointers lead into m_records and would dangle after the next SetBlocks.
    m_members.clear();
    // The loops above merely break off on a stop, so it is turned into false here; the leaders
    // then stay as they were.
    if (!Running(running))
        return false;
    UpdateLeaders();
    return true;
}

void CBlkAnaObj::UpdateLeaders()
{
    for (auto& row : m_rows) {
        if (row->members.empty()) {
            row->leader = nullptr;
            row->riseText = "0/0";
            continue;
        }
        int rising = 0;
        // The lowest float lets any ordinary change win the first comparison, so a block whose
        // members all fell still has a leader, the one that fell least. On a tie the earlier
        // member stays.
        float best = -3.4028235e38f;
        CSecurities* leader = nullptr;
        for (CSecurities* s : row->members) {
            if (!s)
                continue;
            float change = 0;
            // A change that cannot be read counts as 0: not rising, yet ahead of members that
            // fell.
            if (!s->GetRealField(kChangePercentField, change))
                change = 0;
            if (change > FLT_MIN)
                ++rising;
            if (change > best) {
                best = change;
                leader = s;
            }
        }
        row->leader = leader;
        // The second number is the whole member list, including null entries. Two rising out of
        // five gives "2/5", which Sort later parses back into a ratio.
        row->riseText = Format("%d/%d", rising, int(row->members.size()));
    }
}

void CBlkAnaObj::Sort(int column)
{
    const int n = GetCount();
    using Row = std::unique_ptr<SBlkAnaRow>;
    std::function<bool(const Row&, const Row&)> less;
    if (column == 1) {
        less = [](const Row& a, const Row& b) {
            return GbkCompare(a->name, b->name) < 0;
        };
    } else if (column == 2) {
        // Larger counts first; rows without a block (or whose block was deleted) last.
        less = [](const Row& a, const Row& b) {
            if (!a->block || !b->block)
                return a->block != nullptr && b->block == nullptr;
            return a->members.size() > b->members.size();
        };
    } else if (column >= 3 && column <= n + 2) {
        // With 8 items, columns 3..10 are slots 0..7, column 11 is the leader's name and column 12
        // the rise ratio.
        const size_t slot = size_t(column - 3);
        if (slot >= size_t(kBlkAnaSlots))
            return;
        less = [slot](const Row& a, const Row& b) { return a->values[slot] < b->values[slot]; };
    } else if (column == n + 3) {
        less = [](const Row& a, const Row& b) {
            // Rows without a leader come first; testing this before the names also keeps the null
            // pointers from being read.
            if (!a->leader || !b->leader)
                return a->leader == nullptr && b->leader != nullptr;
            return GbkCompare(a->leader->GetName(), b->leader->GetName()) < 0;
        };
    } else if (column == n + 4) {
        less = [](const Row& a, const Row& b) {
            float ra = 0, rb = 0;
            const bool ha = RiseRatio(a->riseText, ra), hb = RiseRatio(b->riseText, rb);
            // A row not calculated yet has an empty text and thus no ratio; such rows come first
            // and count as equal among themselves.
            if (!ha || !hb)
                return !ha && hb;
            return ra < rb;
        };
    } else {
        return;
    }
    // Descending order swaps the arguments. Negating the result would make equal rows each precede
    // the other, which std::sort does not allow. The swap also turns round the placing of rows
    // without a block, leader or ratio.
    if (m_bAscending)
        std::sort(m_rows.begin(), m_rows.end(), less);
    else
        std::sort(m_rows.begin(), m_rows.end(), [&less](const Row& a, const Row& b) { return less(b, a); });
}

std::string CBlkAnaObj::FormatValue(int item, float value) const
{
    const CBlkAnaItem* it = item >= 0 && item < GetCount() ? GetItem(item) : nullptr;
    if (!it || it->m_nFormat < 0 || it->m_nFormat > 4)
        return "-";
    switch (it->m_nFormat) {
    case 0: return Format("%.2f", value);
    case 1: return Format("%.3f", value);
    case 2: return Format("%.0f", value);
    // A precision of "." without digits means zero, so this prints the same as "%.0f".
    case 3: return Format("%.f", value);
    default: return Format("%s", FormatThousands(value).c_str());
    }
}

int CBlkAnaObj::SaveToFile(const std::string& userFolder)
{
    // "User" and "User/" both lead to "User/blkana.dat".
    const bool slash = !userFolder.empty() && userFolder.back() == '/';
    return SaveFile(userFolder + (slash ? "" : "/") + kFileName);
}
