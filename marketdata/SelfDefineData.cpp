/*
 * Keeps user-defined data items, their value files and the catalogue that lists them. The group
 * reads the catalogue and hands each item its folder and the securities list, so that list must be
 * set before items are loaded or added. Items read their values on demand through LoadData.
 * Numbers and texts are held for all securities at once, while a per-security series holds the
 * records of one security, named by m_pCurrent. Calculate runs the linked formula, and its results
 * replace or extend the stored values.
 */
#include "marketdata/SelfDefineData.h"

#include "foundation/util/DataCycle.h"
#include "foundation/util/PathUtil.h"
#include "marketdata/BarList.h"
#include "marketdata/LittleEndianBytes.h"
#include "marketdata/ExtSeriesValues.h"
#include "marketdata/SelfDataAlign.h"
#include "platform/core/Archive.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cstring>
#include <filesystem>
#include <memory>

QV_IMPLEMENT_DYNCREATE(CSelfDefineData, CExtDefineData)
QV_IMPLEMENT_DYNCREATE(CSelfDefDataGroup, CQVObjGroup)

namespace {

const char* ExtensionOf(int32_t type)
{
    switch (type) {
    case SELFDATA_NUMBER: return "ddz";
    case SELFDATA_STRING: return "ddf";
    case SELFDATA_SECURITY_SERIES: return "dxg";
    case SELFDATA_SERIES: return "dwg";
    default: return nullptr;
    }
}

// A full code that may name a file: market letters and code, ASCII letters
// and digits only.
bool IsSafeFullCode(const std::string& code)
{
    if (code.empty() || code.size() > 12)
        return false;
    return std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The archive's text form: a length byte, or 0xFF and a u16, or 0xFF 0xFFFF
// and a u32, then the GBK bytes.
void AppendText(std::string& out, const std::string& utf8)
{
    const std::string gbk = Utf8ToGbk(utf8);
    const size_t n = gbk.size();
    // 0xFF is the marker, so 254 is the longest text with a one-byte length. A text of 300 bytes
    // starts with FF 2C 01 and one of 255 with FF FF 00; 65535 already needs the u32, because
    // 0xFFFF marks that form.
    if (n < 0xFF) {
        out.push_back(char(n));
    } else if (n < 0xFFFF) {
        out.push_back(char(0xFF));
        AppendU16(out, uint16_t(n));
    } else {
        out.push_back(char(0xFF));
        AppendU16(out, 0xFFFF);
        AppendU32(out, uint32_t(n));
    }
    out += gbk;
}

// Reads what AppendText wrote and moves at past it. On false, at may already stand beyond the
// length bytes, so the caller has to stop reading there.
bool ReadText(std::string_view b, size_t& at, std::string& utf8)
{
    if (at >= b.size())
        return false;
    uint64_t n = uint8_t(b[at++]);
    if (n == 0xFF) {
        if (at + 2 > b.size())
            return false;
        n = U16At(b, at);
        at += 2;
        if (n == 0xFFFF) {
            if (at + 4 > b.size())
                return false;
            n = U32At(b, at);
            at += 4;
        }
    }
    if (n > b.size() - at)
        return false;
    utf8 = GbkToUtf8(b.substr(at, size_t(n)));
    at += size_t(n);
    return true;
}

float F32At(std::string_view b, size_t at) { return std::bit_cast<float>(U32At(b, at)); }

} // namespace

bool IsValidSelfDataName(const std::string& name)
{
    return name != "." && name != ".." && IsValidFileName(name) != 0;
}

// FLT_MIN is a tiny positive number, not the most negative float. GetSeries tests for it with ==,
// so an entry must hold exactly this value to count as empty.
float SelfNoNumber() { return FLT_MIN; }

CSelfDefineData::CSelfDefineData()
{
    m_wOwnerKind = 2;
    m_arrRecords.m_wTimeCycle = CYCLE_DAY;
}

void CSelfDefineData::SetType(int32_t type)
{
    m_nValueKind = type;
    m_dwStatistic = type == SELFDATA_SERIES ? 1 : 0;
}

// Type and source are stored first because they decide what follows: a formula or statistic item
// that is not text is stored through the base class, any other item by its name alone. The
// description closes both forms, so reading and writing must take the same branch to stay in step.
void CSelfDefineData::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << uint32_t(m_nValueKind) << m_wSource;
        if ((m_wSource == SELFSOURCE_FORMULA || m_wSource == SELFSOURCE_STATISTIC) && m_nValueKind != SELFDATA_STRING)
            CExtDefineData::Serialize(ar);
        else
            ar << m_strName;
        ar << m_strDescription;
        return;
    }
    uint32_t type = 0;
    ar >> type >> m_wSource;
    const int32_t t = int32_t(type);
    if ((m_wSource == SELFSOURCE_FORMULA || m_wSource == SELFSOURCE_STATISTIC) && t != SELFDATA_STRING && t >= 0
        && t <= 3)
        CExtDefineData::Serialize(ar);
    else
        ar >> m_strName;
    ar >> m_strDescription;
    m_nValueKind = t;
}

