#include "securities/SecMarket.h"

#include "foundation/util/CodePattern.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/PrefetchLines.h"
#include "foundation/util/Pinyin.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/DataManagerBase.h"
#include "securities/DataThreadCalc.h"
#include "securities/HisDataAccess.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecuritiesHooks.h"
#include "securities/SecuritiesList.h"
#include "securities/Securities.h"
#include "securities/SecurityCode.h"
#include "securities/TickStore.h"

#include <atomic>
#include <mutex>

QV_IMPLEMENT_DYNCREATE(CSecMarket, CMarketObj)

namespace {

// Creation order of the stores; the destructor deletes them in the order
// day, 5-minute, 1-minute, realtime, code information, extended data.
constexpr uint16_t kManagerKinds[] = {6, 1, 2, 3, 4, 10};
constexpr uint16_t kDeleteOrder[] = {1, 2, 3, 4, 6, 10};

// Setting 14: the 5-day average volumes are computed on a new trading day.
constexpr int kCalc5DayAvgVolumeSetting = 14;
// The progress window of that pass: "初始化数据", "[%s] 正在初始化数据...".
constexpr unsigned kInitDataTitle = 62815;
constexpr unsigned kInitDataText = 62814;

// Splits at ';'. keepEmpty keeps empty pieces between separators; a trailing
// ';' never adds one.
std::vector<std::string> SplitMasks(const std::string& text, bool keepEmpty)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        std::string piece = text.substr(start, end - start);
        if (keepEmpty || !piece.empty())
            out.push_back(piece);
        start = end + 1;
    }
    return out;
}

int LeadingDigits(const std::string& mask)
{
    int n = 0;
    while (n < static_cast<int>(mask.size()) && mask[n] >= '0' && mask[n] <= '9')
        ++n;
    return n;
}

// The code without the market's own prefix, as the code map keys it.
std::string WithoutMarketPrefix(const std::string& code, const std::string& market)
{
    if (code.size() >= 2 && !market.empty() && code.compare(0, 2, market) == 0)
        return code.substr(2);
    return code;
}

} // namespace

namespace {

// Code-map revisions come from one counter, so no two markets share one.
std::atomic<uint64_t> g_codeMapRevisions{0};

} // namespace

CSecMarket::CSecMarket(CSecuritiesList* owner) : m_pOwner(owner), m_nCodeMapRevision(++g_codeMapRevisions) {}

CSecMarket::~CSecMarket()
{
    // The pass reads the stores and the securities.
    m_5DayPass.Stop();
    SaveCodeInfo();
    m_pRealStore = nullptr;
    m_pTickStore = nullptr;
    for (uint16_t kind : kDeleteOrder)
        for (auto& m : m_arrManagers)
            if (m && m->GetDataKind() == kind)
                m.reset();
    m_arrManagers.clear();
}

// ---- life -------------------------------------------------------------------

namespace {

template <typename Interface>
Interface* FindStore(const std::vector<std::unique_ptr<CBaseDataManager>>& managers, uint16_t kind)
{
    for (const auto& m : managers)
        if (m && m->GetDataKind() == kind)
            return dynamic_cast<Interface*>(m.get());
    return nullptr;
}

} // namespace

bool CSecMarket::Init()
{
    std::string root = m_pOwner ? m_pOwner->GetDataFolder() : std::string();
    if (!root.empty() && root.back() != '/')
        root += '/';
    std::string folder = root + m_strCode + "/";
    if (!IsValidFileName(m_strCode) || !CreateFolderOfPath(folder))
        return false;
    m_strDataFolder = folder;
    m_strF10Folder = CreateFolderOfPath(folder + "F10/") ? folder + "F10/" : std::string();
    m_strMineFolder = CreateFolderOfPath(folder + "Mine/") ? folder + "Mine/" : std::string();
    m_strHisTickFolder = CreateFolderOfPath(folder + "HisTick/") ? folder + "HisTick/" : std::string();

    IDataManagerFactory* factory = m_pOwner ? m_pOwner->GetDataManagerFactory() : nullptr;
    if (!factory)
        return true;
    for (uint16_t kind : kManagerKinds) {
        std::unique_ptr<CBaseDataManager> manager = factory->CreateDataManager(kind, *this);
        if (!manager)
            continue; // the factory has no store of this kind
        manager->Init(kind, this);
        if (!manager->Open())
            return false;
        m_arrManagers.push_back(std::move(manager));
        // Asked for with every quote and tick: found once, not by a cast each time.
        m_pRealStore = FindStore<IRealDataStore>(m_arrManagers, 4);
        m_pTickStore = dynamic_cast<ITickStore*>(m_pRealStore);
    }
    return true;
}

