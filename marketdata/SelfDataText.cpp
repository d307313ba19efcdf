// The text exchange of self-defined data: import, export and the guess of a
// file's type.

#include "marketdata/SelfDefineData.h"

#include "foundation/util/DateForms.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

namespace {

// The file's lines as UTF-8, either line end taken.
std::vector<std::string> LinesOf(const std::string& bytes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Converted only after the split: the second byte of a GBK character is never below 0x40,
        // so a line end found in the raw bytes is a real one.
        lines.push_back(GbkToUtf8(line));
        start = end + 1;
    }
    return lines;
}

// Tab when the first non-empty line holds one, else comma when it holds one, else 0.
char SeparatorOf(const std::vector<std::string>& lines)
{
    for (const std::string& l : lines) {
        if (Trim(l).empty())
            continue;
        // Tab is looked for first, so a tab-separated line whose text holds commas is still split
        // at its tabs.
        if (l.find('\t') != std::string::npos)
            return '\t';
        return l.find(',') != std::string::npos ? ',' : 0;
    }
    return 0;
}

std::vector<std::string> Fields(const std::string& line, char sep)
{
    std::vector<std::string> f = SplitOn(line, sep);
    for (std::string& s : f)
        s = Trim(s);
    return f;
}

// A date of the strict form ("Y-M-D" or "Y/M/D"): its time, else 0.
uint32_t DateOf(const std::string& text)
{
    const int64_t t = ParseDateString(text, true);
    // Anything below one day's seconds counts as no date, which leaves 0 free to mean failure for
    // the callers.
    return t >= 86400 ? uint32_t(t) : 0;
}

bool IsNumberText(const std::string& s)
{
    // One sign, digits and at most one dot: "+1.5", ".5" and "5." pass, while an empty field, "-",
    // "1e5" and "1 000" do not.
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false, dot = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !dot)
            dot = true;
        else
            return false;
    }
    return digits;
}

// atof stops at the first character it cannot use and gives 0 when no number leads the text, so it
// reports no failure of its own.
float NumberOf(const std::string& s) { return float(std::atof(s.c_str())); }

std::string DateText(uint32_t time)
{
    // The day is taken in China time and written year first, the form DateOf reads back at import.
    const ChinaDateTime d = ToChinaTime(time);
    return Format("%04d-%02d-%02d", d.year, d.month, d.day);
}

void AppendLine(std::string& out, const std::string& utf8)
{
    out += Utf8ToGbk(utf8);
    out += "\r\n";
}

// One import or export at a time: their progress windows pump messages, and
// a second one started from there would share the item's values.
std::atomic<bool> g_exchanging{false};

struct SExchangeGuard {
    // exchange sets the flag and returns what it was, so just the caller that found it false owns
    // the exchange. The destructor tests owned because a refused call must not clear the flag of
    // the one still running.
    bool owned = !g_exchanging.exchange(true);
    ~SExchangeGuard()
    {
        if (owned)
            g_exchanging.store(false);
    }
};

} // namespace

// Judges by the first non-blank line alone. 0 is a code and a number, 1 a code and other text, 2 a
// code, a date and a number, 3 a date and a number; 4 is a layout that fits none of these, and -1
// an empty path or a file that cannot be read.
int DetectSelfDataFileType(const std::string& path)
{
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes))
        return -1;
    for (const std::string& line : LinesOf(bytes)) {
        if (Trim(line).empty())
            continue;
        const char sep = line.find('\t') != std::string::npos ? '\t' : ',';
        const std::vector<std::string> f = Fields(line, sep);
        if (f.size() == 3)
            return DateOf(f[1]) > 86400 && IsNumberText(f[2]) ? 2 : 4;
        if (f.size() == 2) {
            const bool isDate = DateOf(f[0]) > 86400;
            // With no date in front, the first field is taken as a code without looking it up; the
            // second field then decides between number and text, and an empty one fits neither.
            if (!isDate)
                return IsNumberText(f[1]) ? 0 : (!f[1].empty() ? 1 : 4);
            return IsNumberText(f[1]) ? 3 : 4;
        }
        return 4;
    }
    return 4;
}

