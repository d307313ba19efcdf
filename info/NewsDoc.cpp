/*
 * Stores delivered news files in one folder and mirrors the index files in memory. A packet is
 * checked and written by WritePacket; an index packet then reloads the whole list from disk, while
 * an items packet only notifies, since texts are read from the file at each request. LoadIndexes
 * builds the list, sorts it and trims it to the keep count. A reload frees the SNewsIndex objects
 * held before, so pointers taken from Indexes or FindGroup do not outlive it.
 */
#include "info/NewsDoc.h"

#include "acquisition/DataRequest.h"
#include "feedlink/interface/DriverInterface.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr size_t kNewsNameLength = 8;

} // namespace

CNewsDoc::CNewsDoc(std::string folder, int keepCount) : m_folder(std::move(folder)), m_keepCount(keepCount)
{
    // Paths are built by plain concatenation, so the folder has to end in a separator.
    if (m_folder.empty() || m_folder.back() != '/')
        m_folder += '/';
    std::error_code ec;
    fs::create_directories(m_folder, ec);
    LoadIndexes();
}

CNewsDoc::~CNewsDoc() { ClearIndexes(); }

bool CNewsDoc::IsNewsFileName(const char* code, size_t size, std::string* name)
{
    if (!code)
        return false;
    const size_t length = strnlen(code, size);
    if (length != kNewsNameLength)
        return false;
    for (size_t i = 0; i < length; ++i)
        if (code[i] < '0' || code[i] > '9')
            return false;
    if (name)
        name->assign(code, length);
    return true;
}

bool CNewsDoc::WritePacket(const DriverDataBlock& block, const char* extension)
{
    std::string name;
    if (!IsNewsFileName(block.code, sizeof block.code, &name))
        return false;
    // A null pointer is accepted only with length zero, which writes an empty file.
    if (block.byteLength > kDriverDeliveryCapacity || (block.byteLength && !block.data))
        return false;
    const std::string bytes(static_cast<const char*>(block.data), block.data ? block.byteLength : 0);
    return WriteFileAtomically(m_folder + name + extension, bytes);
}

bool CNewsDoc::OnNewsIndexPacket(const DriverDataBlock& block)
{
    if (!WritePacket(block, ".lst"))
        return false;
    LoadIndexes();
    if (m_indexesChanged)
        m_indexesChanged();
    return true;
}

bool CNewsDoc::OnNewsItemsPacket(const DriverDataBlock& block)
{
    if (!WritePacket(block, ".dat"))
        return false;
    if (m_itemsArrived)
        m_itemsArrived();
    return true;
}

bool CNewsDoc::LoadIndexes()
{
    ClearIndexes();
    std::error_code ec;
    // A folder that cannot be opened or read further ends the loop through ec; the indexes loaded
    // so far stay.
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (path.extension() != ".lst")
            continue;
        const std::string title = path.stem().string();
        if (title.size() != kNewsNameLength)
            continue;
        auto index = std::make_unique<SNewsIndex>();
        index->name = title;
        index->date = uint32_t(std::strtoul(title.c_str(), nullptr, 10));
        if (LoadIndexFile(path.string(), *index))
            m_indexes.push_back(std::move(index));
    }
    // The names have equal length, so for names made of digits descending text order is also
    // descending number order.
    std::sort(m_indexes.begin(), m_indexes.end(),
              [](const auto& a, const auto& b) { return a->name > b->name; });
    // The lowest names are at the back: with a keep count of 5 and seven indexes loaded, the last
    // two go, files included.
    if (m_keepCount > 0)
        while (m_indexes.size() > size_t(m_keepCount))
            DeleteIndex(m_indexes.back().get(), true);
    return true;
}

bool CNewsDoc::LoadIndexFile(const std::string& path, SNewsIndex& index)
{
    std::vector<SInfoIndexRecord> records;
    if (!ReadInfoIndexFile(path, records))
        return false;
    for (const SInfoIndexRecord& record : records) {
        const std::string type = record.Type();
        // Groups arise in the order their types first appear, and records keep the file's order
        // inside them.
        SNewsGroup* group = FindGroup(&index, type);
        if (!group) {
            index.groups.push_back(std::make_unique<SNewsGroup>());
            group = index.groups.back().get();
            group->type = type;
        }
        group->records.push_back(record);
    }
    return true;
}

std::string CNewsDoc::GetItemText(const SNewsIndex* index, const SInfoIndexRecord* record)
{
    if (!index || !record)
        return {};
    std::string text;
    if (ReadInfoItemText(m_folder + index->name + ".dat", *record, text) == EInfoTextRead::noContentFile &&
        m_requester) {
        // Even if the request is served at once, this call returns empty text; the item has to be
        // read again after m_itemsArrived.
        SDataRequest request;
        request.mode = DATAREQ_NEWS_ITEM;
        request.entries.push_back({index->name});
        m_requester(request);
    }
    return text;
}

SNewsGroup* CNewsDoc::FindGroup(const SNewsIndex* index, const std::string& type)
{
    if (!index)
        return nullptr;
    for (const auto& group : index->groups)
        if (group->type == type)
            return group.get();
    return nullptr;
}

void CNewsDoc::DeleteIndex(SNewsIndex* index, bool deleteFiles)
{
    // Compared by address, so a pointer that is not in the list is never dereferenced.
    auto it = std::find_if(m_indexes.begin(), m_indexes.end(), [index](const auto& p) { return p.get() == index; });
    if (!index || it == m_indexes.end())
        return;
    if (deleteFiles) {
        // The files go before the erase because index->name dies with the index; removal errors
        // are ignored.
        std::error_code ec;
        fs::remove(m_folder + index->name + ".lst", ec);
        fs::remove(m_folder + index->name + ".dat", ec);
    }
    m_indexes.erase(it);
}

void CNewsDoc::ClearIndexes() { m_indexes.clear(); }
