#include "acquisition/DriverDataDispatch.h"

#include "acquisition/DriverDataProcess.h"
#include "acquisition/DriverDataReceivers.h"
#include "acquisition/MarketWriteLocks.h"
#include "acquisition/OutsideDriverInterface.h"
#include "marketdata/HisDataManager.h"
#include "platform/text/Gbk.h"
#include "securities/ExRightsAdjust.h"
#include "securities/SecBlockManager.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityCode.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace {

std::atomic<uint32_t> g_lastQuoteTime{0};

// The notice text: the caption in its first 100 bytes, the message after them.
constexpr size_t kNoticeCaptionBytes = 100;

// The full code of a block: at most the 9 characters the field holds.
std::string BlockCode(const DriverDataBlock& block)
{
    return std::string(block.code, strnlen(block.code, 9));
}

// Records of recordSize bytes behind a block: false when the count passes what one delivery holds.
bool FitsDelivery(uint64_t count, uint64_t recordSize)
{
    return count <= kDriverDeliveryCapacity / recordSize;
}

// The history kind a bar block goes to: 1-minute, 5-minute or day.
uint16_t BarKindOf(uint32_t blockKind)
{
    switch (blockKind) {
    case DRIVER_DATA_MIN1: return DATAKIND_MIN1;
    case DRIVER_DATA_MIN5: return DATAKIND_MIN5;
    case DRIVER_DATA_DAY: return DATAKIND_DAY;
    default: return 0;
    }
}

// Points an RCV_DATA head at the records that follow it in the driver's buffer.
void AimAtFollowingRecords(void* head)
{
    void* records = static_cast<unsigned char*>(head) + sizeof(RCV_DATA);
    std::memcpy(static_cast<unsigned char*>(head) + offsetof(RCV_DATA, records), &records, sizeof records);
}

} // namespace

uint32_t GetLastQuoteTime() { return g_lastQuoteTime.load(std::memory_order_relaxed); }
void SetLastQuoteTime(uint32_t time) { g_lastQuoteTime.store(time, std::memory_order_relaxed); }

CDriverDataDispatch::CDriverDataDispatch(CSecuritiesList& securities, const CDriverDataProcess* process)
    : m_securities(securities), m_pProcess(process)
{
    PrepareBatchRoom(m_securities.GetSecurityCount());
    for (int i = 0; i < m_securities.GetMarketCount(); ++i)
        if (CSecMarket* market = m_securities.GetMarketAt(i)) {
            PrepareRecordNames(*market); // before the index, which lists them
            CodeIndexOf(*market);
            PrepareUpdateList(*market);
        }
}

CDriverDataDispatch::~CDriverDataDispatch() = default;

void CDriverDataDispatch::AddRealtimeListener(ERealtimeStage stage, IRealtimeBatchListener* listener)
{
    if (!listener)
        return;
    auto at = std::upper_bound(m_listeners.begin(), m_listeners.end(), stage,
                               [](ERealtimeStage s, const auto& entry) { return s < entry.first; });
    m_listeners.insert(at, {stage, listener});
}

void CDriverDataDispatch::RemoveRealtimeListener(IRealtimeBatchListener* listener)
{
    std::erase_if(m_listeners, [listener](const auto& entry) { return entry.second == listener; });
}

CSecBlockManager* CDriverDataDispatch::Blocks() const
{
    return m_pBlocks ? m_pBlocks : CSecBlockManager::GetGlobal();
}

bool CDriverDataDispatch::IsOutsideDriver() const
{
    return m_pProcess && m_pProcess->Mode() == 1;
}

void CDriverDataDispatch::ReloadWindowsOf(const CSecurities& security, uint16_t dataKind)
{
    if (IWorkspaceHooks* workspace = m_securities.GetWorkspaceHooks())
        workspace->ReloadAllWindows(&security, dataKind);
}

void CDriverDataDispatch::OnDriverCallback(uint32_t message, void* data)
{
    switch (message) {
    case DRIVER_MSG_DATA:
        if (data) {
            DriverDataBlock block;
            std::memcpy(&block, data, sizeof block);
            DispatchDataBlock(block);
        }
        break;
    case DRIVER_MSG_UPGRADE:
        if (m_pReceivers)
            m_pReceivers->ScheduleUpgradeQuestion();
        break;
    case DRIVER_MSG_NOTICE:
        ShowNotice(data);
        break;
    case DRIVER_MSG_LINK:
        if (data && m_pLinkPane) {
            DriverLinkBlock link;
            std::memcpy(&link, data, sizeof link);
            m_pLinkPane->ShowLinkState(link.state, GbkToUtf8(std::string(link.words, strnlen(link.words, sizeof link.words))));
        }
        break;
    default:
        break; // the login name is not used further
    }
}