// Returns the number of lines stored; 0 also stands for a refusal: another type than the item's,
// an unreadable file, no separator, or an exchange already running.
int CSelfDefineData::ImportText(const std::string& path, int32_t type, int mode, IExtProgress* progress)
{
    if (type != m_nValueKind || path.empty())
        return 0;
    SExchangeGuard guard;
    if (!guard.owned)
        return 0;
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    LoadData(nullptr, false);
    const std::vector<std::string> lines = LinesOf(bytes);
    const char sep = SeparatorOf(lines);
    // Leaves before the clearing below, so a file without a separator does not empty the item in
    // mode 2.
    if (!sep)
        return 0;
    if (progress) {
        progress->SetTitle(Format("正在导入自定义数据-%s...", GetFileTitlePart(GetFileNamePart(path)).c_str()));
        // One step per 4096 bytes, plus one so that a short file still has a range: 10,000 bytes
        // give 2 + 1 = 3.
        progress->SetRange(int(bytes.size() / 4096) + 1);
    }
    if (mode == 2 && type == SELFDATA_NUMBER)
        m_arrNumbers.clear();
    if (mode == 2 && type == SELFDATA_STRING)
        m_arrStrings.clear();
    if (mode == 2 && type == SELFDATA_SERIES)
        m_arrRecords.SetSize(0);
    int count = 0;
    size_t position = 0;
    std::string previousCode;
    bool previousKnown = false, changed = false;
    CSecurities* current = nullptr;
    for (const std::string& line : lines) {
        // An estimate of the place in the file: the line is measured in UTF-8 after its
        // conversion, and a dropped carriage return is not counted.
        position += line.size() + 1;
        if (progress) {
            progress->SetPos(int(position / 4096));
            // Leaves the loop, not the method: the lines stored so far are still saved and counted
            // below.
            if (progress->Cancelled())
                break;
        }
        const std::vector<std::string> f = Fields(line, sep);
        // Stays -1 for a line with too few fields, an unknown code or no valid date; such a line
        // is passed over and the import goes on.
        int stored = -1;
        switch (type) {
        case SELFDATA_NUMBER:
        case SELFDATA_STRING: {
            if (f.size() < 2)
                break;
            CSecurities* s = FindCode(f[0]);
            if (!s)
                break;
            stored = type == SELFDATA_NUMBER ? SetNumber(s, NumberOf(f[1]), mode != 0, false)
                                             : SetString(s, f[1], mode != 0, false);
            break;
        }
        case SELFDATA_SECURITY_SERIES: {
            if (f.size() < 3)
                break;
            // Consecutive lines of one code share a single lookup, and a file grouped by code
            // loads and saves each security once.
            if (f[0] != previousCode) {
                previousCode = f[0];
                CSecurities* s = FindCode(f[0]);
                previousKnown = s != nullptr;
                // An unknown code leaves current as it was. For lines of A, an unknown code, then
                // A again, A's records are still in memory with their changes, so they are neither
                // saved nor loaded a second time.
                if (s && s != current) {
                    // The item holds the records of one security at a time, so the changes of the
                    // one before must be saved before LoadData brings in the next.
                    if (current && changed)
                        SaveData(current);
                    current = s;
                    changed = false;
                    m_pCurrent = s;
                    // Marks the records held as not loaded, since they belong to the security
                    // before.
                    m_bLoaded = false;
                    LoadData(s, true);
                }
            }
            // Both tests are needed: after an unknown code current still names the security
            // before, and that code's lines must not land in its series.
            if (!previousKnown || !current)
                break;
            if (const uint32_t date = DateOf(f[1])) {
                stored = SetRecord(date, NumberOf(f[2]), mode == 1);
                // Once set it stays set until the next security, so a series is saved when at
                // least one of its lines was stored and left alone otherwise.
                changed = changed || stored >= 0;
            }
            break;
        }
        case SELFDATA_SERIES:
            if (f.size() < 2)
                break;
            if (const uint32_t date = DateOf(f[0]))
                stored = SetRecord(date, NumberOf(f[1]), mode == 1);
            break;
        default:
            break;
        }
        if (stored >= 0)
            ++count;
    }
    // The save in the loop runs when another security follows, so the last one needs its own.
    if (type == SELFDATA_SECURITY_SERIES && current && changed)
        SaveData(current);
    if (count > 0) {
        SortEntries();
        // A security's series was already saved security by security; the other kinds are one
        // list, saved once here.
        if (type != SELFDATA_SECURITY_SERIES)
            SaveData(nullptr);
    }
    return count;
}

