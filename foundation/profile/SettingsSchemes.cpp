// The colour schemes and fonts of the settings manager, kept in scheme.dat:
// the 16-byte file header (kind 512), the scheme count, each scheme's 42
// colours and name, the current index, the font count and the font records.

#include "foundation/profile/SettingsManager.h"

#include "foundation/util/FileUtil.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

#include <cstdio>
#include <sys/stat.h>

namespace {

// The struct only holds the fields; the file layout comes from streaming them one by one in this
// order, four 16-bit and two 32-bit values. Reading checks kind alone. Saving writes the defaults,
// so count stays 0 here and the real scheme count follows the header.
struct SchemeFileHeader {
    uint16_t subVersion = 1;
    uint16_t version = 1;
    uint16_t kind = kSchemeFileKind;
    uint16_t state = 1;
    uint32_t saveTime = 0;
    uint32_t count = 0;
};

bool PathExists(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace

// Names are cleared first, so a repeated call does not append a second set; entry s of the names
// belongs to row s of the colours.
void CSettingsManager::UseBuiltinSchemes()
{
    m_nSchemeCount = kBuiltinSchemeCount;
    m_schemeNames.clear();
    for (int s = 0; s < kBuiltinSchemeCount; ++s) {
        m_schemeNames.push_back(BuiltinSchemeName(s));
        const COLORREF* colors = BuiltinSchemeColors(s);
        for (int c = 0; c < kSchemeColorCount; ++c)
            m_schemes[s][c] = colors[c];
    }
    m_nCurrentScheme = kBuiltinCurrentScheme;
    for (int f = 0; f < kSchemeFontCount; ++f)
        m_fonts[f] = BuiltinSchemeFont(f);
}

// Every check and read works on locals, and the members are assigned only after the last font
// record, so false means the manager still holds what it had.
bool CSettingsManager::ReadSchemeFile(const std::string& path)
{
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        SchemeFileHeader h;
        ar >> h.subVersion >> h.version >> h.kind >> h.state >> h.saveTime >> h.count;
        if (h.kind != kSchemeFileKind)
            return false;
        uint32_t n = 0;
        ar >> n;
        // This has to precede the loop, since n bounds the writes into the fixed local array.
        if (n < kMinColorSchemes || n > kMaxColorSchemes)
            return false;
        // Read into copies: a file that fails half-way leaves nothing behind.
        std::vector<std::string> names;
        COLORREF schemes[kMaxColorSchemes][kSchemeColorCount];
        for (uint32_t s = 0; s < n; ++s) {
            for (int c = 0; c < kSchemeColorCount; ++c)
                ar >> schemes[s][c];
            names.push_back(ar.ReadString());
        }
        uint32_t current = 0;
        ar >> current;
        // An index equal to n is already outside: with 5 schemes only 0 to 4 pass.
        if (current >= n)
            return false;
        int32_t fontCount = 0;
        ar >> fontCount;
        // Read as signed, so a stored 0xFFFFFFFF arrives as -1 and is refused along with 0.
        if (fontCount <= 0 || fontCount > kSchemeFontCount)
            return false;
        LOGFONT fonts[kSchemeFontCount];
        // A file with fewer fonts than the program uses is still accepted; the remaining slots
        // take their built-in fonts.
        for (int f = 0; f < kSchemeFontCount; ++f)
            fonts[f] = f < fontCount ? ReadLogFontRecord(ar) : BuiltinSchemeFont(f);

        // All reading is done, so from here the copies can replace the members together.
        m_nSchemeCount = n;
        m_schemeNames = std::move(names);
        for (uint32_t s = 0; s < n; ++s)
            for (int c = 0; c < kSchemeColorCount; ++c)
                m_schemes[s][c] = schemes[s][c];
        m_nCurrentScheme = current;
        for (int f = 0; f < kSchemeFontCount; ++f)
            m_fonts[f] = fonts[f];
        return true;
    } catch (const CArchiveException&) {
        return false; // cut short
    } catch (const CFileException&) {
        return false; // unreadable
    }
}

void CSettingsManager::LoadSchemes()
{
    const std::string path = SchemeFilePath();
    m_bSchemesFromFile = ReadSchemeFile(path);
    // Tells a file that exists but was not accepted from one that is simply absent. SaveSchemes
    // uses the flag to decide whether the old file has to be moved aside first.
    m_bSchemeFileRefused = !m_bSchemesFromFile && PathExists(path);
    if (!m_bSchemesFromFile)
        UseBuiltinSchemes();
}

// Writes the records in exactly the order ReadSchemeFile reads them, so a change to one needs the
// same change in the other. Gives 1 once the file is committed, 0 on failure.
int CSettingsManager::SaveSchemes()
{
    const std::string path = SchemeFilePath();
    uint32_t count = m_nSchemeCount;
    if (count > kMaxColorSchemes)
        count = kMaxColorSchemes;
    try {
        CSafeFile file;
        if (!file.Open(path))
            return 0;
        CArchive ar(&file, CArchive::store);
        SchemeFileHeader h;
        ar << h.subVersion << h.version << h.kind << h.state << h.saveTime << h.count;
        ar << count;
        for (uint32_t s = 0; s < count; ++s) {
            for (int c = 0; c < kSchemeColorCount; ++c)
                ar << m_schemes[s][c];
            // A scheme without a name still gets an empty string, because the reader expects one
            // after each block of colours.
            ar.WriteString(s < m_schemeNames.size() ? m_schemeNames[s] : std::string());
        }
        ar << m_nCurrentScheme;
        ar << static_cast<uint32_t>(kSchemeFontCount);
        for (const auto& font : m_fonts)
            WriteLogFontRecord(ar, font);
        // The archive buffers its output, so it is closed before the commit. A write that throws
        // up to this point leaves the old file where it was.
        ar.Close();
        // A file that was there but could not be used is kept aside, not replaced.
        if (m_bSchemeFileRefused) {
            MoveFileAside(path);
            m_bSchemeFileRefused = false;
        }
        // Reached only when every record was written; the failing paths return without committing.
        file.Commit();
        return 1;
    } catch (const CArchiveException&) {
        return 0;
    } catch (const CFileException&) {
        return 0;
    }
}
