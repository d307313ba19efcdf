/*
 * Upgrades the program's files in two steps joined by a list on disk. StageUpgradePackages checks
 * the downloaded packages, unpacks them under the upgrade folder and, last of all, writes the list
 * of unpacked files; ApplyStagedUpgrade replaces nothing without that list, and otherwise copies
 * each file beside its target and swaps it in by renaming. Replaced files stay as .old until the
 * next apply, which deletes them from a second list kept in the program folder.
 */
#include "acquisition/StagedUpgrade.h"

#include "foundation/zip/QvZip.h"
#include "platform/core/DataRoot.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr const char* kStaged = "staged";
constexpr const char* kReady = "ready";
constexpr const char* kOldList = ".upgrade-old";

// Case does not matter, but the url must end there: "a/b.Zip" passes, "b.zip?v=1" does not.
bool EndsWithZip(const std::string& url)
{
    if (url.size() < 4)
        return false;
    std::string tail = url.substr(url.size() - 4);
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return tail == ".ZIP";
}

// A staged name as the list keeps it: relative, no "." or ".." parts, no empty part.
bool IsPlainRelative(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos || name.find('\0') != std::string::npos)
        return false;
    std::istringstream parts(name);
    std::string part;
    while (std::getline(parts, part, '/'))
        if (part.empty() || part == "." || part == "..")
            return false;
    // getline yields no last empty part, so "a/" would pass the loop as just "a"; "a//b" is caught
    // inside it.
    return name.back() != '/';
}

// Written to a .tmp beside the path and renamed once closed, so a reader finds the former text or
// the whole new one, not a half.
bool WriteWhole(const fs::path& path, const std::string& text)
{
    const fs::path temp = path.string() + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush())
            return false;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return !ec;
}

// The names come from disk, so each is checked again before it may lead to a deletion; one with
// ".." could reach outside the program folder.
void RemoveOldOnes(const fs::path& program)
{
    std::ifstream list(program / kOldList);
    std::string name;
    std::error_code ec;
    while (std::getline(list, name))
        if (IsPlainRelative(name))
            fs::remove(program / (name + ".old"), ec);
    list.close();
    fs::remove(program / kOldList, ec);
}

} // namespace

SStageResult StageUpgradePackages(const std::vector<UpgradeJob>& jobs, const std::string& upgradeFolder)
{
    SStageResult result;
    const fs::path upgrade(upgradeFolder);
    const fs::path staged = upgrade / kStaged;
    std::error_code ec;
    // The list goes before the files it names: stopped in between, the folder holds no list for
    // files already gone.
    fs::remove(upgrade / kReady, ec);
    fs::remove_all(staged, ec);
    // Every package is checked before any is unpacked.
    for (const UpgradeJob& job : jobs) {
        if (job.result != 0)
            continue;
        if (!IsSha256Hex(job.sha256) || FileSha256Hex(job.localFile) != job.sha256) {
            result.message = "升级包[" + job.packageName + "]校验失败，未进行升级";
            return result;
        }
    }
    fs::create_directories(staged, ec);
    for (const UpgradeJob& job : jobs) {
        if (job.result != 0 || !EndsWithZip(job.url))
            continue;
        std::vector<std::string> skipped;
        const int n = CQvZip::Unzip(job.localFile, staged.string(), &skipped);
        // One refused entry drops the whole staging, packages unpacked before it included.
        if (!skipped.empty() || n < 0) {
            fs::remove_all(staged, ec);
            result.message = "升级包[" + job.packageName + "]含有不安全或损坏的文件，未进行升级";
            return result;
        }
        result.staged += n;
    }
    // Listed from the disk rather than from the counts, so a file carried by two packages appears
    // once.
    std::string list;
    for (auto it = fs::recursive_directory_iterator(staged, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            list += fs::relative(it->path(), staged, ec).generic_string() + "\n";
    if (list.empty()) {
        fs::remove_all(staged, ec);
        result.ok = true;
        result.staged = 0;
        return result;
    }
    if (!WriteWhole(upgrade / kReady, list)) {
        fs::remove_all(staged, ec);
        result.message = "升级文件无法保存，未进行升级";
        return result;
    }
    result.ok = true;
    return result;
}

int ApplyStagedUpgrade(const std::string& upgradeFolder, const std::string& programFolder, std::string* error)
{
    const fs::path upgrade(upgradeFolder), program(programFolder);
    const fs::path staged = upgrade / kStaged;
    std::error_code ec;
    RemoveOldOnes(program);
    std::ifstream ready(upgrade / kReady);
    if (!ready)
        return 0;
    std::vector<std::string> names;
    std::string name;
    while (std::getline(ready, name)) {
        // The list is read back from disk: each name must be a plain file of the staging.
        const fs::path source = staged / name;
        // is_regular_file follows links, hence the separate test for one.
        if (!IsPlainRelative(name) || fs::is_symlink(source, ec) || !fs::is_regular_file(source, ec)) {
            if (error)
                *error = "升级文件列表已损坏";
            fs::remove(upgrade / kReady, ec);
            return -1;
        }
        names.push_back(name);
    }
    ready.close();
    // Written beside each target first, so a failure leaves every target as it was.
    for (const std::string& n : names) {
        const fs::path target = program / n;
        fs::create_directories(target.parent_path(), ec);
        fs::copy_file(staged / n, target.string() + ".new", fs::copy_options::overwrite_existing, ec);
        if (!ec && fs::exists(target))
            fs::permissions(target.string() + ".new", fs::status(target).permissions(), ec);
        // The ready list and the staging stay, so the next call tries again.
        if (ec) {
            for (const std::string& m : names)
                fs::remove((program / m).string() + ".new", ec);
            if (error)
                *error = "升级文件无法写入程序文件夹";
            return -1;
        }
    }
    std::string oldList;
    int applied = 0;
    // For "bin/a" the present file becomes bin/a.old, then bin/a.new becomes bin/a; a target that
    // does not exist yet skips the first rename.
    for (const std::string& n : names) {
        const fs::path target = program / n;
        if (fs::exists(target)) {
            fs::rename(target, target.string() + ".old", ec);
            if (!ec)
                oldList += n + "\n";
        }
        fs::rename(target.string() + ".new", target, ec);
        // An old file moved aside takes its place back and the rest go on, so a partial apply
        // returns the count replaced, with error set.
        if (ec) {
            fs::rename(target.string() + ".old", target, ec);
            if (error)
                *error = "升级文件无法替换";
            continue;
        }
        ++applied;
    }
    WriteWhole(program / kOldList, oldList);
    fs::remove(upgrade / kReady, ec);
    fs::remove_all(staged, ec);
    return applied;
}

namespace {
std::string g_programFolder;
} // namespace

std::string UpgradeProgramFolder()
{
    // An empty folder stays empty: a slash added to it would name the root.
    std::string folder = g_programFolder.empty() ? GetExecutableDirectory() : g_programFolder;
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    return folder;
}

void SetUpgradeProgramFolder(const std::string& folder)
{
    g_programFolder = folder;
}
