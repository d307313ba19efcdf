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

#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

constexpr unsigned IDS_FILE_KIND_ERROR = 62817; // "%s[文件类型错误！]"
constexpr size_t kCodeWidth = 10;
constexpr size_t kNameWidth = 20;
constexpr size_t kShortWidth = 8;

bool FileExists(const std::string& path)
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
    if (!FileExists(path)) {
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
    if (got < 4 || kind != kCodeInfoFileKind || version < kCodeInfoOldestVersion) {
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
    if (!FileExists(path)) {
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
    if (!in.Get(kind) || !in.Get(version) || !in.Get(count) || kind != kCodeInfoFileKind ||
        version < kCodeInfoOldestVersion || version > kCodeInfoVersion) {
        m_eState = LoadState::damaged;
        return 0;
    }
    m_wLoadedVersion = version;

    int created = 0;
    for (uint32_t i = 0; i < count && !in.IsShort(); ++i) {
        char code[kCodeWidth], name[kNameWidth], shortName[kShortWidth];
        if (!in.Take(code, sizeof code) || !in.Take(name, sizeof name) || !in.Take(shortName, sizeof shortName))
            break;
        const std::string codeText = ReadFixedGbkField(code, sizeof code);
        // A code read twice keeps its first record.
        CSecurities* sec = m_pMarket->FindSecurity(codeText)
                               ? nullptr
                               : m_pMarket->CreateSecurity(codeText, ReadFixedGbkField(name, sizeof name));
        if (sec) {
            sec->SetPinyin(ReadFixedGbkField(shortName, sizeof shortName));
            ++created;
        }

        uint32_t n = 0;
        if (!in.Get(n))
            break;
        if (sec && n == kCapitalFieldCount)
            in.Take(sec->Capital().data(), kCapitalFieldCount * 4);
        else
            in.Skip(n, 4);

        if (!in.Get(n))
            break;
        if (sec && n == kFinanceFieldCount)
            in.Take(sec->Finance().data(), kFinanceFieldCount * 4);
        else
            in.Skip(n, 4);

        if (!in.Get(n))
            break;
        if (sec && n > 0) {
            if (n > bytes.size() / sizeof(SExRightsData)) {
                in.Skip(n, sizeof(SExRightsData)); // more than the file holds: marks it short
                break;
            }
            std::vector<SExRightsData> events(n);
            if (!in.Take(events.data(), n * sizeof(SExRightsData)))
                break;
            SortExRightsRecords(events);
            sec->GetExRightsList() = std::move(events);
        } else {
            in.Skip(n, sizeof(SExRightsData));
        }

        if (version >= 0x0102) {
            uint32_t mark = 0;
            if (in.Get(mark) && sec)
                sec->SetMark(mark);
        }
        if (version >= 0x0103) {
            double slope = 0;
            uint32_t state = 0;
            if (in.Get(slope) && in.Get(state) && sec) {
                sec->m_dSlope = slope;
                sec->m_dwSlopeState = state;
            }
        }
    }
    m_eState = in.IsShort() ? LoadState::damaged : LoadState::complete;
    return created;
}

int CSecInfoDataManager::SaveAll()
{
    if (!m_pMarket || m_eState == LoadState::refused || m_eState == LoadState::notLoaded)
        return 1; // a file this program did not read is never replaced
    const std::string path = GetFilePath();
    const auto& codes = m_pMarket->GetCodeMap();

    if (codes.empty()) {
        if (FileExists(path)) {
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
        // A file that could not be read through is kept beside the new one.
        if (m_eState == LoadState::damaged && FileExists(path))
            MoveAside(path);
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