// Appends to out and returns the lines added. It makes the given security the item's current one
// and leaves its records loaded, replacing those held before.
int CSelfDefineData::ExportSecuritySeries(std::string& out, CSecurities* security, uint32_t from, uint32_t to)
{
    if (m_nValueKind != SELFDATA_SECURITY_SERIES || !security)
        return 0;
    m_pCurrent = security;
    m_bLoaded = false;
    LoadData(security, true);
    int first = 0, last = m_arrRecords.GetCount() - 1;
    // The range counts only when both ends are given; with either one 0, the whole series goes
    // out.
    if (from > 0 && to > 0) {
        first = FindIndex(nullptr, from, false, false);
        last = FindIndex(nullptr, to, false, true);
    }
    // Also covers an empty series, where last starts at -1.
    if (first < 0 || last < first)
        return 0;
    const std::string code = security->GetFullCode();
    int lines = 0;
    for (int i = first; i <= last; ++i, ++lines) {
        const SelfSeriesRecord r = RecordAt(i);
        // Code, date and value between tabs, the layout DetectSelfDataFileType reports as 2 and
        // ImportText reads for this kind.
        AppendLine(out, Format("%s\t%s\t%.6f", code.c_str(), DateText(r.time).c_str(), double(r.value)));
    }
    return lines;
}

// Builds the whole text in memory and writes it at the end, so a failure before that leaves an
// existing file as it was. Returns the lines written, or -1; with nothing to export it writes an
// empty file and returns 0.
int CSelfDefineData::ExportText(const std::string& path, CSecurities* security, uint32_t from, uint32_t to,
                                IExtProgress* progress)
{
    if (path.empty())
        return -1;
    SExchangeGuard guard;
    if (!guard.owned)
        return -1;
    std::string out;
    int lines = 0;
    LoadData(security, false);
    switch (m_nValueKind) {
    case SELFDATA_NUMBER:
        for (const SelfNumberEntry& e : m_arrNumbers)
            if (e.security) {
                AppendLine(out, Format("%s\t%.6f", e.security->GetFullCode().c_str(), double(e.value)));
                ++lines;
            }
        break;
    case SELFDATA_STRING:
        for (const SelfStringEntry& e : m_arrStrings)
            if (e.security) {
                AppendLine(out, e.security->GetFullCode() + "\t" + e.text);
                ++lines;
            }
        break;
    case SELFDATA_SECURITY_SERIES:
        // With a security given just its series is exported; without one, each series file in the
        // item's folder whose name gives a known code.
        if (security) {
            lines = ExportSecuritySeries(out, security, from, to);
            break;
        }
        {
            // With an error code the iterator does not throw when the folder cannot be opened; the
            // loop then sees no entries.
            std::error_code ec;
            // In code order, so that two exports of the same data agree.
            std::map<std::string, CSecurities*> byCode;
            for (const auto& entry : std::filesystem::directory_iterator(GetFilePath(nullptr), ec)) {
                const std::string name = entry.path().filename().string();
                if (!EndsWith(name, ".dxg"))
                    continue;
                // Drops the four characters of ".dxg" to get the code.
                if (CSecurities* s = FindCode(name.substr(0, name.size() - 4)))
                    byCode.emplace(name, s);
            }
            // Copied to a vector so that the progress range is the number of securities really
            // found and each has a position.
            std::vector<CSecurities*> found;
            for (const auto& [name, s] : byCode)
                found.push_back(s);
            if (progress) {
                progress->SetTitle(Format("正在导出自定义数据-%s...", m_strName.c_str()));
                progress->SetRange(int(found.size()));
            }
            for (size_t i = 0; i < found.size(); ++i) {
                if (progress) {
                    progress->SetText(found[i]->GetName());
                    progress->SetPos(int(i) + 1);
                    // Leaves only this loop, so the securities exported so far are still written
                    // to the file.
                    if (progress->Cancelled())
                        break;
                }
                lines += ExportSecuritySeries(out, found[i], from, to);
            }
        }
        break;
    case SELFDATA_SERIES: {
        int first = 0, last = m_arrRecords.GetCount() - 1;
        if (from > 0 && to > 0) {
            first = FindIndex(nullptr, from, false, false);
            last = FindIndex(nullptr, to, false, true);
        }
        // For an empty series last is -1 and no line is added.
        if (first >= 0 && last >= first)
            for (int i = first; i <= last; ++i, ++lines) {
                const SelfSeriesRecord r = RecordAt(i);
                AppendLine(out, Format("%s\t%.6f", DateText(r.time).c_str(), double(r.value)));
            }
        break;
    }
    default:
        // Returns before the write, so an unknown kind does not touch the file at path.
        return -1;
    }
    return WriteFileAtomically(path, out) ? lines : -1;
}
