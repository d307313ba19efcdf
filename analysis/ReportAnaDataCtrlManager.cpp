#include "analysis/ReportAnaDataCtrlManager.h"

#include "analysis/RunningFlag.h"
#include "formula/interp/ActionPerformer.h"
#include "formula/interp/WorkerThreads.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "quotelists/SecReportListInfoBase.h"
#include "securities/FieldText.h"
#include <algorithm>
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cfloat>
#include <map>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr unsigned kBlockNameCaption = 62808;   // "板块名称"
constexpr unsigned kMemberCountCaption = 63026; // "证券数量"
constexpr unsigned kLeaderCaption = 63035;      // "领涨证券"
constexpr unsigned kRiseRatioCaption = 63036;   // "涨跌比"
constexpr unsigned kAverageChange = 63028;      // "平均涨幅"
constexpr unsigned kWeightedChange = 63029;     // "加权涨幅"
constexpr unsigned kTotalAmount = 63033;        // "总成交额"

// A change item's colour by the sign of its value; a zero change, or none,
// is flat (neither rising nor falling).
uint32_t ValueState(const CBlkAnaItem& item, float value)
{
    static const std::string average = LoadResString(kAverageChange), weighted = LoadResString(kWeightedChange),
                             amount = LoadResString(kTotalAmount);
    if (item.m_strCaption == average || item.m_strCaption == weighted) {
        if (IsBlkAnaNoValue(value) || value == 0)
            return SECTOR_CELL_FLAT;
        return value > 0 ? SECTOR_CELL_UP : SECTOR_CELL_DOWN;
    }
    if (item.m_strCaption == amount)
        return SECTOR_CELL_AMOUNT;
    return SECTOR_CELL_FLAT;
}

// Each member's row over the range: the bars loaded once per security (and
// once per market index for the market-ratio column), the members spread
// over the workers. Rows are claimed in block order, so a stop keeps the
// rows claimed so far; a row whose columns a stop cut short keeps the cells
// computed.
void ComputeRangeRows(const SRangeStatJob& job, CSecReportListInfoBase& list, const std::vector<CSecurities*>& members)
{
    const bool needsIndex = std::any_of(list.loadedColumns.begin(), list.loadedColumns.end(),
                                        [](const SLoadedColumn& c) { return c.fieldId == 66; });
    const int64_t firstDay = ChinaDayNumber(list.rangeStart);
    const int64_t lastDay = job.history ? firstDay : ChinaDayNumber(list.rangeEnd);
    // The index's bars of the range find the same first and last bars as
    // its whole history would. Each market's index is found (by its code)
    // once, and a row finds its bars by its market.
    std::map<CSecurities*, std::vector<SHisData>> indexBars;
    std::map<const CSecMarket*, const std::vector<SHisData>*> indexOfMarket;
    IFieldTextServices* services = GetFieldTextServices();
    if (needsIndex && !job.history && services)
        for (CSecurities* s : members) {
            CSecMarket* market = s ? s->GetMarket() : nullptr;
            if (!market || indexOfMarket.count(market))
                continue;
            const std::vector<SHisData>*& bars = indexOfMarket[market];
            if (CSecurities* ix = market->GetIndexSecurity()) {
                if (!indexBars.count(ix))
                    services->LoadDayBarsOfDays(*ix, firstDay, lastDay, indexBars[ix]);
                bars = &indexBars[ix];
            }
        }

    std::vector<SLoadedRowHead> heads(members.size());
    std::vector<SListRowCells> cells(members.size());
    std::vector<char> claimed(members.size(), 0);
    // Rows are claimed a run at a time, so that the run's day bars are read
    // together (neighbouring securities' blocks in one read).
    constexpr size_t kRunRows = 16;
    std::atomic<size_t> next{0};
    auto share = [&](int) {
        std::vector<SHisData> bars;
        size_t i = 0, runEnd = 0;
        for (;; ++i) {
            if (!Running(job.running))
                return;
            if (i >= runEnd) {
                i = next.fetch_add(kRunRows);
                if (i >= members.size())
                    return;
                runEnd = std::min(members.size(), i + kRunRows);
                if (services)
                    services->PreloadDayBars(std::span<CSecurities* const>(members.data() + i, runEnd - i));
            }
            CSecurities* security = members[i];
            if (!security)
                continue;
            claimed[i] = 1;
            heads[i] = {uint32_t(i + 1), 0, security};
            if (job.progress.step)
                job.progress.step(1);
            // Only the bars the range (or the day) reads: every field of the
            // row finds its bars among those few instead of the whole history.
            bars.clear();
            if (services)
                services->LoadDayBarsOfDays(*security, firstDay, lastDay, bars);
            const std::vector<SHisData>* index = nullptr;
            if (!indexOfMarket.empty())
                if (auto it = indexOfMarket.find(security->GetMarket()); it != indexOfMarket.end())
                    index = it->second;
            // The range's figures once for every field of the row; the
            // loaded columns are the catalogue's (CalcRangeStatistics).
            SBarRangeFigures figures;
            if (!job.history)
                figures = BarRangeFigures(bars, list.rangeStart, list.rangeEnd);
            SListRowCells& row = cells[i];
            row.reserve(list.loadedColumns.size());
            for (const SLoadedColumn& column : list.loadedColumns) {
                if (!Running(job.running))
                    break;
                SListCell cell;
                cell.text = FormatFieldTextFromBars(*security, column.fieldId, nullptr, &cell.state, job.history,
                                                    list.rangeStart, list.rangeEnd, bars, index,
                                                    job.history ? nullptr : &figures, true);
                row.push_back(std::move(cell));
            }
        }
    };
    RunOnWorkerThreads(ChooseWorkerThreadCount(job.threads, members.size(), 16), share);
    for (size_t i = 0; i < members.size(); ++i)
        if (claimed[i]) {
            list.loadedRows.push_back(heads[i]);
            list.loadedCells.push_back(std::move(cells[i]));
        }
}

} // namespace