// Without a securities list each lookup gives null, and LoadData then skips every number or text
// entry it reads.
CSecurities* CSelfDefineData::FindCode(const std::string& code) const
{
    return m_pSecurities ? m_pSecurities->FindSecurity(code) : nullptr;
}

// A number item named abc gives the folder plus abc.ddz. A per-security series without a security
// gives the item's own folder instead of a file, which is what DeleteDataFiles needs to remove the
// whole item.
std::string CSelfDefineData::GetFilePath(const CSecurities* security) const
{
    const char* ext = ExtensionOf(m_nValueKind);
    if (!ext || !IsValidSelfDataName(m_strName))
        return {};
    if (m_nValueKind != SELFDATA_SECURITY_SERIES)
        return m_strFolder + m_strName + "." + ext;
    if (!security)
        return m_strFolder + m_strName;
    const std::string code = security->GetFullCode();
    if (!IsSafeFullCode(code))
        return {};
    return m_strFolder + m_strName + "/" + code + "." + ext;
}

// For a per-security series, a null security means the whole item folder; otherwise a single file
// goes. A file that does not exist gives false. Values already in memory are left as they are.
bool CSelfDefineData::DeleteDataFiles(const CSecurities* security)
{
    const std::string path = GetFilePath(security);
    if (path.empty() || m_strFolder.empty())
        return false;
    std::error_code ec;
    if (m_nValueKind == SELFDATA_SECURITY_SERIES && !security) {
        // Only the item's own folder inside selfdata, never selfdata itself
        // or anything a name could reach beside it.
        const std::filesystem::path folder = std::filesystem::weakly_canonical(m_strFolder, ec);
        const std::filesystem::path target = std::filesystem::weakly_canonical(path, ec);
        if (ec || !IsPathInside(folder.string(), target.string()) || target == folder
            || target.parent_path() != folder)
            return false;
        // A link is removed by itself; remove_all works on the resolved target and would delete
        // the folder behind it.
        if (std::filesystem::is_symlink(path, ec))
            return std::filesystem::remove(path, ec);
        std::filesystem::remove_all(target, ec);
        return !ec;
    }
    return std::filesystem::remove(path, ec) && !ec;
}

// Reads the item's file unless its values are already in memory and force is false. A per-security
// series counts as present only when m_pCurrent is the security asked for, so switching securities
// reads again.
bool CSelfDefineData::LoadData(CSecurities* security, bool force)
{
    if (m_nValueKind == SELFDATA_SECURITY_SERIES && !security)
        return false;
    const std::string path = GetFilePath(security);
    if (path.empty())
        return false;
    m_pLastAsked = security;
    const bool sameTarget = m_nValueKind != SELFDATA_SECURITY_SERIES || security == m_pCurrent;
    if (!force && m_bLoaded && sameTarget)
        return true;
    m_arrRecords.SetSize(0);
    m_bLoaded = false;
    std::string bytes;
    // The header takes 16 bytes, with the form at 0, the file kind at 4 and the count at 12. A
    // shorter file or another kind is refused.
    if (!ReadWholeFile(path, bytes) || bytes.size() < 16 || U16At(bytes, 4) != kSelfDataFileKind)
        return false;
    const uint16_t form = U16At(bytes, 0);
    const uint32_t n = U32At(bytes, 12);
    size_t at = 16;
    bool ok = true;
    // The form in the file, not the item's type, decides the layout: 0 is code and float, 1 is
    // code and text, anything else is read as 8-byte records.
    if (form == 0 || form == 1) {
        m_arrNumbers.clear();
        m_arrStrings.clear();
        // Every entry takes at least its code's length byte and one more.
        if (n > (bytes.size() - at) / 2)
            return false;
        for (uint32_t i = 0; i < n && ok; ++i) {
            std::string code, text;
            if (!ReadText(bytes, at, code)) {
                ok = false;
                break;
            }
            if (form == 0) {
                if (at + 4 > bytes.size()) {
                    ok = false;
                    break;
                }
                const float v = F32At(bytes, at);
                at += 4;
                // The value's bytes are consumed before the code is looked up, so an entry for an
                // unknown security is skipped without shifting the next one.
                if (CSecurities* s = FindCode(code))
                    m_arrNumbers.push_back({s, v});
            } else {
                if (!ReadText(bytes, at, text)) {
                    ok = false;
                    break;
                }
                if (CSecurities* s = FindCode(code); s && !text.empty())
                    m_arrStrings.push_back({s, std::move(text)});
            }
        }
        // When the file breaks off midway, the entries read so far are kept, but m_bLoaded becomes
        // false, so the next call reads the file again.
        SortEntries();
    } else {
        // The product is taken in 64 bits: a count of 0x20000000 times 8 would wrap to 0 in 32
        // bits and pass. With 16 bytes left, a count of 2 fits and 3 is refused.
        if (uint64_t(n) * 8 > bytes.size() - at)
            return false;
        m_arrRecords.SetSize(int(n));
        if (n)
            std::memcpy(m_arrRecords.GetData(), bytes.data() + at, size_t(n) * 8);
    }
    m_pCurrent = security;
    m_bLoaded = ok;
    return ok;
}

