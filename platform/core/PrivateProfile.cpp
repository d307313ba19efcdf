/*
 * Ini files are kept in memory as lists of lines, each with its raw disk bytes beside the parsed
 * name and value. The public functions take g_mutex, get the cached copy through Load, find lines
 * by section and key, and pass edits to Changed, which writes the file through Flush or leaves it
 * dirty while a change set is open. Lookups use the parsed fields and writing uses only the raw
 * bytes, so untouched lines keep their layout. The helpers in the unnamed namespace take no lock
 * themselves; those that touch the cache rely on the caller holding it.
 */
#include "platform/core/PrivateProfile.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <sys/stat.h>

namespace {

const char kBlanks[] = " \t\r";

// A line of kind other (blank, comment, or a header without its ']') is invisible to lookups but
// is still written back from raw. An entry without '=' has a name and hasValue false.
struct ProfileLine {
    enum Kind { other, section, entry };
    std::string raw; // the bytes on disk (GBK), without the line end
    Kind kind = other;
    std::string name;  // UTF-8, trimmed: the section or key name
    std::string value; // UTF-8, trimmed, outer quotes removed
    bool hasValue = false;
};

// What tells whether the file on disk is still the one that was parsed. The inode catches a file
// replaced by rename, and the nanosecond time catches an edit that keeps the size.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileIdentity&) const = default;
};

struct ProfileFile {
    std::vector<ProfileLine> lines;
    FileIdentity identity;
    // The file is there but could not be read: reads give the defaults, and
    // nothing is written over it (a write would keep only the new key).
    bool unreadable = false;
    // While set, memory is ahead of the disk and Load must not read the file again.
    bool dirty = false;
    // Number of open change sets on this file, nested ones included; the file is written when it
    // falls back to 0.
    int changeSetDepth = 0;
};

// Guards g_files and everything in it. It is not recursive, so a function holding it must not call
// a public function of this file.
std::mutex g_mutex;
std::map<std::string, ProfileFile> g_files;