CBaseDataManager* CSecMarket::GetDataManager(uint16_t dataKind) const
{
    if (dataKind != 1 && dataKind != 2 && dataKind != 3 && dataKind != 10)
        return nullptr;
    for (const auto& m : m_arrManagers)
        if (m && m->GetDataKind() == dataKind)
            return m.get();
    return nullptr;
}


ICodeInfoStore* CSecMarket::GetCodeInfoStore() const
{
    return FindStore<ICodeInfoStore>(m_arrManagers, 6);
}

IRealDataStore* CSecMarket::GetRealDataStore() const
{
    return m_pRealStore;
}

IExtSeriesSource* CSecMarket::GetExtSeriesSource() const
{
    return FindStore<IExtSeriesSource>(m_arrManagers, 10);
}

void CSecMarket::SaveCodeInfo()
{
    if (ICodeInfoStore* store = GetCodeInfoStore())
        store->SaveAll();
}

// ---- tables -----------------------------------------------------------------

void CSecMarket::BuildBlockedList()
{
    m_arrBlockedMasks = SplitMasks(m_strBlockedCodes, false);
}

void CSecMarket::BuildKindTable()
{
    // Securities point at the kind records: the table is fixed once they exist.
    if (!m_mapCodes.empty())
        return;
    m_arrKindInfos.clear();
    m_arrMasks.clear();
    for (int i = 0; i < GetKindBlockCount(); ++i) {
        const CMarketBlockObj* b = GetKindBlock(i);
        if (!b)
            continue;
        SSecKindInfo info;
        info.blockId = b->m_dwId;
        info.lot = b->m_wLot;
        info.kind = b->m_wKind;
        info.decimals = b->m_wDecimals;
        info.name = b->m_strName;
        info.limitUp = b->m_fLimitUp;
        info.limitDown = b->m_fLimitDown;
        m_arrKindInfos.push_back(info);
        for (std::string& mask : SplitMasks(b->m_strMasks, true))
            m_arrMasks.push_back({std::move(mask), b->m_dwId});
    }
}

const SSecKindInfo* CSecMarket::FindKindInfo(uint32_t blockId) const
{
    for (const SSecKindInfo& info : m_arrKindInfos)
        if (info.blockId == blockId)
            return &info;
    return nullptr;
}

const SSecKindInfo* CSecMarket::MatchKindByCode(const std::string& code) const
{
    std::vector<const SCodeMask*> matches;
    for (const SCodeMask& m : m_arrMasks)
        if (MatchCodePattern(m.mask, code))
            matches.push_back(&m);

    if (matches.empty()) {
        for (const SSecKindInfo& info : m_arrKindInfos)
            if (info.kind == 0)
                return &info;
        return nullptr;
    }
    if (matches.size() == 1)
        return FindKindInfo(matches[0]->blockId);

    const SCodeMask* winner = matches[0];
    int best = LeadingDigits(winner->mask);
    for (size_t i = 1; i < matches.size(); ++i) {
        int d = LeadingDigits(matches[i]->mask);
        if (d > best) {
            best = d;
            winner = matches[i];
        }
    }
    if (best == 0) {
        // A catch-all mask listed first yields to the more specific one after it.
        const std::string& first = matches[0]->mask;
        winner = (first == "@@@@@@" || first == "******" || first == "######") ? matches[1] : matches[0];
    }
    return FindKindInfo(winner->blockId);
}

bool CSecMarket::IsBlockedCode(const std::string& code)
{
    if (m_mapBlockedCache.count(code))
        return true;
    for (const std::string& mask : m_arrBlockedMasks) {
        if (MatchCodePattern(mask, code)) {
            m_mapBlockedCache.emplace(code, m_strCode + code);
            return true;
        }
    }
    return false;
}

// ---- securities -------------------------------------------------------------

CSecurities* CSecMarket::FindSecurity(const std::string& code) const
{
    if (code.empty())
        return nullptr;
    auto it = m_mapCodes.find(code);
    return it == m_mapCodes.end() ? nullptr : it->second;
}

const SSecKindInfo* CSecMarket::AdmittedKindOf(const std::string& codeIn)
{
    const std::string code = WithoutMarketPrefix(codeIn, m_strCode);
    if (!IsSafeSecurityCode(code) || IsBlockedCode(code))
        return nullptr;
    return MatchKindByCode(code);
}

