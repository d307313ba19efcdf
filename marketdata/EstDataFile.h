#pragma once
// estdata.dat, the extended-data value store of the master list: the block
// layout of the history files (HisFileLayout.h) with its own header values
// (kind 532, version 0x0101, 40 slots of 1280 records, 500 entries of 94
// bytes, 8-byte records, data from 47,024), entry i holding the series of
// statistic item i. The entries carry no codes.
//
// Nothing read is trusted: a file of another kind, cut short, or whose
// header describes another layout is set aside (name + ".bad") and a new one
// made; an entry whose count passes its capacity or whose block numbers lie
// past the counter or are shared reads nothing and takes no writes. Every
// write is one crash-safe operation of the block file. Any thread may call;
// the calls are serialised.

#include "marketdata/HisBlockFile.h"
#include "marketdata/HisEntryIO.h"
#include "marketdata/HisFileLayout.h"
#include "securities/EstData.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

// The header of a new estdata.dat.
SHisFileHeader MakeEstDataPreset();

class CEstDataFile : public IEstDataStore {
public:
    // Opens the file at path, or makes it when it is missing or not one of
    // ours (that one set aside); null when neither can be done, or when the
    // file is there but cannot be opened.
    static std::unique_ptr<CEstDataFile> Open(const std::string& path);

    uint32_t Count(int entry) override;
    uint32_t Write(int entry, const SExtValue* records, uint32_t n) override;
    uint32_t Read(int entry, std::vector<SExtValue>& out) override;

    const SHisFileHeader& GetHeader() const { return m_header; }

private:
    bool Load(bool* damaged);
    bool Create(const std::string& path);
    // The entry's offset, 0 for one out of range or damaged.
    uint32_t EntryOffset(int entry) const;
    uint32_t CountLocked(int entry);
    // The entry's count and blocks; false (a file error reported) when it has none to read.
    bool ReadTable(int entry, SEntryTable& table) const;

    CHisBlockFile m_file;
    SHisFileHeader m_header;
    std::set<uint32_t> m_damaged;
    std::mutex m_mutex;
};
