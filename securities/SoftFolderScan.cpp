/*
 * Searches the folder of another stock program for the securities in its user lists and the paths
 * of its trade programs. ScanSoftFolder fills one result, picks the scanner for the kind and keeps
 * the result only when either was found. The scanners read that program's own files; listed codes
 * are resolved against the given master list and trade paths pass through AddTrustEntry. A missing
 * file or folder leaves its part empty without failing the rest.
 */
#include "securities/SoftFolderScan.h"

#include "foundation/ini/IniFileB.h"
#include "platform/text/Gbk.h"
#include "securities/BlockExchange.h"
#include "securities/SecBlock.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::array<SImpSoftItem, 6> kItems = {{
    {IMP_SOFT_TDX, "通达信", "tdx"},
    {IMP_SOFT_THS, "同花顺", "同花顺"},
    {IMP_SOFT_YM, "益盟操盘手", "ymLevel2"},
    {IMP_SOFT_QL, "钱龙", "QL"},
    {IMP_SOFT_DZH, "大智慧", "dzh"},
    {IMP_SOFT_FOX, "飞狐交易师", "fox"},
}};

bool IsDir(const std::string& path)
{
    // The error_code overload makes a missing or unreadable path count as no folder instead of
    // throwing.
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool ReadBytes(const std::string& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Files of the folder whose names match prefix*suffix (suffix compared without case), sorted.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& prefix, const std::string& suffix)
{
    std::vector<std::string> files;
    std::error_code ec;
    // A successful increment(ec) clears an error left by is_regular_file, so an entry that cannot
    // be examined is skipped without ending the loop. A folder that cannot be opened yields no
    // files.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!it->is_regular_file(ec) || name.size() < prefix.size() + suffix.size())
            continue;
        // The length test above keeps prefix and suffix from overlapping and the suffix pointer
        // inside the name: for "ymLevel2" and ".ini" the shortest match is the 12 characters of
        // "ymLevel2.ini".
        if (name.compare(0, prefix.size(), prefix) != 0 ||
            strcasecmp(name.c_str() + name.size() - suffix.size(), suffix.c_str()) != 0)
            continue;
        files.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool ReadIni(const std::string& path, CIniFileB& ini)
{
    ini.SetPath(path);
    return ini.ReadFile();
}

void AppendBlockMembers(const CSecBlock& block, SImpSoftResult& r)
{
    r.securities.insert(r.securities.end(), block.Members().begin(), block.Members().end());
}

void ReadBlockFiles(const std::string& folder, const char* prefix, const char* suffix, bool archive,
                    CSecuritiesList& list, SImpSoftResult& r)
{
    if (!IsDir(folder))
        return;
    // The importers fill a block, so a scratch one gathers the members of all the files before
    // they are appended to the result.
    CSecBlock temp("temp");
    for (const std::string& file : MatchingFiles(folder, prefix, suffix))
        archive ? ImportSelfListArchive(file, &temp, &list) : ImportBlockCodeFile(file, &temp, &list);
    AppendBlockMembers(temp, r);
}

void ScanFox(const std::string& folder, CSecuritiesList& list, SImpSoftResult& r)
{
    ReadBlockFiles(folder + "/stkblock", "自选", ".SBK", true, list, r);
    CIniFileB ini;
    if (!IsDir(folder + "/System") || !ReadIni(folder + "/System/option.ini", ini))
        return;
    if (std::string app = ini.GetValue("System", "AppName"); !app.empty())
        r.name = app;
    for (const char* key : {"TradeSysPath", "TradeSysPath2"})
        AddTrustEntry(r, {"", ini.GetValue("ThirdPart", key)}, IMP_SOFT_FOX);
}

void ScanTdx(const std::string& folder, CSecuritiesList& list, SImpSoftResult& r)
{
    std::string bytes;
    if (ReadBytes(folder + "/T0002/blocknew/ZXG.blk", bytes)) {
        std::istringstream lines(bytes);
        for (std::string line; std::getline(lines, line);) {
            // getline stops at the line feed, so a CRLF line keeps its '\r'; left in, it would
            // make the length 8 and fail the 7-character test in TdxListLineCode.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (const std::string code = TdxListLineCode(line); !code.empty())
                if (CSecurities* s = list.FindSecurity(code))
                    r.securities.push_back(s);
        }
    }
    CIniFileB ini;
    if (!ReadIni(folder + "/CONNECT.CFG", ini))
        return;
    AddTrustEntry(r, {"通达信默认委托", ini.GetValue("EXTERN", "WTPATH")}, IMP_SOFT_TDX);
    // Gaps in the numbering are passed over. The name is tested here because AddTrustEntry would
    // give an unnamed entry a default one.
    for (int i = 0; i <= 10; ++i) {
        const std::string name = ini.GetValue("EXTERN", "WTNAME" + std::to_string(i));
        const std::string path = ini.GetValue("EXTERN", "WTPATH" + std::to_string(i));
        if (!name.empty() && !path.empty())
            AddTrustEntry(r, {name, path}, IMP_SOFT_TDX);
    }
}

void ScanThs(const std::string& folder, CSecuritiesList& list, SImpSoftResult& r)
{
    std::string bytes;
    // The name stays empty when UserData.dat cannot be read; the list is then skipped, but
    // xiadan.exe is still looked for.
    const std::string user = ReadBytes(folder + "/UserData.dat", bytes) ? GbkToUtf8(ThsUserName(bytes)) : "";
    CIniFileB ini;
    // The user name names a folder: no separators or dot names, so it stays inside.
    const bool plain = !user.empty() && user != "." && user != ".." && user.find_first_of("/\\") == std::string::npos;
    if (plain && IsDir(folder + "/" + user) && ReadIni(folder + "/" + user + "/StockBlock.ini", ini))
        for (const std::string& code : ThsListCodes(ini.GetValue("BLOCK_STOCK_CONTEXT", "21")))
            if (CSecurities* s = list.FindSecurityAnyMarket(code))
                r.securities.push_back(s);
    std::error_code ec;
    if (fs::exists(folder + "/xiadan.exe", ec))
        AddTrustEntry(r, {user.empty() ? "同花顺" : "同花顺-" + user, folder + "/xiadan.exe"}, IMP_SOFT_THS);
}

void ScanYm(const std::string& folder, CSecuritiesList& list, SImpSoftResult& r)
{
    for (const std::string& file : MatchingFiles(folder, "ymLevel2", ".ini")) {
        CIniFileB ini;
        if (ReadIni(file, ini))
            AddTrustEntry(r, {"", ini.GetValue("System", "YBTrade")}, IMP_SOFT_YM);
    }
    const std::string group = folder + "/Group/自定义板块";
    if (!IsDir(group))
        return;
    for (const std::string& file : MatchingFiles(group, "", ".BLK")) {
        std::string bytes;
        if (ReadBytes(file, bytes))
            for (const std::string& code : YmListCodes(bytes))
                if (CSecurities* s = list.FindSecurityAnyMarket(code))
                    r.securities.push_back(s);
    }
}

void ScanQl(const std::string& folder, SImpSoftResult& r)
{
    std::vector<fs::path> users;
    std::error_code ec;
    for (fs::directory_iterator it(folder + "/usrcfg", ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && fs::exists(it->path() / "global_conf.ini", ec))
            users.push_back(it->path());
    if (users.empty())
        return;
    std::sort(users.begin(), users.end()); // a listing order of its own: the names'
    CIniFileB ini;
    // Only the first folder in that order is read; the settings of other users are not merged.
    if (!ReadIni((users.front() / "global_conf.ini").string(), ini))
        return;
    // The slots run from TradeName01 to TradeName09, and AddTrustEntry drops those without a path.
    for (int i = 1; i <= 9; ++i) {
        const std::string n = std::to_string(i);
        AddTrustEntry(r, {ini.GetValue("TRADE.F12", "TradeName0" + n), ini.GetValue("TRADE.F12", "TradePath0" + n)},
                      IMP_SOFT_QL);
    }
}

} // namespace

const std::array<SImpSoftItem, 6>& GetImpSoftItems() { return kItems; }

std::string GetImpSoftName(uint16_t kind)
{
    for (const SImpSoftItem& item : kItems)
        if (item.kind == kind)
            return item.name;
    return {};
}

// The program is taken by value so that it can be named and then moved into the result. Without a
// path there is no entry; without a name it gets the kind's name followed by "导入委托".
void AddTrustEntry(SImpSoftResult& result, STrustProgram program, uint16_t kind)
{
    if (program.path.empty())
        return;
    if (program.name.empty())
        program.name = GetImpSoftName(kind) + "导入委托";
    result.trusts.push_back(std::move(program));
}

// Seven characters are read as a market digit and a six-character code: "0000001" becomes
// "SZ000001" and "1600000" becomes "SH600000". With another first character the line is returned
// as it is; any other length gives an empty string.
std::string TdxListLineCode(const std::string& line)
{
    if (line.size() != 7)
        return {};
    if (line[0] == '0')
        return "SZ" + line.substr(1);
    if (line[0] == '1')
        return "SH" + line.substr(1);
    return line;
}

std::string ThsUserName(const std::string& bytes)
{
    if (bytes.size() <= 5)
        return {};
    // The name runs from offset 5 to the first 0x00 or 0x0F byte, or to the end. The length 2 is
    // passed because the literal would otherwise end at its leading zero byte and lose both
    // delimiters.
    const size_t end = bytes.find_first_of(std::string("\x00\x0F", 2), 5);
    return bytes.substr(5, end == std::string::npos ? std::string::npos : end - 5);
}

// Commas separate the entries, colons their fields: "17:600000:x" gives "SH600000", "33:000001"
// gives "SZ000001" and "5:123" the bare "123", which FindSecurityAnyMarket can try in each market.
// Entries without a colon or with a negative market number are dropped.
std::vector<std::string> ThsListCodes(const std::string& value)
{
    std::vector<std::string> codes;
    std::istringstream items(value);
    for (std::string item; std::getline(items, item, ',');) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string market = item.substr(0, colon);
        std::string code = item.substr(colon + 1);
        code = code.substr(0, code.find(':'));
        if (std::atoi(market.c_str()) < 0)
            continue;
        codes.push_back(market.rfind('1', 0) == 0 ? "SH" + code : market.rfind('3', 0) == 0 ? "SZ" + code : code);
    }
    return codes;
}

// Each 4 bytes hold one number; leftover bytes at the end are ignored. 1000001 has seven digits
// and gives "SZ000001", its leading 1 having preserved the zeros; 600000 has six and gives
// "SH600000".
std::vector<std::string> YmListCodes(const std::string& bytes)
{
    std::vector<std::string> codes;
    for (size_t at = 0; at + 4 <= bytes.size(); at += 4) {
        uint32_t u = 0;
        // Shifting in the highest byte first reads little-endian data on any machine: the bytes C0
        // 27 09 00 give 0x000927C0, which is 600000.
        for (int b = 3; b >= 0; --b)
            u = (u << 8) | static_cast<unsigned char>(bytes[at + static_cast<size_t>(b)]);
        const std::string digits = std::to_string(static_cast<int32_t>(u));
        if (digits.size() == 7)
            codes.push_back("SZ" + digits.substr(1));
        else if (digits.size() == 6)
            codes.push_back("SH" + digits);
    }
    return codes;
}

bool IsRunnableProgram(const std::string& path)
{
    // A folder can carry execute permission too, so the file type is tested before access().
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

bool ScanSoftFolder(const std::string& folder, uint16_t kind, CSecuritiesList& list,
                    std::vector<SImpSoftResult>& results)
{
    SImpSoftResult r;
    r.kind = kind;
    r.folder = folder;
    r.name = GetImpSoftName(kind);
    // The folder's own time stands for its installation: Linux keeps no creation time everywhere.
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        r.created = static_cast<int64_t>(st.st_mtime);
    switch (kind) {
    case IMP_SOFT_DZH: ReadBlockFiles(folder + "/userData/block", "自选", ".blk", false, list, r); break;
    case IMP_SOFT_FOX: ScanFox(folder, list, r); break;
    case IMP_SOFT_TDX: ScanTdx(folder, list, r); break;
    case IMP_SOFT_THS: ScanThs(folder, list, r); break;
    case IMP_SOFT_YM: ScanYm(folder, list, r); break;
    case IMP_SOFT_QL: ScanQl(folder, r); break;
    // An unknown kind collects nothing, so the test below returns false and leaves results
    // untouched.
    default: break;
    }
    r.hasList = !r.securities.empty();
    r.hasTrust = !r.trusts.empty();
    if (!r.hasList && !r.hasTrust)
        return false;
    results.push_back(std::move(r));
    return true;
}
