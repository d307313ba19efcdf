#pragma once
// The news document: writes the news index (.lst) and content (.dat) files
// the data driver delivers into the news folder, keeps the newest index files
// in memory grouped by news type, deletes index files beyond the configured
// count, and reads an item's text on demand, asking the driver for a content
// file that is missing.
//
// File names come from the delivery's code field, that is from the quote
// server: only a code of exactly eight digits (a date) names a file, so no
// delivery writes outside the folder. Index records are held against the
// content file before any byte of it is read.
//
// Threads: GUI thread only.

#include "info/NewsIndex.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DriverDataBlock;
struct SDataRequest;

class CNewsDoc {
public:
    // folder: the news folder (made when missing); keepCount: how many index
    // files to keep, 0 or less keeps all. Loads the indexes.
    CNewsDoc(std::string folder, int keepCount);
    ~CNewsDoc();
    CNewsDoc(const CNewsDoc&) = delete;
    CNewsDoc& operator=(const CNewsDoc&) = delete;

    // Where a missing content file is asked for (request mode 9, one entry
    // whose code is the index name); none: nothing is asked.
    void SetRequester(std::function<void(SDataRequest&)> requester) { m_requester = std::move(requester); }
    // Called after the indexes were reloaded from a new index file, and after
    // a content file arrived (for the open view to show its item again).
    void SetIndexesChanged(std::function<void()> handler) { m_indexesChanged = std::move(handler); }
    void SetItemsArrived(std::function<void()> handler) { m_itemsArrived = std::move(handler); }

    // Data kinds 15 and 16: the payload written as <folder><code>.lst / .dat.
    // False when the code is no news file name or the file cannot be written.
    bool OnNewsIndexPacket(const DriverDataBlock& block);
    bool OnNewsItemsPacket(const DriverDataBlock& block);

    bool LoadIndexes();
    // The item's text as UTF-8 (up to its first zero byte); empty when the
    // index or record is missing, the record's range does not lie inside the
    // content file, or the content file is missing (then it is asked for).
    std::string GetItemText(const SNewsIndex* index, const SInfoIndexRecord* record);
    static SNewsGroup* FindGroup(const SNewsIndex* index, const std::string& type);
    // Takes one of the loaded indexes out of the list and frees it, with its
    // files when deleteFiles; the pointer is invalid afterwards. (An index is
    // never freed while the list still holds it.)
    void DeleteIndex(SNewsIndex* index, bool deleteFiles);
    void ClearIndexes();

    const std::vector<std::unique_ptr<SNewsIndex>>& Indexes() const { return m_indexes; }
    const std::string& Folder() const { return m_folder; }
    int KeepCount() const { return m_keepCount; }

    // Whether code (up to its first zero byte within size) names a news file: eight digits.
    static bool IsNewsFileName(const char* code, size_t size, std::string* name = nullptr);

private:
    bool LoadIndexFile(const std::string& path, SNewsIndex& index);
    bool WritePacket(const DriverDataBlock& block, const char* extension);

    std::string m_folder; // with a trailing '/'
    int m_keepCount;
    std::vector<std::unique_ptr<SNewsIndex>> m_indexes; // newest first
    std::function<void(SDataRequest&)> m_requester;
    std::function<void()> m_indexesChanged;
    std::function<void()> m_itemsArrived;
};