// Writes what memory holds in place of the whole file. It checks neither m_bLoaded nor m_pCurrent,
// so for a per-security series the caller must first have this security's records in m_arrRecords.
bool CSelfDefineData::SaveData(CSecurities* security)
{
    if (m_nValueKind == SELFDATA_SECURITY_SERIES && !security)
        return false;
    const std::string path = GetFilePath(security);
    if (path.empty())
        return false;
    if (m_nValueKind == SELFDATA_SECURITY_SERIES) {
        std::error_code ec;
        std::filesystem::create_directories(GetPathDirectory(path), ec);
        if (ec)
            return false;
    }
    std::string out;
    const uint16_t form = m_nValueKind == SELFDATA_NUMBER ? 0 : m_nValueKind == SELFDATA_STRING ? 1 : 2;
    AppendU16(out, form);
    AppendU16(out, 1);
    AppendU16(out, kSelfDataFileKind);
    AppendU16(out, 1);
    AppendU32(out, 0);
    if (form == 0) {
        AppendU32(out, uint32_t(m_arrNumbers.size()));
        for (const SelfNumberEntry& e : m_arrNumbers) {
            AppendText(out, e.security ? e.security->GetFullCode() : std::string());
            AppendU32(out, std::bit_cast<uint32_t>(e.value));
        }
    } else if (form == 1) {
        AppendU32(out, uint32_t(m_arrStrings.size()));
        for (const SelfStringEntry& e : m_arrStrings) {
            AppendText(out, e.security ? e.security->GetFullCode() : std::string());
            AppendText(out, e.text);
        }
    } else {
        const int n = m_arrRecords.GetCount();
        AppendU32(out, uint32_t(n));
        if (n)
            out.append(reinterpret_cast<const char*>(m_arrRecords.GetData()), size_t(n) * 8);
    }
    return WriteFileAtomically(path, out);
}

SelfSeriesRecord CSelfDefineData::RecordAt(int i) const
{
    SelfSeriesRecord r;
    if (const unsigned char* p = m_arrRecords.GetAt(i))
        std::memcpy(&r, p, sizeof r);
    return r;
}

// Time and both flags matter for dated series alone. A number or text entry is found by security
// pointer in a linear scan, so the list need not be sorted.
int CSelfDefineData::FindIndex(const CSecurities* security, uint32_t time, bool exactOnly, bool before) const
{
    if (m_nValueKind == SELFDATA_NUMBER || m_nValueKind == SELFDATA_STRING) {
        if (!security)
            return -1;
        if (m_nValueKind == SELFDATA_NUMBER) {
            for (size_t i = 0; i < m_arrNumbers.size(); ++i)
                if (m_arrNumbers[i].security == security)
                    return int(i);
        } else {
            for (size_t i = 0; i < m_arrStrings.size(); ++i)
                if (m_arrStrings[i].security == security)
                    return int(i);
        }
        return -1;
    }
    return m_arrRecords.Search(time, exactOnly, before ? 1 : 0);
}

void CSelfDefineData::SortEntries()
{
    auto byCode = [](const auto& a, const auto& b) {
        const std::string ca = a.security ? a.security->GetFullCode() : std::string();
        const std::string cb = b.security ? b.security->GetFullCode() : std::string();
        return ca < cb;
    };
    std::stable_sort(m_arrNumbers.begin(), m_arrNumbers.end(), byCode);
    std::stable_sort(m_arrStrings.begin(), m_arrStrings.end(), byCode);
}