// present: something is at the path, a regular file or not, or it could not
// be looked at for another reason than being missing.
FileIdentity StatFile(const std::string& path, bool* present = nullptr)
{
    FileIdentity id;
    struct stat st;
    int rc = ::stat(path.c_str(), &st);
    if (present)
        *present = rc == 0 || (errno != ENOENT && errno != ENOTDIR);
    if (rc == 0 && S_ISREG(st.st_mode)) {
        id.exists = true;
        id.device = st.st_dev;
        id.inode = st.st_ino;
        id.size = st.st_size;
        id.mtimeNs = int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    return id;
}

std::string StripQuotes(std::string v)
{
    // The size test keeps a lone quote as text. Only one pair goes: ""a"" becomes "a".
    if (v.size() > 1 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

ProfileLine ParseLine(std::string raw)
{
    ProfileLine line;
    // Flush ends each line with CR LF, so a CR left in raw would be doubled on the next write.
    if (!raw.empty() && raw.back() == '\r')
        raw.pop_back();
    line.raw = std::move(raw);
    std::string text = Trim(IsAscii(line.raw) ? line.raw : GbkToUtf8(line.raw), kBlanks);
    if (text.empty() || text[0] == ';')
        return line;
    if (text[0] == '[') {
        // The last ']' closes the header, so "[a]b]" names the section "a]b".
        size_t close = text.rfind(']');
        if (close != std::string::npos) {
            line.kind = ProfileLine::section;
            line.name = Trim(std::string_view(text).substr(1, close - 1), kBlanks);
        }
        return line;
    }
    line.kind = ProfileLine::entry;
    // The first '=' splits the line, so a value may hold more of them: "a=b=c" gives the value
    // "b=c".
    size_t eq = text.find('=');
    if (eq == std::string::npos) {
        line.name = text;
        return line;
    }
    line.name = TrimRight(std::string_view(text).substr(0, eq), kBlanks);
    line.value = StripQuotes(Trim(std::string_view(text).substr(eq + 1), kBlanks));
    line.hasValue = true;
    return line;
}

void ParseFile(const std::string& bytes, std::vector<ProfileLine>& lines)
{
    lines.clear();
    // A UTF-8 byte-order mark some editors put first is no part of the first
    // line's text; it is written back as it was.
    static const std::string kBom = "\xEF\xBB\xBF";
    const size_t bom = bytes.compare(0, kBom.size(), kBom) == 0 ? kBom.size() : 0;
    size_t start = bom;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(ParseLine(bytes.substr(start, end - start)));
        start = end + 1;
    }
    // The mark goes into raw only after parsing, so a header on the first line is still
    // recognised. A file holding nothing but the mark gets an empty line to carry it.
    if (bom) {
        if (lines.empty())
            lines.emplace_back();
        lines.front().raw.insert(0, kBom);
    }
}

// The cached copy of a file, read again when it changed on disk and holds no
// unsaved changes. Called with g_mutex held.
ProfileFile& Load(const std::string& path)
{
    ProfileFile& file = g_files[path];
    if (file.dirty)
        return file;
    bool present = false;
    FileIdentity now = StatFile(path, &present);
    // An unreadable file is tried again on each call. A missing file counts as unchanged only
    // while no lines are cached for it.
    if (!file.unreadable && now == file.identity && (now.exists || file.lines.empty()))
        return file;
    file.lines.clear();
    // The identity was taken before the read, so a change made during the read shows up as a
    // difference at the next call. changeSetDepth is left alone, as change sets may be open on
    // this entry.
    file.identity = now;
    file.unreadable = false;
    std::string bytes;
    if (now.exists && ReadWholeFile(path, bytes)) {
        ParseFile(bytes, file.lines);
    } else {
        file.identity.exists = false;
        file.unreadable = present;
    }
    return file;
}

// Called with g_mutex held. On failure the entry is erased, which leaves the file reference
// dangling, so callers must not touch it after a false result.
bool Flush(const std::string& path, ProfileFile& file)
{
    if (!file.dirty)
        return true;
    std::string bytes;
    for (const ProfileLine& line : file.lines) {
        bytes += line.raw;
        bytes += "\r\n";
    }
    if (!WriteFileAtomically(path, bytes)) {
        g_files.erase(path);
        return false;
    }
    file.dirty = false;
    // Takes the identity of the file just written, so that the program's own write does not cause
    // a new read.
    file.identity = StatFile(path);
    return true;
}

// Writes at once unless a change set is open. Called with g_mutex held.
bool Changed(const std::string& path, ProfileFile& file)
{
    file.dirty = true;
    if (file.changeSetDepth > 0)
        return true;
    return Flush(path, file);
}

// Index of the first header of the section, or -1.
int FindSection(const ProfileFile& file, std::string_view section)
{
    std::string name = Trim(section, kBlanks);
    for (size_t i = 0; i < file.lines.size(); ++i)
        if (file.lines[i].kind == ProfileLine::section && EqualsNoCase(file.lines[i].name, name))
            return int(i);
    return -1;
}

// One past the last line of the section that starts at header.
size_t SectionEnd(const ProfileFile& file, int header)
{
    size_t i = size_t(header) + 1;
    while (i < file.lines.size() && file.lines[i].kind != ProfileLine::section)
        ++i;
    return i;
}

// Accepts the -1 of FindSection and passes it on, so the two calls can be nested without a check
// between them. Only the section that starts at header is searched.
int FindKey(const ProfileFile& file, int header, std::string_view key)
{
    if (header < 0)
        return -1;
    std::string name = Trim(key, kBlanks);
    size_t end = SectionEnd(file, header);
    for (size_t i = size_t(header) + 1; i < end; ++i)
        if (file.lines[i].kind == ProfileLine::entry && EqualsNoCase(file.lines[i].name, name))
            return int(i);
    return -1;
}

// Keeps the spelling and position of the first occurrence, matching the rule that the first name
// wins.
void AddUnique(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (EqualsNoCase(n, name))
            return;
    names.push_back(name);
}

std::vector<std::string> SectionNames(const ProfileFile& file)
{
    std::vector<std::string> names;
    for (const ProfileLine& line : file.lines)
        if (line.kind == ProfileLine::section)
            AddUnique(names, line.name);
    return names;
}

// Lists the first section of that name only, since lookups do not reach keys under a repeated
// header. Keys without '=' are listed too.
std::vector<std::string> KeyNames(const ProfileFile& file, std::string_view section)
{
    std::vector<std::string> names;
    int header = FindSection(file, section);
    if (header < 0)
        return names;
    size_t end = SectionEnd(file, header);
    for (size_t i = size_t(header) + 1; i < end; ++i)
        if (file.lines[i].kind == ProfileLine::entry)
            AddUnique(names, file.lines[i].name);
    return names;
}

// Length of the longest prefix of s of at most max bytes that ends on a UTF-8 boundary.
size_t Utf8Cut(std::string_view s, size_t max)
{
    if (s.size() <= max)
        return s.size();
    size_t n = max;
    // Steps back while the first byte left out is a continuation byte. For "宋体" (6 bytes) and max
    // 4, byte 4 continues a character and byte 3 starts one, so the cut falls at 3.
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80)
        --n;
    return n;
}

uint32_t CopyList(const std::vector<std::string>& names, char* buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    // Each name brings its own NUL, and one more ends the list: "ab" and "c" make 5 bytes and need
    // a buffer of 6.
    std::string list;
    for (const std::string& n : names) {
        list += n;
        list += '\0';
    }
    if (list.size() + 1 <= size) {
        std::memcpy(buffer, list.data(), list.size());
        buffer[list.size()] = 0;
        // An empty list has no name to bring the first NUL, so both are set here.
        if (list.empty())
            buffer[1 < size ? 1 : 0] = 0;
        return uint32_t(list.size());
    }
    // With "ab" and "c" in a buffer of 5, three bytes are copied, the last two are zeroed and 3 is
    // returned. The result is size - 2 even when the character boundary made the copy shorter, so
    // callers can recognise a cut list.
    size_t n = Utf8Cut(list, size - 2);
    std::memcpy(buffer, list.data(), n);
    std::memset(buffer + n, 0, size - n);
    return size - 2;
}

uint32_t CopyText(std::string_view text, char* buffer, uint32_t size)
{
    if (size == 0)
        return 0;
    size_t n = Utf8Cut(text, size - 1);
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return uint32_t(n);
}

bool HasLineBreak(std::string_view s)
{
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Going through ParseLine gives the cached name and value the same form a fresh read would: a
// value written as "a " keeps its quotes in raw and reads back without them.
ProfileLine MakeLine(const std::string& utf8)
{
    return ParseLine(Utf8ToGbk(utf8));
}

// Null arguments pass, as they ask for a deletion. The refused names are those that ParseLine
// would read back as something else: a key "[x" would turn into a header, and "a=b" would split at
// the wrong place.
bool ValidNames(const char* section, const char* key, const char* value)
{
    if (section && (HasLineBreak(section) || std::strchr(section, ']')))
        return false;
    if (key) {
        std::string k = Trim(key, kBlanks);
        if (HasLineBreak(k) || k.find('=') != std::string::npos ||
            (!k.empty() && (k[0] == '[' || k[0] == ';')))
            return false;
    }
    if (value && HasLineBreak(value))
        return false;
    return true;
}

} // namespace

uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                 char* buffer, uint32_t size, const std::string& path)
{
    std::lock_guard lock(g_mutex);
    ProfileFile& file = Load(path);
    if (!section)
        return CopyList(SectionNames(file), buffer, size);
    if (!key)
        return CopyList(KeyNames(file, section), buffer, size);
    int index = FindKey(file, FindSection(file, section), key);
    // A key line without '=' is found but has no value, so it gives the default text like a
    // missing key.
    if (index >= 0 && file.lines[size_t(index)].hasValue)
        return CopyText(file.lines[size_t(index)].value, buffer, size);
    return CopyText(TrimRight(defaultText ? defaultText : "", " \t"), buffer, size);
}

