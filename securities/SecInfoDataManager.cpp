#include "securities/SecInfoDataManager.h"

#include "foundation/util/FileErrors.h"
#include "foundation/util/FileUtil.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "securities/ExRightsData.h"
#include "securities/FixedGbkField.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr unsigned IDS_FILE_KIND_ERROR = 62817; // "%s[文件类型错误！]"
constexpr unsigned IDS_FILE_READ_FAILED = 63814; // "读取%s文件失败"
constexpr size_t kCodeWidth = 10;
constexpr size_t kNameWidth = 20;
constexpr size_t kShortWidth = 8;

bool RegularFileExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A bounded reader over the file's bytes; a read past the end marks it short.
class CByteReader {
public:
    explicit CByteReader(const std::string& bytes) : m_p(bytes.data()), m_n(bytes.size()) {}
    bool Take(void* out, size_t n)
    {
        if (m_short || n > m_n - m_pos) {
            m_short = true;
            return false;
        }
        if (out)
            std::memcpy(out, m_p + m_pos, n);
        m_pos += n;
        return true;
    }
    // Skips count items of size bytes each.
    bool Skip(uint64_t count, size_t size)
    {
        if (m_short || count > (m_n - m_pos) / size) {
            m_short = true;
            return false;
        }
        m_pos += static_cast<size_t>(count) * size;
        return true;
    }
    template <typename T>
    bool Get(T& v)
    {
        return Take(&v, sizeof v);
    }
    bool IsShort() const { return m_short; }

private:
    const char* m_p;
    size_t m_n;
    size_t m_pos = 0;
    bool m_short = false;
};

// One record of the file as read, before it makes a security.
struct SCodeRecord {
    std::string code, name, shortName;
    bool hasCapital = false, hasFinance = false;
    std::array<float, kCapitalFieldCount> capital{};
    std::array<float, kFinanceFieldCount> finance{};
    std::vector<SExRightsData> events;
    uint32_t mark = 0;
    double slope = 0;
    uint32_t slopeState = 0;
};

// Reads one whole record of the version; false when the file ends inside it.
// Capital and finance lists of another length than this program's are skipped.
bool ReadRecord(CByteReader& in, uint16_t version, size_t fileSize, SCodeRecord& rec)
{
    rec = SCodeRecord();
    char code[kCodeWidth], name[kNameWidth], shortName[kShortWidth];
    if (!in.Take(code, sizeof code) || !in.Take(name, sizeof name) || !in.Take(shortName, sizeof shortName))
        return false;
    rec.code = ReadFixedGbkField(code, sizeof code);
    rec.name = ReadFixedGbkField(name, sizeof name);
    rec.shortName = ReadFixedGbkField(shortName, sizeof shortName);
    uint32_t n = 0;
    if (!in.Get(n))
        return false;
    rec.hasCapital = n == kCapitalFieldCount;
    if (!(rec.hasCapital ? in.Take(rec.capital.data(), sizeof rec.capital) : in.Skip(n, 4)))
        return false;
    if (!in.Get(n))
        return false;
    rec.hasFinance = n == kFinanceFieldCount;
    if (!(rec.hasFinance ? in.Take(rec.finance.data(), sizeof rec.finance) : in.Skip(n, 4)))
        return false;
    if (!in.Get(n))
        return false;
    if (n > fileSize / sizeof(SExRightsData))
        return in.Skip(n, sizeof(SExRightsData)); // more than the file holds: marks it short
    rec.events.resize(n);
    if (n > 0 && !in.Take(rec.events.data(), n * sizeof(SExRightsData)))
        return false;
    if (version >= 0x0102 && !in.Get(rec.mark))
        return false;
    if (version >= 0x0103 && (!in.Get(rec.slope) || !in.Get(rec.slopeState)))
        return false;
    return true;
}

// GBK bytes of a text cut on a character boundary to at most width bytes,
// zero-padded to width (a text of exactly width bytes has no terminator).
void PutFixed(CArchive& ar, const std::string& utf8, size_t width)
{
    std::string gbk = Utf8ToGbk(GbkTruncate(utf8, width));
    if (gbk.size() > width)
        gbk.resize(width);
    gbk.resize(width, '\0');
    ar.Write(gbk.data(), width);
}

} // namespace

std::string CSecInfoDataManager::GetFilePath() const
{
    return (m_pMarket ? m_pMarket->GetDataFolder() : std::string()) + "Codeinfo.Dat";
}

bool CSecInfoDataManager::MoveAside(const std::string& path) const
{
    return MoveFileAside(path);
}

bool CSecInfoDataManager::Open()
{
    const std::string path = GetFilePath();
    if (!RegularFileExists(path)) {
        m_eState = LoadState::missing;
        return true;
    }
    CFile file;
    if (!file.Open(path, CFile::modeReadWrite))
        return false;
    unsigned char head[4] = {};
    size_t got = 0;
    try {
        got = file.Read(head, 4);
    } catch (const CFileException&) {
        got = 0;
    }
    file.Abort();
    int16_t kind;
    uint16_t version;
    std::memcpy(&kind, head, 2);
    std::memcpy(&version, head + 2, 2);
    // A file shorter than its header is damaged, not of another kind: the load sets it aside.
    if (got < 4) {
        m_eState = LoadState::damaged;
        return true;
    }
    if (kind != kCodeInfoFileKind || version < kCodeInfoOldestVersion) {
        m_eState = LoadState::refused;
        QVMessageBox(Format(LoadResString(IDS_FILE_KIND_ERROR).c_str(), path.c_str()), MB_OK | MB_ICONERROR);
        return false;
    }
    if (version > kCodeInfoVersion) {
        m_eState = LoadState::refused;
        ReportNewerFileVersion(path);
        return false;
    }
    m_wLoadedVersion = version;
    return true;
}