// Keeps one entry per security: an existing one is changed in place, or -1 is returned when
// overwrite is false. With sort false a new entry stays at the end, so a caller can add many and
// call SortEntries once.
int CSelfDefineData::SetNumber(CSecurities* security, float value, bool overwrite, bool sort)
{
    if (!security)
        return -1;
    for (size_t i = 0; i < m_arrNumbers.size(); ++i)
        if (m_arrNumbers[i].security == security) {
            if (!overwrite)
                return -1;
            m_arrNumbers[i].value = value;
            return int(i);
        }
    m_arrNumbers.push_back({security, value});
    if (!sort)
        return int(m_arrNumbers.size()) - 1;
    SortEntries();
    for (size_t i = 0; i < m_arrNumbers.size(); ++i)
        if (m_arrNumbers[i].security == security)
            return int(i);
    return -1;
}

int CSelfDefineData::SetString(CSecurities* security, const std::string& text, bool overwrite, bool sort)
{
    if (!security || text.empty())
        return -1;
    for (size_t i = 0; i < m_arrStrings.size(); ++i)
        if (m_arrStrings[i].security == security) {
            if (!overwrite)
                return -1;
            m_arrStrings[i].text = text;
            return int(i);
        }
    m_arrStrings.push_back({security, text});
    if (!sort)
        return int(m_arrStrings.size()) - 1;
    SortEntries();
    for (size_t i = 0; i < m_arrStrings.size(); ++i)
        if (m_arrStrings[i].security == security)
            return int(i);
    return -1;
}

// Keeps one record per time: a negative search result appends, an equal time is overwritten or
// refused with -1, and otherwise the record goes in at the found position. With records at 10 and
// 20, writing 20 again with overwrite changes its value and the count stays 2.
int CSelfDefineData::SetRecord(uint32_t time, float value, bool overwrite)
{
    const SelfSeriesRecord rec{time, value};
    const int i = m_arrRecords.Search(time, false, 0);
    if (i < 0) {
        m_arrRecords.InsertAt(m_arrRecords.GetCount(), &rec, 1);
        return m_arrRecords.GetCount() - 1;
    }
    if (RecordAt(i).time == time) {
        if (!overwrite)
            return -1;
        std::memcpy(m_arrRecords.GetAt(i) + 4, &value, 4);
        return i;
    }
    return m_arrRecords.InsertAt(i, &rec, 1);
}

int CSelfDefineData::GetSeries(CSecurities* security, float* out, const SDataList& bars, int tail)
{
    if (!out || m_nValueKind == SELFDATA_STRING)
        return -1;
    // The result is not tested here: the series branch looks at m_bLoaded, and the number branch
    // just searches its entries, so numbers in memory still serve when there is no file yet.
    LoadData(security, false);
    if (m_nValueKind == SELFDATA_SECURITY_SERIES || m_nValueKind == SELFDATA_SERIES) {
        if (!m_bLoaded || m_arrRecords.GetCount() == 0)
            return -1;
        if (m_nValueKind == SELFDATA_SECURITY_SERIES && m_pCurrent != security)
            return -1;
        return AlignSelfDataToBars(out, reinterpret_cast<const SExtValue*>(m_arrRecords.GetData()),
                                   m_arrRecords.GetCount(), bars, tail);
    }
    if (!security)
        return -1;
    const int i = FindIndex(security, 0, true, false);
    if (i < 0 || m_arrNumbers[size_t(i)].value == SelfNoNumber())
        return -1;
    std::fill(out, out + bars.GetCount(), m_arrNumbers[size_t(i)].value);
    return bars.GetCount() > 0 ? 0 : -1;
}

std::string CSelfDefineData::GetStringValue(CSecurities* security)
{
    if (m_nValueKind != SELFDATA_STRING || !security)
        return {};
    LoadData(security, false);
    const int i = FindIndex(security, 0, true, false);
    return i >= 0 ? m_arrStrings[size_t(i)].text : std::string();
}