void CDriverDataDispatch::OnDriverWindowMessage(uint32_t wParam, RCV_DATA* head)
{
    if (!head)
        return;
    RCV_DATA h;
    std::memcpy(&h, head, sizeof h);
    // An outside receiver sets the record pointer itself; without one the
    // records follow the head.
    if (!h.records)
        AimAtFollowingRecords(head);
    if (wParam == RCV_REPORT)
        ProcessReports(head);
    else if (wParam == RCV_FILEDATA && h.dataType == kRcvFileDataTicks)
        ProcessTickData(head);
    // History files of the stockdrv interface (data type 2) and others are not taken.
}

void CDriverDataDispatch::DispatchDataBlock(const DriverDataBlock& block)
{
    switch (block.kind) {
    case DRIVER_DATA_REPORT:
        if (block.data) {
            AimAtFollowingRecords(block.data);
            ProcessReports(static_cast<RCV_DATA*>(block.data));
        }
        break;
    case DRIVER_DATA_TICKS:
        if (block.data) {
            AimAtFollowingRecords(block.data);
            if ((block.typeCode / 10) % 100 == 11)
                ProcessMinuteData(static_cast<RCV_DATA*>(block.data));
            else
                ProcessTickData(static_cast<RCV_DATA*>(block.data));
        }
        break;
    case DRIVER_DATA_MIN1:
    case DRIVER_DATA_MIN5:
    case DRIVER_DATA_DAY:
        ProcessBars(block);
        break;
    case DRIVER_DATA_BASE:
        ProcessBaseValues(block);
        break;
    case DRIVER_DATA_EXRIGHTS_SEC:
        ProcessExRights(block);
        break;
    case DRIVER_DATA_FINANCE:
    case DRIVER_DATA_EXRIGHTS: {
        if (!block.data)
            break;
        // These blocks count their own entries; the importers read no
        // further than the length the driver gives, else its buffer's size.
        const size_t length = block.byteLength && block.byteLength < kDriverDeliveryCapacity
                                  ? block.byteLength
                                  : kDriverDeliveryCapacity;
        CMarketWriteLocks locks(m_securities);
        if (block.kind == DRIVER_DATA_FINANCE)
            CSecuritiesList::ImportFinanceBlock(block.data, length, &m_securities);
        else
            CSecuritiesList::ImportExRightsBlock(block.data, length, &m_securities);
        break;
    }
    case DRIVER_DATA_F10:
        SaveF10Text(block);
        break;
    case DRIVER_DATA_BLOCK:
        if (CSecBlockManager* blocks = Blocks(); blocks && block.data && block.byteLength <= kDriverDeliveryCapacity) {
            const std::string text(static_cast<const char*>(block.data), block.byteLength);
            CMarketWriteLocks locks(m_securities);
            blocks->OnBlockDataPacket(text);
        }
        break;
    case DRIVER_DATA_MINELIST:
        SaveMineList(block);
        break;
    case DRIVER_DATA_MINEDATA:
        SaveMineData(block);
        break;
    case DRIVER_DATA_NEWSLIST:
        if (m_pReceivers)
            m_pReceivers->OnNewsIndexPacket(block);
        break;
    case DRIVER_DATA_NEWS:
        if (m_pReceivers)
            m_pReceivers->OnNewsItemsPacket(block);
        break;
    default:
        break; // kind 12, 0 and above 16 carry nothing the program takes
    }
}

void CDriverDataDispatch::ProcessBars(const DriverDataBlock& block)
{
    CSecurities* security = m_securities.FindSecurity(BlockCode(block));
    const uint16_t kind = BarKindOf(block.kind);
    if (!security || !kind || !block.data || block.count == 0 || !FitsDelivery(block.count, sizeof(SHisData)))
        return;
    CSecMarket* market = security->GetMarket();
    auto* manager = market ? dynamic_cast<CHisDataManager*>(market->GetDataManager(kind)) : nullptr;
    if (!manager)
        return;
    // The writer sorts its records in place: the driver's buffer stays as it is.
    std::vector<SHisData> bars(block.count);
    std::memcpy(bars.data(), block.data, bars.size() * sizeof(SHisData));
    {
        std::unique_lock lock(market->GetLock());
        if (manager->WriteRecords(*security, bars.data(), static_cast<int>(bars.size()), HISWRITE_UPDATE) == 0)
            return;
        security->SetDataLoaded(kind, false);
    }
    ReloadWindowsOf(*security, kind);
}