int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& path)
{
    std::string text;
    // FindProfileValue takes g_mutex itself, so it must not be held here.
    if (!section || !key || !FindProfileValue(section, key, text, path) || text.empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    if (text[i] == '-' || text[i] == '+')
        negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // The cap keeps v * 10 within range however many digits follow. The result then wraps to
        // 32 bits: "4294967295" and anything larger give -1.
        if (v > 0xFFFFFFFFLL)
            v = 0xFFFFFFFFLL;
    }
    return int(uint32_t(negative ? -v : v));
}

bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path)
{
    std::lock_guard lock(g_mutex);
    if (!section) {
        if (key || value)
            return false;
        auto it = g_files.find(path);
        // With a change set open the entry must stay, because it holds the depth and the unsaved
        // lines; the call then does nothing and returns true.
        if (it != g_files.end() && it->second.changeSetDepth == 0) {
            bool ok = Flush(path, it->second);
            g_files.erase(path);
            return ok;
        }
        return true;
    }
    if (!ValidNames(section, key, value))
        return false;
    ProfileFile& file = Load(path);
    if (file.unreadable)
        return false;
    int header = FindSection(file, section);

    if (!key) { // delete every section of that name
        bool removed = false;
        // The search starts again after each removal because the line indexes have shifted.
        // Leaving a later section of the same name would bring its old values into view.
        while (header >= 0) {
            file.lines.erase(file.lines.begin() + header, file.lines.begin() + long(SectionEnd(file, header)));
            removed = true;
            header = FindSection(file, section);
        }
        return removed ? Changed(path, file) : true;
    }
    if (!value) { // delete the key (every line of it in the section)
        bool removed = false;
        // Every occurrence has to go, or the next one would become the first and give its value.
        // The header index stays valid because the erased lines come after it, and a missing
        // section ends the loop at once.
        for (int i; (i = FindKey(file, header, key)) >= 0;) {
            file.lines.erase(file.lines.begin() + i);
            removed = true;
        }
        return removed ? Changed(path, file) : true;
    }

    std::string keyName = Trim(key, kBlanks);
    if (header < 0) {
        file.lines.push_back(MakeLine("[" + Trim(section, kBlanks) + "]"));
        file.lines.push_back(MakeLine(keyName + "=" + value));
        return Changed(path, file);
    }
    int index = FindKey(file, header, keyName);
    if (index >= 0) {
        // The key keeps the spelling in the file: writing "name" over "Name=1" gives "Name=2".
        // Blanks around the old '=' are not kept.
        ProfileLine line = MakeLine(file.lines[size_t(index)].name + "=" + value);
        if (line.raw == file.lines[size_t(index)].raw)
            return true; // the file already says so
        file.lines[size_t(index)] = std::move(line);
        return Changed(path, file);
    }
    // After the last entry of the section, so blank lines before the next header stay.
    size_t at = size_t(header) + 1;
    size_t end = SectionEnd(file, header);
    for (size_t i = at; i < end; ++i)
        if (file.lines[i].kind == ProfileLine::entry)
            at = i + 1;
    file.lines.insert(file.lines.begin() + long(at), MakeLine(keyName + "=" + value));
    return Changed(path, file);
}

