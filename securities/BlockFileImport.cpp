/*
 * Turns block files from outside into the user's blocks in Block.xml. Both importers check the
 * file's size, convert its GBK bytes to UTF-8 and fill a temporary CSecBlock, which
 * SaveBlockToKind writes to the document under a kind. A text file gives one block, its lines
 * resolved to securities by code and name; a list file gives sections whose names lead to code
 * files beside the list. Names are checked before they serve as block, kind or file name, and
 * without a securities list in the manager nothing is imported.
 */
#include "securities/BlockFileImport.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/BlockExchange.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <sys/stat.h>

#include <unordered_set>

namespace {

const char kAllBlocksKind[] = "全部板块";
const char kOtherBlocksKind[] = "其它板块";

// The file's bytes when it is a regular file no larger than the import limit.
bool ReadImportFile(const std::string& path, std::string& bytes)
{
    struct stat st {};
    // A directory, pipe or device is turned away before any read, as reading one could block or
    // never end, and a huge file is not loaded. The size is tested again after the read because
    // the file may have grown since stat.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<size_t>(st.st_size) > kMaxBlockImportFileBytes)
        return false;
    return ReadWholeFile(path, bytes) && bytes.size() <= kMaxBlockImportFileBytes;
}

// The text's lines without their line ends ("\n", "\r\n").
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
        // Steps past the newline, so a text ending in one gives no extra empty line, while blank
        // lines inside stay: "a\r\n\r\nb" gives "a", "", "b".
        start = end + 1;
    }
    return lines;
}

// The first two non-empty trimmed fields of a line, split at tabs when it holds one, else at spaces.
std::pair<std::string, std::string> CodeAndName(const std::string& line)
{
    // With a tab in the line, spaces belong to the fields, so a name such as "A B" after a tab
    // stays whole; split at spaces, only its "A" would be kept.
    const char sep = line.find('\t') != std::string::npos ? '\t' : ' ';
    std::string fields[2];
    int n = 0;
    for (const std::string& part : SplitOn(line, sep)) {
        std::string field = Trim(part);
        if (field.empty())
            continue;
        fields[n++] = std::move(field);
        if (n == 2)
            break;
    }
    return {fields[0], fields[1]};
}

bool HoldsSection(const std::string& line)
{
    return line.find('[') != std::string::npos && line.find(']') != std::string::npos;
}

// The line without its first and last character (a section line holds at least "[" and "]").
std::string SectionName(const std::string& line) { return line.size() < 2 ? std::string() : line.substr(1, line.size() - 2); }

} // namespace

CSecurities* FindTextBlockSecurity(const std::string& code, const std::string& name, const CSecuritiesList& list)
{
    CSecurities* found = nullptr;
    std::string plainCode = code;
    size_t mark = code.find('.');
    if (mark == std::string::npos)
        mark = code.find('#');
    if (mark != std::string::npos) {
        const std::string left = code.substr(0, mark), right = code.substr(mark + 1);
        // The shorter side is put first: "600000.SH" has sides of 6 and 2 characters, so the
        // lookup is for "SH600000", with "600000" left for the wider search. Equal lengths keep
        // the written order.
        const bool leftFirst = left.size() <= right.size();
        found = list.FindSecurity(ToUpperAscii(leftFirst ? left + right : right + left));
        plainCode = leftFirst ? right : left; // the code side, for the search in every market
    }
    if (!found && !plainCode.empty())
        found = list.FindSecurityAnyMarket(ToUpperAscii(plainCode));
    // A name that finds nothing leaves the code's match in place, so a security listed under an
    // unknown name is still imported by its code.
    if (!name.empty() && (!found || found->GetName() != name))
        if (CSecurities* byName = list.FindSecurityByName(name))
            found = byName;
    return found;
}

std::vector<CSecurities*> ReadTextBlockSecurities(const std::string& text, const CSecuritiesList& list)
{
    std::vector<CSecurities*> out;
    std::unordered_set<const CSecurities*> seen;
    for (const std::string& line : SplitLines(text)) {
        const auto [code, name] = CodeAndName(line);
        if (code.empty())
            continue;
        if (CSecurities* s = FindTextBlockSecurity(code, name, list); s && seen.insert(s).second)
            out.push_back(s);
    }
    return out;
}

std::string TextBlockKindFor(const std::string& currentKind)
{
    return currentKind.empty() || currentKind == kAllBlocksKind ? std::string(kOtherBlocksKind) : currentKind;
}

int ImportTextBlockFile(CSecBlockManager& manager, const std::string& path, const std::string& currentKind)
{
    CSecuritiesList* list = manager.GetList();
    std::string title = GetPathLastComponent(path);
    if (const size_t dot = title.rfind('.'); dot != std::string::npos)
        title.erase(dot); // only the extension goes: "板块.2024.txt" is the block "板块.2024"
    std::string bytes;
    if (!list || !IsAcceptableBlockName(title) || !ReadImportFile(path, bytes))
        return 0;
    CSecBlock block(title, BLOCK_FLAG_USER); // not registered: only its stored form joins the tree
    for (CSecurities* s : ReadTextBlockSecurities(GbkToUtf8(bytes), *list))
        block.AddSecurity(s, false);
    return manager.SaveBlockToKind(&block, TextBlockKindFor(currentKind));
}

std::vector<SDefBlockSection> ParseDefBlockList(const std::string& text)
{
    std::vector<SDefBlockSection> sections;
    size_t names = 0;
    for (const std::string& line : SplitLines(text)) {
        if (sections.empty()) {
            const std::string trimmed = Trim(line);
            if (HoldsSection(trimmed))
                sections.push_back({SectionName(trimmed), {}});
            continue;
        }
        if (HoldsSection(line)) {
            sections.push_back({SectionName(line), {}});
            continue;
        }
        // Blank lines count as names here too. The test is made only on name lines, so the first
        // one past the limit ends the parse with the sections read so far.
        if (names == kMaxDefBlockNames)
            break;
        sections.back().blocks.push_back(line);
        ++names;
    }
    return sections;
}

bool IsAcceptableDefBlockName(const std::string& name)
{
    return IsAcceptableBlockName(name) && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find("..") == std::string::npos;
}

int ImportDefBlockFile(CSecBlockManager& manager, const std::string& path)
{
    std::string bytes;
    if (!manager.GetList() || !ReadImportFile(path, bytes))
        return 0;
    const std::string folder = GetDirectoryPart(path);
    int stored = 0;
    for (const SDefBlockSection& section : ParseDefBlockList(GbkToUtf8(bytes))) {
        if (!IsAcceptableDefBlockName(section.kind))
            continue;
        for (const std::string& name : section.blocks) {
            if (!IsAcceptableDefBlockName(name))
                continue;
            CSecBlock block(name, BLOCK_FLAG_USER);
            // The name is appended straight to the folder, so only names that passed the check
            // above may get here; a separator or ".." could lead out of the folder.
            const std::string file = folder + name;
            if (!ImportBlockCodeFile(file + ".BLK", &block, manager.GetList()))
                ImportBlockCodeFile(file + ".blk", &block, manager.GetList());
            // A block whose code files gave no member is neither stored nor counted, since
            // SaveBlockToKind returns 0 for it.
            if (manager.SaveBlockToKind(&block, section.kind) > 0)
                ++stored;
        }
    }
    return stored;
}