// Serialize chooses its form by the source, so this must run after a formula is linked or removed
// and before the catalogue is saved.
void CSelfDefineData::UpdateSourceFromFormula()
{
    if (m_nValueKind != SELFDATA_STRING && HasFormula()) {
        m_wSource = m_nValueKind == SELFDATA_SERIES ? SELFSOURCE_STATISTIC : SELFSOURCE_FORMULA;
        m_dwStatistic = m_nValueKind == SELFDATA_SERIES ? 1 : 0;
    } else {
        m_wSource = SELFSOURCE_OTHER;
        if (m_nValueKind != SELFDATA_STRING)
            m_dwStatistic = m_nValueKind == SELFDATA_SERIES ? 1 : 0;
    }
}

// Runs the formula and puts its results into the item. With a count of 0 nothing is saved, and the
// cleared m_bLoaded sends the next read back to the file. With save false a per-security series
// ends up holding just the last security stored.
int CSelfDefineData::Calculate(uint32_t date, bool save, SExtDataEnv& env)
{
    if (!HasFormula() || !env.calculator || m_nValueKind == SELFDATA_STRING)
        return 0;
    uint32_t start = date;
    if (m_nValueKind == SELFDATA_NUMBER) {
        // A number item always takes the latest values; a weekend date
        // counts as the Friday before.
        int64_t now = env.now ? env.now() : CurrentTimeSeconds();
        const int weekday = ToChinaTime(now).dayOfWeek;
        // 172800 seconds are two days, so Sunday 10:00 becomes Friday 10:00; Saturday goes back
        // one day, 86400 seconds.
        if (weekday == 0)
            now -= 172800;
        else if (weekday == 6)
            now -= 86400;
        start = uint32_t(now);
    }
    // The results stay with the item for StoreCalcResults.
    const int count = Update(start, false, env);
    m_arrRecords.SetSize(0);
    m_bLoaded = false;
    if (count == 0) {
        m_arrResults.clear();
        m_arrRunSecurities.clear();
        return 0;
    }
    if (m_dwStatistic) {
        const std::vector<SExtValue>* result = m_pStatSeries.get();
        // With m_dwUpdateStart at 0 the computed series replaces the old one. Otherwise the stored
        // file is loaded back and the newest point alone is merged in, which keeps the earlier
        // history.
        if (m_dwUpdateStart == 0) {
            if (result && !result->empty()) {
                m_arrRecords.SetSize(int(result->size()));
                std::memcpy(m_arrRecords.GetData(), result->data(), result->size() * 8);
            }
        } else if (result && !result->empty()) {
            m_bLoaded = false;
            LoadData(nullptr, true);
            SetRecord(result->back().time, result->back().value, true);
        }
        if (save)
            SaveData(nullptr);
        // Marked as loaded even without saving, so GetSeries uses these records instead of reading
        // the file over them.
        m_bLoaded = true;
        m_arrRunSecurities.clear();
        return count;
    }
    StoreCalcResults(save, env);
    m_arrRunSecurities.clear();
    m_bLoaded = true;
    return count;
}

// Result i belongs to security i, so the loops stop at the shorter of the two lists. Ranking has
// to come before storing. A cancel returns false, but files saved up to then stay written.
bool CSelfDefineData::StoreCalcResults(bool save, SExtDataEnv& env)
{
    IExtProgress* progress = env.progress;
    bool cancelled = false;
    if (progress)
        progress->SetTitle("更新自定义数据-" + m_strName);
    if (m_dwRank && !RankExtResults(m_arrResults, m_dwEarliest, m_dwLatest, m_dwRankForm, [&](int day, int days) {
            if (!progress)
                return true;
            if (day == 0) {
                progress->SetText("正在进行自定义数据排名...");
                progress->SetRange(days);
            }
            progress->SetPos(day);
            return !progress->Cancelled();
        }))
        cancelled = true;
    if (progress)
        progress->SetRange(int(m_arrRunSecurities.size()));
    if (!cancelled && m_nValueKind == SELFDATA_SECURITY_SERIES) {
        for (size_t i = 0; i < m_arrRunSecurities.size() && i < m_arrResults.size(); ++i) {
            CSecurities* s = m_arrRunSecurities[i];
            if (progress) {
                progress->SetText(s ? s->GetName() : std::string());
                progress->SetPos(int(i) + 1);
                if (progress->Cancelled()) {
                    cancelled = true;
                    break;
                }
            }
            const std::vector<SExtValue>& r = m_arrResults[i];
            // A security without results is passed over, so its existing file stays as it was.
            if (!s || r.empty())
                continue;
            // An update has to load this security first; otherwise SetRecord would add the point
            // to the records left over from the security before.
            if (m_dwUpdateStart != 0) {
                LoadData(s, true);
                SetRecord(r.back().time, r.back().value, true);
            } else {
                m_arrRecords.SetSize(int(r.size()));
                std::memcpy(m_arrRecords.GetData(), r.data(), r.size() * 8);
            }
            // LoadData does not set m_pCurrent when there is no file, so it is set here to match
            // the records now in memory.
            m_pCurrent = s;
            if (save)
                SaveData(s);
        }
    } else if (!cancelled && m_nValueKind == SELFDATA_NUMBER) {
        // The run replaces the whole list, and a security whose result is not exactly one value
        // gets no entry.
        m_arrNumbers.clear();
        for (size_t i = 0; i < m_arrRunSecurities.size() && i < m_arrResults.size(); ++i) {
            if (progress && m_arrRunSecurities[i])
                progress->SetText(m_arrRunSecurities[i]->GetName());
            if (m_arrResults[i].size() == 1)
                m_arrNumbers.push_back({m_arrRunSecurities[i], m_arrResults[i][0].value});
        }
        SortEntries();
        if (save)
            SaveData(nullptr);
    }
    m_arrResults.clear();
    return !cancelled;
}

