// Block exchange formats: the INI-like block text (export, import, the data
// driver's block definitions) and other programs' *.SBK and *.blk list files.
//
// Block text comes from outside (files of other programs, the data driver), so
// names and codes are checked before they reach Block.xml: a block or kind
// name is at most kMaxBlockNameBytes GBK bytes, has no ',' (the separator of
// the kind lists) and is one valid path component; a code is 3 to 12 ASCII
// letters or digits. The driver's text is parsed in memory.

#include "securities/BlockExchange.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <cstring>

namespace {

bool ContainsAny(const std::string& text, std::initializer_list<const char*> words)
{
    for (const char* w : words)
        if (text.find(w) != std::string::npos)
            return true;
    return false;
}

void AddCode(const std::string& code, CSecBlock& block, CSecuritiesList* list)
{
    if (!list || code.empty())
        return;
    if (CSecurities* s = list->FindSecurity(code))
        block.AddSecurity(s, false);
}

} // namespace

bool IsAcceptableBlockName(const std::string& name)
{
    if (name.empty() || name.find(',') != std::string::npos || GbkLength(name) > kMaxBlockNameBytes)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F)
            return false;
    return IsValidFileName(name) != 0 && name != "." && name != "..";
}

bool IsAcceptableFullCode(const std::string& code)
{
    if (code.size() < 3 || code.size() > kBlockCodeRecordSize)
        return false;
    for (unsigned char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

std::string CodeOfRecord(const char* record)
{
    const void* zero = std::memchr(record, 0, kBlockCodeRecordSize);
    const size_t n = zero ? static_cast<const char*>(zero) - record : kBlockCodeRecordSize;
    return std::string(record, n);
}

// ---- block text -------------------------------------------------------------------

int CSecBlockManager::ImportBlockIniFile(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return 0;
    return ImportBlockIniText(GbkToUtf8(bytes));
}

int CSecBlockManager::ImportBlockIniText(const std::string& text)
{
    CSaveHold hold(*this);
    int count = 0;
    std::string kind;
    size_t start = 0;
    while (start < text.size() && count < kMaxImportedBlocks) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line(text, start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        const size_t open = line.find('[');
        const size_t close = line.find(']');
        if (open != std::string::npos && close != std::string::npos) {
            kind = close > open ? line.substr(open + 1, close - open - 1) : std::string();
            // Sections of foreign markets and of indexes are left out, and so
            // is a kind name that could not be stored safely.
            if (ContainsAny(kind, {"香港", "美股", "指数"}) || !IsAcceptableBlockName(kind))
                kind.clear();
            continue;
        }
        const size_t eq = line.find('=');
        if (eq == std::string::npos || kind.empty())
            continue;
        const std::string name = Trim(line.substr(0, eq), " \t");
        if (ContainsAny(name, {"大智慧", "指数"}) || name == "深证综指" || name == "深证Ａ指" || name == "深证Ｂ指" ||
            name == "上证综指" || !IsAcceptableBlockName(name))
            continue;
        std::vector<std::string> codes;
        for (std::string& piece : SplitOn(std::string_view(line).substr(eq + 1), ' ')) {
            if (piece.empty())
                continue;
            if (codes.size() >= kMaxBlockCodesPerLine)
                break;
            if (IsAcceptableFullCode(piece))
                codes.push_back(std::move(piece));
        }
        WriteBlocksXml(name, codes, BLOCK_FLAG_USER);
        AddBlockToKindXml(kind, name);
        ++count;
    }
    return count;
}

std::string CSecBlockManager::BuildBlockIniText() const
{
    std::string text;
    for (const auto& [key, kind] : m_mapKinds) {
        if (kind->m_strName.empty())
            continue;
        text += "[" + kind->m_strName + "]\r\n";
        for (const CSecBlock* child : kind->Children()) {
            if (child->m_strName.empty() || child->Members().empty())
                continue;
            text += child->m_strName + "=";
            for (const CSecurities* s : child->Members())
                text += s->GetFullCode() + " ";
            text += "\r\n";
        }
    }
    return text;
}

void CSecBlockManager::ExportBlockIniFile(const std::string& path) const
{
    const std::string text = BuildBlockIniText();
    if (!text.empty())
        WriteFileAtomically(path, Utf8ToGbk(text));
}

void CSecBlockManager::OnBlockDataPacket(const std::string& gbkText)
{
    // Parsed where it lies: no file outside our folders holds the driver's text.
    ImportBlockIniText(GbkToUtf8(gbkText));
    Reload();
}

// ---- other programs' list files ---------------------------------------------------

bool ImportSelfListArchive(const std::string& path, CSecBlock* block, CSecuritiesList* list)
{
    if (!block)
        return false;
    if (!list)
        list = CSecuritiesList::GetGlobal();
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    try {
        CArchive ar(&file, CArchive::load);
        uint32_t head;
        for (int i = 0; i < 3; ++i)
            ar >> head;
        ar.ReadRawString();
        ar.ReadRawString();
        uint32_t count = 0;
        ar >> count;
        char record[kBlockCodeRecordSize];
        for (uint32_t i = 0; i < count; ++i) {
            ar.ReadExact(record, sizeof record);
            AddCode(CodeOfRecord(record), *block, list);
        }
    } catch (const CArchiveException&) {
        return false;
    } catch (const CFileException&) {
        return false;
    }
    return !block->Members().empty();
}

bool ImportBlockCodeFile(const std::string& path, CSecBlock* block, CSecuritiesList* list)
{
    if (!block)
        return false;
    if (!list)
        list = CSecuritiesList::GetGlobal();
    CFile file;
    if (!file.Open(path, CFile::modeRead))
        return false;
    try {
        const uint64_t length = file.GetLength();
        if (length >= 4) {
            file.Seek(4, CFile::begin);
            const uint64_t n = (length - 4) / kBlockCodeRecordSize;
            char record[kBlockCodeRecordSize];
            for (uint64_t i = 0; i < n; ++i) {
                if (file.Read(record, sizeof record) != sizeof record)
                    continue; // a record that cannot be read whole is skipped
                AddCode(CodeOfRecord(record), *block, list);
            }
        }
    } catch (const CFileException&) {
        return false;
    }
    return !block->Members().empty();
}