CSecurities* CSecMarket::CreateSecurity(const std::string& codeIn, const std::string& name)
{
    const SSecKindInfo* kind = AdmittedKindOf(codeIn);
    if (!kind || !m_pOwner)
        return nullptr;
    const std::string code = WithoutMarketPrefix(codeIn, m_strCode);

    std::unique_lock lock(m_lock);
    CSecurities* stored = m_pOwner->StoreNewSecurity(this, code, name);
    stored->SetKindInfo(kind);
    m_mapCodes[code] = stored;
    m_nCodeMapRevision = ++g_codeMapRevisions;
    return stored;
}

CSecurities* CSecMarket::AddSecurity(const std::string& code, const std::string& name, const std::string* pinyin)
{
    CSecurities* sec = CreateSecurity(code, name);
    if (!sec)
        return nullptr;
    sec->SetPinyin(pinyin ? *pinyin : GetPinyinInitials(name));
    sec->SetDataModified(6, true);
    if (ISecurityBlockHooks* blocks = m_pOwner ? m_pOwner->GetBlockHooks() : nullptr)
        if (sec->GetKindInfo())
            blocks->AddToNamedBlock(sec->GetKindInfo()->name, *sec);
    return sec;
}

bool CSecMarket::RemoveSecurity(CSecurities* security)
{
    if (!security)
        return false;
    auto it = m_mapCodes.begin();
    while (it != m_mapCodes.end() && it->second != security)
        ++it;
    if (it == m_mapCodes.end())
        return false;
    if (ISecurityBlockHooks* blocks = m_pOwner ? m_pOwner->GetBlockHooks() : nullptr) {
        if (security->GetKindInfo())
            blocks->RemoveFromNamedBlock(security->GetKindInfo()->name, *security);
        blocks->RemoveSecurityFromSystemBlocks(*security);
    }
    {
        std::unique_lock lock(m_lock);
        m_mapCodes.erase(it);
        m_nCodeMapRevision = ++g_codeMapRevisions;
        // The last-update list must not keep a pointer to a security that may be destroyed.
        std::erase(m_arrLastUpdate, security);
    }
    if (!m_mapCodes.empty())
        m_mapCodes.begin()->second->SetDataModified(6, true);
    return true;
}

CSecurities* CSecMarket::GetIndexSecurity() const
{
    return FindSecurity(m_strIndexCode);
}

// ---- the day ----------------------------------------------------------------

namespace {

// How many securities ahead a new day's reset asks for a security's own
// lines, and for its record (read through a pointer those lines hold).
constexpr size_t kResetAhead = 8;
constexpr size_t kRecordAhead = 4;

// The security's lines a new day's reset reads and writes, by address
// alone (no load of them is waited for here): its flags, its record's place
// and snapshot, and its tick list. Its names, finance, capital and bar
// caches it does not read.
void PrefetchResetLines(CSecurities& security)
{
    PrefetchLines(&security, reinterpret_cast<const unsigned char*>(&security) + 1);
    const SRealData* snapshot = &security.GetPrevSnapshot();
    PrefetchLines(reinterpret_cast<const unsigned char*>(snapshot) - sizeof(SRealData*), snapshot + 1);
    PrefetchLines(&security.TickPointers(), &security.TickPointers() + 1);
}

// The values of the security's record a reset carries into the new day,
// through the record's place (asked for some securities before).
void PrefetchCarriedValues(const CSecurities& security)
{
    if (const SRealData* r = security.GetRealData())
        for (int slot : {REAL_PREVCLOSE, REAL_5DAYAVGVOL, REAL_5DAYAVGTIME})
            __builtin_prefetch(r->bytes + 4 * slot, 0);
}

} // namespace

const std::vector<CSecurities*>& CSecMarket::GetSecuritiesInCodeOrder()
{
    if (m_nInCodeOrderRevision != m_nCodeMapRevision) {
        m_arrInCodeOrder.clear();
        m_arrInCodeOrder.reserve(m_mapCodes.size());
        for (const auto& [code, security] : m_mapCodes)
            m_arrInCodeOrder.push_back(security);
        m_nInCodeOrderRevision = m_nCodeMapRevision;
    }
    return m_arrInCodeOrder;
}

int CSecMarket::ResetRealData(bool clearAll)
{
    const int result = StartNewRealDay(clearAll);
    EndQuoteBatch();
    return result;
}

void CSecMarket::EndQuoteBatch()
{
    if (m_pRealStore)
        m_pRealStore->QuoteBatchDone();
}