// ---- the catalogue

CSelfDefDataGroup::CSelfDefDataGroup()
{
    m_wKindId = QVKIND_SELFDEFDATA;
}

// Paths are built by plain concatenation, so the separator at the end is required. Items already
// in the group get the new folder too.
void CSelfDefDataGroup::SetFolder(const std::string& folder)
{
    m_strFolder = folder;
    EnsureTrailingBackslash(m_strFolder);
    for (int i = 0; i < GetCount(); ++i)
        if (CSelfDefineData* item = GetItem(i))
            item->SetFolder(m_strFolder);
}

int CSelfDefDataGroup::Load()
{
    const int read = LoadFile(FilePath());
    if (read != 1) {
        DeleteAll();
        SetModified(false);
    }
    return read;
}

int CSelfDefDataGroup::Save()
{
    std::error_code ec;
    std::filesystem::create_directories(m_strFolder, ec);
    return SaveFile(FilePath());
}

void CSelfDefDataGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        for (int i = 0; i < GetCount(); ++i)
            if (CSelfDefineData* item = GetItem(i))
                item->Serialize(ar);
        return;
    }
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    // With 120 bytes left, at most 10 items can follow, so an impossible count is stopped before
    // the loop.
    const uint32_t count = m_dwCount;
    // Every item takes at least its versions, type, source and two texts.
    if (count > ar.RemainingBytes() / 12)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    bool dropped = false;
    for (uint32_t i = 0; i < count; ++i) {
        // The unique_ptr frees the item when it is dropped or when reading throws; release hands
        // it to the group.
        auto item = std::make_unique<CSelfDefineData>();
        item->Serialize(ar);
        // A type outside 0..3, or a name that could not be a file name (it
        // would steer the item's files out of selfdata), drops the item.
        if (item->GetType() < 0 || item->GetType() > 3 || !IsValidSelfDataName(item->m_strName)) {
            dropped = true;
            continue;
        }
        item->SetType(item->GetType());
        if (item->m_wSource == SELFSOURCE_SERVER)
            item->m_wSource = SELFSOURCE_SERVER; // stored and shown; nobody fills it
        // Counts kept items only: when the second of three is dropped, the third gets index 1.
        item->m_nIndex = GetCount();
        item->SetFolder(m_strFolder);
        item->SetSecurities(m_pSecurities);
        Add(item.release());
    }
    m_bModified = dropped ? 1 : 0;
}

CSelfDefineData* CSelfDefDataGroup::GetItem(int i) const
{
    return i >= 0 && i < GetCount() ? GetAtAs<CSelfDefineData>(i) : nullptr;
}

CSelfDefineData* CSelfDefDataGroup::FindItem(const std::string& name, int32_t type) const
{
    if (name.empty() || type >= 4)
        return nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CSelfDefineData* item = GetItem(i);
        if (item && (type < 0 || item->GetType() == type) && CompareNoCase(item->m_strName, name) == 0)
            return item;
    }
    return nullptr;
}

// On -1 the item stays with the caller; otherwise the group holds it. Folder and securities list
// are filled in here, so the item can build its paths at once.
int CSelfDefDataGroup::AddItem(CSelfDefineData* item)
{
    if (!item || item->GetType() < 0 || item->GetType() > 3 || !IsValidSelfDataName(item->m_strName))
        return -1;
    item->SetFolder(m_strFolder);
    item->SetSecurities(m_pSecurities);
    Add(item);
    SetModified();
    return GetCount() - 1;
}