int CSecInfoDataManager::LoadAll()
{
    if (m_eState == LoadState::refused || !m_pMarket)
        return 0;
    const std::string path = GetFilePath();
    std::string bytes;
    if (!RegularFileExists(path)) {
        m_eState = LoadState::missing;
        return 0;
    }
    if (!ReadWholeFile(path, bytes)) {
        m_eState = LoadState::damaged; // the market starts empty; the file is kept
        return 0;
    }
    CByteReader in(bytes);
    int16_t kind = 0;
    uint16_t version = 0;
    uint32_t count = 0;
    if (!in.Get(kind) || !in.Get(version) || !in.Get(count)) {
        // Less than a header: nothing to read, the file is kept aside.
        QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
        m_eState = MoveAside(path) ? LoadState::missing : LoadState::damaged;
        return 0;
    }
    if (kind != kCodeInfoFileKind || version < kCodeInfoOldestVersion || version > kCodeInfoVersion) {
        m_eState = LoadState::refused; // another kind or version is never written over
        return 0;
    }
    m_wLoadedVersion = version;

    int created = 0;
    std::vector<CSecurities*> loaded;
    SCodeRecord rec;
    for (uint32_t i = 0; i < count; ++i) {
        // A record cut short is not taken at all.
        if (!ReadRecord(in, version, bytes.size(), rec))
            break;
        // A code read twice keeps its first record.
        CSecurities* sec = m_pMarket->FindSecurity(rec.code) ? nullptr : m_pMarket->CreateSecurity(rec.code, rec.name);
        if (!sec)
            continue;
        ++created;
        loaded.push_back(sec);
        sec->SetPinyin(rec.shortName);
        if (rec.hasCapital)
            std::memcpy(sec->Capital().data(), rec.capital.data(), sizeof rec.capital);
        if (rec.hasFinance)
            std::memcpy(sec->Finance().data(), rec.finance.data(), sizeof rec.finance);
        if (!rec.events.empty()) {
            SortExRightsRecords(rec.events);
            sec->GetExRightsList() = std::move(rec.events);
        }
        if (version >= 0x0102)
            sec->SetMark(rec.mark);
        if (version >= 0x0103) {
            sec->m_dSlope = rec.slope;
            sec->m_dwSlopeState = rec.slopeState;
        }
    }
    if (!in.IsShort()) {
        m_eState = LoadState::complete;
        return created;
    }
    // The file breaks off: the user is told, the file is kept aside and the
    // records read through are written anew by the next save.
    QVMessageBox(Format(LoadResString(IDS_FILE_READ_FAILED).c_str(), path.c_str()), MB_OK | MB_ICONWARNING);
    m_eState = LoadState::damaged;
    if (MoveAside(path)) {
        m_eState = LoadState::complete;
        for (CSecurities* sec : loaded)
            sec->SetDataModified(DATAKIND_CODEINFO, true);
    }
    return created;
}

int CSecInfoDataManager::SaveAll()
{
    if (!m_pMarket || m_eState == LoadState::refused || m_eState == LoadState::notLoaded)
        return 1; // a file this program did not read is never replaced
    const std::string path = GetFilePath();
    const auto& codes = m_pMarket->GetCodeMap();

    if (codes.empty()) {
        if (RegularFileExists(path)) {
            if (m_eState == LoadState::damaged)
                MoveAside(path);
            else
                std::remove(path.c_str());
        }
        return 1;
    }

    bool changed = false;
    for (const auto& [code, sec] : codes)
        if (sec->IsDataModified(DATAKIND_CODEINFO))
            changed = true;
    if (!changed)
        return 1;

    CSafeFile file;
    try {
        if (!file.Open(path))
            throw CFileException(CFileException::genericException, 0, path);
        CArchive ar(&file, CArchive::store);
        try {
            ar << kCodeInfoFileKind << kCodeInfoVersion << static_cast<uint32_t>(codes.size());
            for (const auto& [code, sec] : codes) {
                PutFixed(ar, sec->GetCode(), kCodeWidth);
                PutFixed(ar, sec->GetName(), kNameWidth);
                PutFixed(ar, sec->GetPinyin(), kShortWidth);
                ar << static_cast<uint32_t>(kCapitalFieldCount);
                ar.Write(sec->Capital().data(), kCapitalFieldCount * 4);
                ar << static_cast<uint32_t>(kFinanceFieldCount);
                ar.Write(sec->Finance().data(), kFinanceFieldCount * 4);
                const std::vector<SExRightsData>& events = sec->GetExRightsList();
                ar << static_cast<uint32_t>(events.size());
                if (!events.empty())
                    ar.Write(events.data(), events.size() * sizeof(SExRightsData));
                ar << sec->GetMark() << sec->m_dSlope << sec->m_dwSlopeState;
            }
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        // A file that could not be read through is kept beside the new one,
        // never written over.
        if (m_eState == LoadState::damaged && RegularFileExists(path) && !MoveAside(path))
            throw CFileException(CFileException::genericException, 0, path);
        file.Commit();
    } catch (const CException&) {
        ReportFileAccessFailure(path, false);
        return 0;
    }
    m_eState = LoadState::complete;
    m_wLoadedVersion = kCodeInfoVersion;
    for (const auto& [code, sec] : codes)
        sec->SetDataModified(DATAKIND_CODEINFO, false);
    return 1;
}