void CDriverDataDispatch::ProcessBaseValues(const DriverDataBlock& block)
{
    CSecurities* security = m_securities.FindSecurity(BlockCode(block));
    if (!security || !block.data || block.count != static_cast<uint32_t>(kBaseFieldCount))
        return;
    {
        std::unique_lock lock(security->GetMarket()->GetLock());
        const auto* values = static_cast<const unsigned char*>(block.data);
        std::memcpy(security->Capital().data(), values, kCapitalFieldCount * 4);
        std::memcpy(security->Finance().data(), values + kCapitalFieldCount * 4, kFinanceFieldCount * 4);
        security->SetDataModified(DATAKIND_FINANCE, true);
        // The base values are saved with the code table, which saves only when it is marked.
        security->SetDataModified(DATAKIND_CODEINFO, true);
    }
    ReloadWindowsOf(*security, 0);
}

void CDriverDataDispatch::ProcessExRights(const DriverDataBlock& block)
{
    CSecurities* security = m_securities.FindSecurity(BlockCode(block));
    if (!security || (block.count && !block.data) || !FitsDelivery(block.count, sizeof(SExRightsData)))
        return;
    std::vector<SExRightsData> records(block.count);
    if (block.count)
        std::memcpy(records.data(), block.data, records.size() * sizeof(SExRightsData));
    std::stable_sort(records.begin(), records.end(),
                     [](const SExRightsData& a, const SExRightsData& b) { return a.time < b.time; });
    {
        std::unique_lock lock(security->GetMarket()->GetLock());
        // Marks the list modified and drops the adjusted caches and previous closes.
        ReplaceExRightsList(*security, std::move(records));
    }
    ReloadWindowsOf(*security, 0);
}

void CDriverDataDispatch::SaveF10Text(const DriverDataBlock& block) { SaveDriverText(block, EDriverFile::f10); }
void CDriverDataDispatch::SaveMineList(const DriverDataBlock& block) { SaveDriverText(block, EDriverFile::mineList); }
void CDriverDataDispatch::SaveMineData(const DriverDataBlock& block) { SaveDriverText(block, EDriverFile::mineData); }

void CDriverDataDispatch::SaveDriverText(const DriverDataBlock& block, EDriverFile target)
{
    if (!block.data || block.byteLength > kDriverDeliveryCapacity)
        return;
    const std::string fullCode = BlockCode(block);
    std::string marketCode, code;
    if (!SplitFullCode(fullCode, marketCode, code))
        return;
    CSecMarket* market = m_securities.FindMarket(marketCode);
    // The code names a file: only a known security's code in the admitted form does.
    if (!market || !IsSafeSecurityCode(code) || !market->FindSecurity(code))
        return;
    // The F10 text ends at its first zero byte, as a string of the driver
    // does. The info-mine files are binary (128-byte index records, and a
    // content file those records address by offset): cutting them at a zero
    // byte would lose every record after it, so they keep all their bytes.
    const char* bytes = static_cast<const char*>(block.data);
    const size_t length = target == EDriverFile::f10 ? strnlen(bytes, block.byteLength) : block.byteLength;
    const std::string data(bytes, length);
    switch (target) {
    case EDriverFile::f10: market->SaveF10Text(code, data); break;
    case EDriverFile::mineList: market->SaveInfoMineIndex(code, data); break;
    case EDriverFile::mineData: market->SaveInfoMineItems(code, data); break;
    }
}

void CDriverDataDispatch::ShowNotice(const void* data)
{
    if (!data || !m_pReceivers)
        return;
    DriverNoticeBlock notice;
    std::memcpy(&notice, data, sizeof notice);
    if (notice.kind != 0 || !notice.text || notice.textLength > kDriverDeliveryCapacity)
        return;
    const char* text = notice.text;
    const size_t length = notice.textLength;
    const size_t captionEnd = std::min(length, kNoticeCaptionBytes);
    const std::string caption(text, strnlen(text, captionEnd));
    std::string message;
    if (length > kNoticeCaptionBytes)
        message.assign(text + kNoticeCaptionBytes, strnlen(text + kNoticeCaptionBytes, length - kNoticeCaptionBytes));
    m_pReceivers->ShowNotice(GbkToUtf8(caption), GbkToUtf8(message));
}