int CSecMarket::StartNewRealDay(bool clearAll)
{
    std::unique_lock lock(m_lock);
    m_tTradingDate = 0;
    m_bTradingStarted = 0;
    struct SKept {
        CSecurities* security;
        uint32_t prevClose, avgVolume, avgTime;
    };
    IRealDataStore* store = GetRealDataStore();
    // A store that detaches every record at the new day gives the carried
    // securities fresh entries and the others none: clearing the day's
    // records and their tick counts first would write thousands of lines of
    // a file that is dropped the moment after.
    const bool detached = store && store->DetachesRecordsAtNewDay();
    std::vector<SKept> kept;
    std::vector<CSecurities*> carried;
    const std::vector<CSecurities*>& listed = GetSecuritiesInCodeOrder();
    for (size_t i = 0; i < listed.size(); ++i) {
        // Each reset ends with a locked store into the security's flags,
        // which waits for every line before it: the securities ahead are
        // asked for meanwhile, else each one's cold lines are paid in turn.
        if (i + kResetAhead < listed.size())
            PrefetchResetLines(*listed[i + kResetAhead]);
        if (i + kRecordAhead < listed.size())
            PrefetchCarriedValues(*listed[i + kRecordAhead]);
        CSecurities* sec = listed[i];
        if (!sec->HasRealData())
            continue;
        const SRealData* r = sec->GetRealData();
        const SKept k{sec, r->GetBits(REAL_PREVCLOSE), r->GetBits(REAL_5DAYAVGVOL), r->GetBits(REAL_5DAYAVGTIME)};
        if (detached)
            sec->ForgetDayState();
        else
            sec->ResetRealData(clearAll);
        // Only values that are there are carried into the new day.
        if (clearAll || (k.prevClose == 0 && k.avgVolume == 0 && k.avgTime == 0))
            continue;
        kept.push_back(k);
        carried.push_back(sec);
    }
    const int result = store ? store->ResetDay(carried) : 1;
    // The store's new day may bind new records: the kept slots go into those.
    for (const SKept& k : kept) {
        if (!k.security->HasRealData())
            continue;
        SRealData* r = k.security->GetRealData();
        r->SetBits(REAL_PREVCLOSE, k.prevClose);
        r->SetBits(REAL_5DAYAVGVOL, k.avgVolume);
        r->SetBits(REAL_5DAYAVGTIME, k.avgTime);
    }
    return result;
}

std::vector<std::string> CSecMarket::CodesInOrder() const
{
    std::shared_lock lock(m_lock);
    std::vector<std::string> codes;
    codes.reserve(m_mapCodes.size());
    for (const auto& entry : m_mapCodes)
        codes.push_back(entry.first);
    return codes;
}

int CSecMarket::Update5DayAvgVolumes(uint32_t date, const std::function<bool(int position)>& progress)
{
    if (m_strCode != "SH" && m_strCode != "SZ")
        return 0;
    const int64_t day = ChinaDayNumber(date ? date : m_tTradingDate);
    // 08:00 China time of the day: the stamp of that day's bar.
    m_t5DayBase = uint32_t(day * 86400 - kChinaUtcOffsetSeconds + 8 * 3600);
    return Update5DayAvgVolumesAt(m_t5DayBase, progress);
}

int CSecMarket::Update5DayAvgVolumesAt(uint32_t base, const std::function<bool(int position)>& progress)
{
    int position = 0;
    std::vector<SHisData> bars;
    for (const std::string& code : CodesInOrder()) {
        ++position;
        {
            // Readers of the history files hold the lock shared; a security
            // deleted meanwhile is simply gone from the map. A security
            // without a record of the day gets its average when it takes one
            // (TakeRealRecord); its bars are not read now.
            std::shared_lock lock(m_lock);
            auto it = m_mapCodes.find(code);
            if (it == m_mapCodes.end())
                continue;
            if (!it->second->HasRealData()) {
                lock.unlock();
                if (progress && !progress(position))
                    break;
                continue;
            }
            ReadHisBars(*it->second, 6, bars);
        }
        {
            std::unique_lock lock(m_lock);
            auto it = m_mapCodes.find(code);
            if (it != m_mapCodes.end())
                Update5DayAvgVolume(*it->second, base, bars);
        }
        if (progress && !progress(position))
            break;
    }
    return position;
}

bool CSecMarket::TakeRealRecord(CSecurities& security)
{
    if (security.GetRealData())
        return true;
    {
        std::unique_lock lock(m_lock);
        if (!security.TakeRealData())
            return false;
    }
    // The day's averages were computed before this security had a record.
    const bool averaged = m_t5DayBase != 0 && ChinaDayNumber(m_t5DayBase) == ChinaDayNumber(m_tTradingDate) &&
                          (m_strCode == "SH" || m_strCode == "SZ") && GetMirrorSetting(kCalc5DayAvgVolumeSetting) != 0;
    if (!averaged || security.GetRealData()->GetBits(REAL_5DAYAVGTIME) == m_t5DayBase)
        return true;
    std::vector<SHisData> bars;
    ReadHisBars(security, 6, bars);
    std::unique_lock lock(m_lock);
    Update5DayAvgVolume(security, m_t5DayBase, bars);
    return true;
}