// Gives the same text as GetPrivateProfileString but without a buffer size to cut it.
std::string GetProfileText(const std::string& section, const std::string& key,
                           const std::string& defaultText, const std::string& path)
{
    std::string value;
    if (FindProfileValue(section, key, value, path))
        return value;
    return TrimRight(defaultText, " \t");
}

// On false, value is left as it was.
bool FindProfileValue(const std::string& section, const std::string& key, std::string& value,
                      const std::string& path)
{
    std::lock_guard lock(g_mutex);
    ProfileFile& file = Load(path);
    int index = FindKey(file, FindSection(file, section), key);
    if (index < 0 || !file.lines[size_t(index)].hasValue)
        return false;
    value = file.lines[size_t(index)].value;
    return true;
}

std::vector<std::string> GetProfileSectionNames(const std::string& path)
{
    std::lock_guard lock(g_mutex);
    return SectionNames(Load(path));
}

std::vector<std::string> GetProfileKeyNames(const std::string& section, const std::string& path)
{
    std::lock_guard lock(g_mutex);
    return KeyNames(Load(path), section);
}

bool DeleteProfileKey(const std::string& section, const std::string& key, const std::string& path)
{
    return WritePrivateProfileString(section.c_str(), key.c_str(), nullptr, path);
}

bool DeleteProfileSection(const std::string& section, const std::string& path)
{
    return WritePrivateProfileString(section.c_str(), nullptr, nullptr, path);
}

CProfileChangeSet::CProfileChangeSet(const std::string& path) : path_(path)
{
    std::lock_guard lock(g_mutex);
    // Load creates the entry when the file is not cached yet, so there is a place to count the
    // depth even for a file that does not exist.
    ++Load(path_).changeSetDepth;
}

// The result of the write is lost here; callers that need to know about a failure must call Commit
// themselves.
CProfileChangeSet::~CProfileChangeSet()
{
    if (open_)
        Commit();
}

bool CProfileChangeSet::Commit()
{
    if (!open_)
        return true;
    // Cleared first, so a second Commit or the destructor does not lower the depth again.
    open_ = false;
    std::lock_guard lock(g_mutex);
    auto it = g_files.find(path_);
    if (it == g_files.end())
        return false;
    ProfileFile& file = it->second;
    // An inner change set returns true with nothing written yet; only the outermost Commit tells
    // whether the changes reached the disk.
    if (--file.changeSetDepth > 0)
        return true;
    return Flush(path_, file);
}
