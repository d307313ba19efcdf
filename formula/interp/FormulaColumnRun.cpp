/*
 * Computes one value per security for a formula column and keeps the results for readers on other
 * threads. The worker's thread takes the job in chunks, loads missing bars, runs the formula over
 * each chunk and stores the last value of the chosen output line, or an error, under security and
 * slot. The result table has its own mutex, while the worker is steered by two atomics, m_stop and
 * m_running. The results object is held by plain pointer and must outlive the run.
 */
#include "formula/interp/FormulaColumnRun.h"

#include "formula/FormulaResultObj.h"
#include "formula/core/DataObjArr.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/FormulaBinding.h"
#include "marketdata/BarList.h"
#include "securities/FieldIds.h"
#include "securities/Securities.h"

#include <algorithm>
#include <cfloat>
#include <memory>

#include <cstring>

namespace {


} // namespace

float FormulaColumnNoValue()
{
    const uint32_t bits = 0x00800000u;
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Compares bits, so exactly one pattern counts as no value; a NaN does not match, which is why
// CalcFormulaValue replaces NaN before returning.
bool IsFormulaColumnNoValue(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == 0x00800000u;
}

float CalcFormulaValue(const CActionPerformer& performer, int line)
{
    CFormulaResultObj* out = line >= 0 ? performer.GetOutputLine(line) : nullptr;
    const CDataObjArr* values = out ? out->Values() : nullptr;
    // A first valid index equal to the count means no bar has a value: with 5 values, 4 still
    // gives values[4], but 5 gives none.
    if (!values || values->GetCount() <= 0 || values->GetFirstValid() < 0 ||
        values->GetFirstValid() >= values->GetCount() || !values->GetData())
        return FormulaColumnNoValue();
    const float v = values->GetData()[values->GetCount() - 1];
    return v == v ? v : FormulaColumnNoValue();
}

float CFormulaColumnResults::Get(const CSecurities* security, int slot) const
{
    if (slot < 0 || slot >= kFormulaColumnSlots)
        return FormulaColumnNoValue();
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_rows.find(security);
    return it == m_rows.end() ? FormulaColumnNoValue() : it->second.values[size_t(slot)];
}

// Gives 0 both for a cell computed without error and for one not computed yet.
int CFormulaColumnResults::GetError(const CSecurities* security, int slot) const
{
    if (slot < 0 || slot >= kFormulaColumnSlots)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_rows.find(security);
    return it == m_rows.end() ? 0 : it->second.errors[size_t(slot)];
}

// Call with m_mutex held, and use the reference only while holding it. A new row is filled in all
// slots, so columns not computed yet read as no value without error.
CFormulaColumnResults::Row& CFormulaColumnResults::RowOf(const CSecurities* security)
{
    auto [it, added] = m_rows.try_emplace(security);
    if (added) {
        it->second.values.fill(FormulaColumnNoValue());
        it->second.errors.fill(0);
    }
    return it->second;
}

void CFormulaColumnResults::Set(const CSecurities* security, int slot, float value)
{
    if (slot < 0 || slot >= kFormulaColumnSlots)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Row& row = RowOf(security);
    // A cell holds either a value or an error: Set clears the error, and SetError clears the
    // value.
    row.values[size_t(slot)] = value;
    row.errors[size_t(slot)] = 0;
}

void CFormulaColumnResults::SetError(const CSecurities* security, int slot, int error)
{
    if (slot < 0 || slot >= kFormulaColumnSlots)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    Row& row = RowOf(security);
    row.values[size_t(slot)] = FormulaColumnNoValue();
    row.errors[size_t(slot)] = error;
}

size_t CFormulaColumnResults::Count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_rows.size();
}

void CFormulaColumnResults::Clear()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_rows.clear();
}

bool CFormulaSortWorker::Start(SFormulaSortJob job, CFormulaColumnResults* results,
                               std::function<void(size_t, size_t)> onItem, std::function<void(bool)> onDone)
{
    if (m_running.load() || !job.formula || !results || job.slot < 0 || job.slot >= kFormulaColumnSlots)
        return false;
    // Assigning to a std::thread that is still joinable ends the program, so the finished thread
    // must be joined before m_thread is reused.
    if (m_thread.joinable())
        m_thread.join(); // a run that has ended by itself
    m_stop.store(false);
    // Raised before the thread exists, so that a Start right after this one is refused even if the
    // thread has not begun to run.
    m_running.store(true);
    m_thread = std::thread([this, job = std::move(job), results, onItem = std::move(onItem),
                            onDone = std::move(onDone)]() mutable {
        job.options.stop = &m_stop;
        std::atomic<size_t> done{0};
        const size_t total = job.items.size();
        // Securities without bars get theirs from the program's stores, a
        // chunk at a time, so a whole market never sits in memory at once.
        IFormulaBinding* binding = GetFormulaBinding();
        constexpr size_t kChunk = 256;
        std::vector<std::unique_ptr<SHisDataList>> loaded;
        // With 600 items the chunks are 0..255, 256..511 and 512..599. The stop flag is read
        // before each chunk and also reaches the run inside a chunk through job.options.stop.
        for (size_t from = 0; from < total && !m_stop.load(); from += kChunk) {
            const size_t to = std::min(total, from + kChunk);
            std::vector<SMarketRunItem> chunk;
            for (size_t i = from; i < to; ++i) {
                const SMarketRunItem& item = job.items[i];
                // Written as a negated >= so that a NaN price also counts as suspended. Skipped
                // items still count as done, or progress would not reach the total.
                if (job.skipSuspended && item.security && !(item.security->GetRealFieldValue(kLastPriceField) >= FLT_MIN)) {
                    results->Set(item.security, job.slot, FormulaColumnNoValue());
                    const size_t n = done.fetch_add(1) + 1;
                    if (onItem)
                        onItem(n, total);
                    continue;
                }
                chunk.push_back(item);
            }
            // Frees the previous chunk's bars before loading new ones. The items in chunk are
            // copies, so job.items never receives pointers into loaded, and the unique_ptrs keep
            // each list's address fixed while the vector grows.
            loaded.clear();
            for (SMarketRunItem& item : chunk)
                if (!item.bars && item.security && binding) {
                    loaded.push_back(std::make_unique<SHisDataList>());
                    if (binding->LoadBars(*item.security, item.period, false, *loaded.back()))
                        item.bars = loaded.back().get();
                }
            // The index i counts within chunk, which lacks the skipped items, so it must not be
            // used on job.items.
            RunFormulaOverMarket(job.formula.get(), chunk, job.options,
                                 [&](size_t i, const CActionPerformer& p, int error) {
                                     // A cancel is the user's stop, not the formula's fault:
                                     // the cell stays as a value-less one.
                                     if (error != 0 && error != FML_RUN_CANCELLED)
                                         results->SetError(chunk[i].security, job.slot, error);
                                     else
                                         results->Set(chunk[i].security, job.slot,
                                                      error == 0 && chunk[i].bars ? CalcFormulaValue(p, job.line)
                                                                                  : FormulaColumnNoValue());
                                     const size_t n = done.fetch_add(1) + 1;
                                     if (onItem)
                                         onItem(n, total);
                                 });
        }
        const bool stopped = m_stop.load();
        // Lowered before onDone, so a Start from another thread during onDone is accepted but
        // waits in join until onDone returns.
        m_running.store(false);
        if (onDone)
            onDone(stopped);
    });
    return true;
}

void CFormulaSortWorker::Stop()
{
    m_stop.store(true);
    // A thread cannot join itself, so a Stop called on the worker's own thread only raises the
    // flag; the join is left to a later Start or Stop.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}