bool CSecMarket::Start5DayAvgVolumePass(uint32_t date)
{
    if (m_strCode != "SH" && m_strCode != "SZ")
        return false;
    m_5DayPass.Stop();
    const int64_t day = ChinaDayNumber(date ? date : m_tTradingDate);
    m_t5DayBase = uint32_t(day * 86400 - kChinaUtcOffsetSeconds + 8 * 3600);
    const uint32_t base = m_t5DayBase;
    m_5DayPass.Start(GetSecurityCount(), LoadResString(kInitDataTitle),
                     Format(LoadResString(kInitDataText).c_str(), GetName().c_str()), [this, base](SPassProgress& pass) {
                         return Update5DayAvgVolumesAt(base, [&pass](int position) {
                             pass.position = position;
                             return !pass.cancelled;
                         });
                     });
    return true;
}

void CSecMarket::AdvanceTradingDate(uint32_t quoteTime)
{
    if (ChinaDayNumber(quoteTime) == ChinaDayNumber(m_tTradingDate)) {
        m_tTradingDate = quoteTime;
        if (m_pRealStore)
            m_pRealStore->NoteDayTime(quoteTime);
        return;
    }
    // A pass of the day before must not write into the new day's records.
    m_5DayPass.Stop();
    // The store's old day goes once the batch is done (EndQuoteBatch).
    if (m_tTradingDate != 0)
        StartNewRealDay(true);
    m_tTradingDate = quoteTime;
    BuildSessionTimes();
    if (m_pRealStore)
        m_pRealStore->NoteDayTime(quoteTime);
    if (ChinaDayNumber(m_t5DayBase) < ChinaDayNumber(quoteTime) && GetMirrorSetting(kCalc5DayAvgVolumeSetting) != 0)
        Start5DayAvgVolumePass(0);
}

// ---- clean-up ---------------------------------------------------------------

int CSecMarket::WalkForCleanUp(const std::function<int(CSecurities&)>& step)
{
    const std::vector<std::string> codes = CodesInOrder();
    CDataStepper stepper(static_cast<int>(codes.size()));
    int total = 0;
    for (const std::string& code : codes) {
        if (!stepper.Next())
            break;
        // The waiting messages may have brought or taken securities.
        std::unique_lock lock(m_lock);
        auto it = m_mapCodes.find(code);
        if (it != m_mapCodes.end())
            total += step(*it->second);
    }
    return total;
}

int CSecMarket::TrimAllHisData(uint32_t flags, uint32_t from, uint32_t to)
{
    return WalkForCleanUp([&](CSecurities& security) { return TrimHisDataByFlags(security, flags, from, to) ? 1 : 0; });
}

int CSecMarket::ClearDataOfKind(uint16_t dataKind, uint32_t errorFlags, float priceLimit, uint32_t rangeStart,
                                uint32_t rangeEnd)
{
    CBaseDataManager* manager = GetDataManager(dataKind);
    if (!manager)
        return 0;
    return WalkForCleanUp([&](CSecurities& security) {
        return manager->CleanErrorBars(errorFlags, priceLimit, rangeStart, rangeEnd, security);
    });
}

bool CSecMarket::SaveDriverFile(const std::string& folder, const std::string& code, const char* ext,
                                const std::string& bytes)
{
    // The code comes from the network: only the admitted form may name a file.
    if (folder.empty() || !IsSafeSecurityCode(code))
        return false;
    if (!WriteFileAtomically(folder + code + ext, bytes))
        return false;
    if (CSecurities* security = FindSecurity(code))
        if (IWorkspaceHooks* ws = m_pOwner ? m_pOwner->GetWorkspaceHooks() : nullptr)
            ws->ReloadAllWindows(security, 0);
    return true;
}

bool CSecMarket::SaveF10Text(const std::string& code, const std::string& bytes)
{
    return SaveDriverFile(m_strF10Folder, code, ".TXT", bytes);
}

bool CSecMarket::SaveInfoMineItems(const std::string& code, const std::string& bytes)
{
    return SaveDriverFile(m_strMineFolder, code, ".dat", bytes);
}

bool CSecMarket::SaveInfoMineIndex(const std::string& code, const std::string& bytes)
{
    return SaveDriverFile(m_strMineFolder, code, ".lst", bytes);
}