std::mutex& RangeStatisticsMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::mutex& SectorAnalysisMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<uint32_t>& SectorAnalysisBusy()
{
    static std::atomic<uint32_t> busy{0};
    return busy;
}

int CReportAnaDataCtrlManager::CalcSectorAnalysis(SSectorAnalysisJob& job)
{
    int result = 0;
    if (job.analysis && job.analysis->GetCount() > 0 && !job.blocks.empty()) {
        std::lock_guard<std::mutex> lock(SectorAnalysisMutex());
        SectorAnalysisBusy().store(1);
        const int last = std::min(job.analysis->GetCount(), kBlkAnaSlots) - 1;
        job.analysis->SetBlocks(job.blocks);
        result = job.analysis->CalculateLocked(job.running, &job.progress, 0, last, false) ? 1 : 0;
        SectorAnalysisBusy().store(0);
    }
    // Also a run that found nothing to do ends: the region leaves its running state.
    if (job.done)
        job.done(result != 0);
    return result;
}

bool CReportAnaDataCtrlManager::LoadSectorPage(CBlkAnaObj& analysis, SSectorAnalysisPage& page)
{
    m_wSectorFixedSet = page.fixedSet;
    if (m_wSectorFixedSet != 0)
        return false;
    return FillSectorRows(analysis, page);
}

bool CReportAnaDataCtrlManager::FillSectorRows(CBlkAnaObj& analysis, SSectorAnalysisPage& page)
{
    page.columns.clear();
    page.heads.clear();
    page.cells.clear();
    const int items = std::min(analysis.GetCount(), kBlkAnaSlots);
    std::vector<std::string> captions = {LoadResString(kBlockNameCaption), LoadResString(kMemberCountCaption)};
    for (int i = 0; i < items; ++i)
        captions.push_back(analysis.GetItem(i)->m_strCaption);
    captions.push_back(LoadResString(kLeaderCaption));
    captions.push_back(LoadResString(kRiseRatioCaption));
    bool sorted = false;
    for (size_t c = 0; c < captions.size(); ++c) {
        SSectorColumn column;
        column.number = uint32_t(c + 1);
        column.index = uint32_t(c);
        column.caption = captions[c];
        if (column.number == page.sortColumn) {
            column.sortMark = page.sortOrder == kSortAscending ? kSortAscending : kSortDescending;
            column.caption += page.sortOrder == kSortAscending ? "↑" : "↓";
            sorted = true;
        }
        page.columns.push_back(std::move(column));
    }
    page.rowCount = uint32_t(analysis.Rows().size());
    if (page.firstRow > page.rowCount && page.rowCount > 0)
        return false;
    if (sorted) {
        analysis.m_bAscending = page.sortOrder == kSortAscending;
        analysis.Sort(int(page.sortColumn));
    }
    const auto& rows = analysis.Rows();
    for (size_t r = page.firstRow > 0 ? page.firstRow - 1 : 0; r < rows.size() && page.heads.size() < page.rowsToLoad;
         ++r) {
        const SBlkAnaRow& row = *rows[r];
        page.heads.push_back({uint32_t(r + 1), 0, row.block});
        std::vector<SSectorCell> cells;
        cells.push_back({SECTOR_CELL_NAME, row.name});
        cells.push_back({SECTOR_CELL_PLAIN, Format("%d", int(row.members.size()))});
        for (int i = 0; i < items; ++i) {
            const float v = row.values[size_t(i)];
            // A block without a value shows none, not the marker's digits.
            cells.push_back({ValueState(*analysis.GetItem(i), v), IsBlkAnaNoValue(v) ? "-" : analysis.FormatValue(i, v)});
        }
        cells.push_back({SECTOR_CELL_NAME, row.leader ? row.leader->GetName() : "-"});
        cells.push_back({SECTOR_CELL_PLAIN, row.riseText});
        page.cells.push_back(std::move(cells));
    }
    return true;
}

bool CReportAnaDataCtrlManager::CalcRangeStatistics(SRangeStatJob& job)
{
    const int kind = job.history ? 40 : 39;
    auto end = [&job, kind](bool result) {
        if (job.done)
            job.done(kind, result);
        return result;
    };
    CSecReportListInfoBase* list = job.list;
    if (!list)
        return end(false);
    list->loadedColumns.clear();
    list->loadedRows.clear();
    list->loadedCells.clear();
    if (list->columns.empty())
        return end(false);
    for (size_t c = 0; c < list->columns.size() && Running(job.running); ++c) {
        SFieldDefInfo def;
        const tagSListColXmlItem& column = list->columns[c];
        if (LookUpFieldDef(column.fieldId, def))
            list->loadedColumns.push_back({uint32_t(c + 1), 0, column.fieldId, &column, def.caption});
    }
    if (!job.blockTaken)
        SnapshotListBlock(job);
    if (!job.hasBlock)
        return end(false);
    list->rowCount = uint32_t(job.members.size());
    if (list->rowCount == 0)
        return end(true);
    if (list->firstRow > list->rowCount)
        return end(false);
    // A run stopped before its first row still ends: the region leaves its running state.
    if (!Running(job.running))
        return end(true);
    if (job.progress.setRange)
        job.progress.setRange(0, job.countWithChildren);
    if (job.progress.setPos)
        job.progress.setPos(0);
    ComputeRangeRows(job, *list, job.members);
    return end(true);
}

void CReportAnaDataCtrlManager::SnapshotListBlock(SRangeStatJob& job)
{
    const CSecBlock* block = job.list ? job.list->GetListBlock() : nullptr;
    job.blockTaken = true;
    job.hasBlock = block != nullptr;
    job.members = block ? block->Members() : std::vector<CSecurities*>();
    job.countWithChildren = block ? block->GetSecurityCount(true) : 0;
}

bool CReportWorker::Start(int niceness, std::function<void(const std::atomic<bool>& running)> run)
{
    if (m_active.load())
        return false;
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(true);
    m_active.store(true);
    m_thread = std::thread([this, niceness, run = std::move(run)] {
        setpriority(PRIO_PROCESS, pid_t(syscall(SYS_gettid)), niceness);
        run(m_running);
    });
    return true;
}

void CReportWorker::Stop()
{
    m_running.store(false);
    Finish();
}

void CReportWorker::Finish()
{
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
    m_active.store(false);
}

bool CSectorAnalysisWorker::Start(SSectorAnalysisJob job)
{
    // The lowest priority: the run yields to the rest of the program but,
    // unlike the idle class, is never starved by other busy processes.
    return CReportWorker::Start(19, [job = std::move(job)](const std::atomic<bool>& running) mutable {
        job.running = &running;
        CReportAnaDataCtrlManager::CalcSectorAnalysis(job);
    });
}

bool CRangeStatWorker::Start(SRangeStatJob job)
{
    return CReportWorker::Start(0, [job = std::move(job)](const std::atomic<bool>& running) mutable {
        job.running = &running;
        std::lock_guard<std::mutex> lock(RangeStatisticsMutex());
        CReportAnaDataCtrlManager::CalcRangeStatistics(job);
    });
}
