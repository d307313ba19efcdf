/*
 * Moves an entry's records between memory and the file's blocks, and keeps the table and the
 * header counter that say which blocks are in use. Reads and writes both turn a record index into
 * a slot and a position, then walk the slots until the wanted records are done. A write also takes
 * new block numbers from the caller's header, so that header has to stay in step with the file.
 * The block functions let file exceptions through; the two wrappers at the end turn them into a
 * message and a result of 0.
 */
#include "marketdata/HisEntryIO.h"

#include "marketdata/HisBlockFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/MessageBox.h"

#include <algorithm>

void SEntryTable::Read(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset)
{
    // Kept by the thread: a read of every security's table allocates nothing.
    static thread_local std::vector<unsigned char> raw;
    // The buffer still holds the bytes of the entry read before, so it is zeroed: bytes the file
    // does not hold then count as zero instead of as another entry's numbers.
    raw.assign(4 + 2 * size_t(header.slotsPerEntry), 0);
    file.ReadAt(entryOffset + kHisCodeBytes, raw.data(), raw.size());
    count = GetU32(raw.data());
    blocks.resize(header.slotsPerEntry);
    for (size_t i = 0; i < blocks.size(); ++i)
        blocks[i] = GetU16(raw.data() + 4 + 2 * i);
}

// Leaves the record count alone, so a caller that changes both must also call WriteCount.
void SEntryTable::WriteBlocks(CHisBlockFile& file, uint32_t entryOffset) const
{
    std::vector<unsigned char> raw(2 * blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        PutU16(raw.data() + 2 * i, blocks[i]);
    file.WriteAt(entryOffset + kEntryTableOffset, raw.data(), raw.size());
}

void SEntryTable::WriteCount(CHisBlockFile& file, uint32_t entryOffset, uint32_t count)
{
    unsigned char raw[4];
    PutU32(raw, count);
    file.WriteAt(entryOffset + kHisCodeBytes, raw, 4);
}

std::set<uint32_t> FindDamagedEntries(const SHisFileHeader& h, const unsigned char* table, uint32_t entries)
{
    std::set<uint32_t> damagedEntries;
    // For each block, the index of the last entry seen using it, or -1 while none has.
    std::vector<int32_t> owner(h.blocksAllocated, -1);
    for (uint32_t i = 0; i < entries; ++i) {
        const unsigned char* e = table + size_t(i) * h.entrySize;
        bool damaged = GetU32(e + kHisCodeBytes) > h.EntryCapacity();
        for (uint32_t s = 0; s < h.slotsPerEntry; ++s) {
            const uint16_t block = GetU16(e + kEntryTableOffset + 2 * s);
            if (block == kNoBlock)
                continue;
            // This test has to come before the lookup below, since owner has no element for such a
            // number.
            if (block >= h.blocksAllocated) {
                damaged = true;
                continue;
            }
            // If entries 0 and 3 both name block 7, entry 3 finds owner 0 here and both offsets go
            // into the set. An entry naming a block twice finds itself as the owner.
            if (owner[block] >= 0) {
                damaged = true;
                damagedEntries.insert(h.EntryOffset(uint32_t(owner[block])));
            }
            owner[block] = int32_t(i);
        }
        if (damaged)
            damagedEntries.insert(h.EntryOffset(i));
    }
    return damagedEntries;
}

void WriteHeaderCounter(CHisBlockFile& file, const SHisFileHeader& header)
{
    unsigned char raw[4];
    PutU32(raw, header.blocksAllocated);
    file.WriteAt(20, raw, 4);
}

void WriteHeader(CHisBlockFile& file, const SHisFileHeader& header)
{
    unsigned char raw[kHisHeaderSize];
    header.Encode(raw);
    file.WriteAt(0, raw, sizeof raw);
}

int ReadEntryBlocks(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset, void* buffer,
                    int total, int wanted, int start)
{
    if (!buffer || total <= 0 || wanted <= 0 || header.recordsPerBlock == 0)
        return 0;
    SEntryTable table;
    table.Read(file, header, entryOffset);
    return ReadEntryBlocks(file, header, table, buffer, total, wanted, start);
}

int ReadEntryBlocks(const CHisBlockFile& file, const SHisFileHeader& header, const SEntryTable& table, void* buffer,
                    int total, int wanted, int start)
{
    if (!buffer || total <= 0 || wanted <= 0 || header.recordsPerBlock == 0)
        return 0;
    // Capped before the start is worked out, so that the newest records are counted back from an
    // index the table can reach.
    total = int(std::min<uint32_t>(uint32_t(total), header.EntryCapacity()));
    const int rpb = header.recordsPerBlock;
    const size_t rs = header.recordSize;
    // With 10 records, a negative start and 4 wanted, reading begins at index 6; with 20 wanted it
    // would be -10 and becomes 0.
    int pos = start < 0 ? total - wanted : start;
    if (pos < 0)
        pos = 0;
    auto* out = static_cast<unsigned char*>(buffer);
    int read = 0;
    // The records of consecutive slots whose blocks follow each other in the
    // file form one run, read at once.
    uint64_t runAt = 0;
    int runRecords = 0;
    // Reads the pending run to just behind the records already in the buffer. Only whole records
    // are counted, and false means the file ended before the run did.
    auto readRun = [&]() {
        const size_t bytes = size_t(runRecords) * rs;
        const size_t got = file.ReadAt(runAt, out + size_t(read) * rs, bytes);
        read += int(got / rs);
        runRecords = 0;
        return got == bytes;
    };
    // A block number past the allocation counter names no block of this entry.
    for (int slot = pos / rpb; slot < int(table.blocks.size()) && table.blocks[slot] != kNoBlock &&
                               table.blocks[slot] < header.blocksAllocated && read + runRecords < wanted;
         ++slot) {
        const int inBlock = pos % rpb;
        // Only the first slot can begin inside its block; with 100 records per block, start 250
        // gives slot 2, position 50 and at most 50 records from it.
        const int take = std::min({rpb - inBlock, total - pos, wanted - read - runRecords});
        if (take <= 0)
            break;
        const uint64_t at = header.BlockOffset(table.blocks[slot]) + uint64_t(inBlock) * rs;
        // A block that does not begin where the run ends forces the run out first. With 100
        // records per block, adjoining blocks 5 and 6 followed by block 9 give one read of 200
        // records and then another.
        if (runRecords > 0 && at != runAt + uint64_t(runRecords) * rs && !readRun())
            return read; // the file ends inside the block
        if (runRecords == 0)
            runAt = at;
        runRecords += take;
        pos += take;
    }
    // The loop reads a run only when a later block breaks it, so the last one is still pending
    // here.
    if (runRecords > 0)
        readRun();
    return read;
}

int WriteEntryBlocks(CHisBlockFile& file, SHisFileHeader& header, uint32_t entryOffset, const void* source,
                     int oldCount, int start, int newTotal, int n, bool growByN)
{
    // Emptying an entry keeps its block numbers in the table, and a later write fills those blocks
    // again before taking new ones.
    if (newTotal <= 0 || n <= 0) {
        SEntryTable::WriteCount(file, entryOffset, 0);
        return 0;
    }
    if (uint32_t(newTotal) > header.EntryCapacity() || start < 0)
        return 0;
    SEntryTable table;
    table.Read(file, header, entryOffset);
    // Records past the new end are dropped: start 95, newTotal 100 and n 10 leave 5 to write.
    n = std::min(n, newTotal - start);
    if (n <= 0)
        return 0;
    const int rpb = header.recordsPerBlock;
    const size_t rs = header.recordSize;

    // Every slot up to the one holding the new last record (or, when growing,
    // old count + n) needs a block: slots that still carry one from earlier
    // use are reused, the others take new numbers.
    const int lastIndex = growByN ? std::max(newTotal, oldCount + n) - 1 : newTotal - 1;
    // With 100 records per block, a newTotal of 250 needs slots 0 to 2. When growing from an
    // oldCount of 250 by 60, the last index is 309 and slot 3 gets a block too.
    const int needSlots = std::min(lastIndex / rpb + 1, int(table.blocks.size()));
    // New numbers are given out on copies, so the early returns in the loop leave the table, the
    // header and the file as they were.
    uint32_t counter = header.blocksAllocated;
    bool tookBlocks = false;
    std::vector<uint16_t> blocks = table.blocks;
    for (int s = 0; s < needSlots; ++s) {
        if (blocks[s] != kNoBlock && blocks[s] >= header.blocksAllocated)
            return 0; // a damaged table: nothing is written over another entry's blocks
        if (blocks[s] != kNoBlock)
            continue;
        if (counter >= kMaxBlockNumber)
            return 0; // no block number left: nothing is written
        blocks[s] = uint16_t(counter++);
        tookBlocks = true;
    }

    const auto* src = static_cast<const unsigned char*>(source);
    int written = 0;
    int pos = start;
    for (int slot = pos / rpb; written < n && slot < int(blocks.size()) && blocks[slot] != kNoBlock; ++slot) {
        const int inBlock = pos % rpb;
        const int take = std::min(rpb - inBlock, n - written);
        file.WriteAt(header.BlockOffset(blocks[slot]) + uint64_t(inBlock) * rs, src + size_t(written) * rs,
                     size_t(take) * rs);
        written += take;
        pos += take;
    }
    // The caller's header moves on before its counter is written, so if that write or a later one
    // throws, the caller has to put the old header back.
    if (tookBlocks) {
        table.blocks = blocks;
        table.WriteBlocks(file, entryOffset);
        header.blocksAllocated = counter;
        WriteHeaderCounter(file, header);
    }
    SEntryTable::WriteCount(file, entryOffset, uint32_t(newTotal));
    return written;
}

int ReadEntryRecords(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset, void* buffer,
                     int total, int wanted, int start)
{
    try {
        return ReadEntryBlocks(file, header, entryOffset, buffer, total, wanted, start);
    } catch (const CFileException& e) {
        QVMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        return 0;
    }
}

int WriteEntryRecords(CHisBlockFile& file, SHisFileHeader& header, uint32_t entryOffset, const void* source,
                      int oldCount, int start, int newTotal, int n, bool growByN)
{
    // Aborting undoes the file but not the header in memory. Without this copy the counter could
    // stay ahead of the file and skip block numbers that were never used. End is inside the try as
    // well, so a failing commit is handled the same way.
    const SHisFileHeader before = header;
    file.Begin();
    try {
        int r = WriteEntryBlocks(file, header, entryOffset, source, oldCount, start, newTotal, n, growByN);
        file.End();
        return r;
    } catch (const CFileException& e) {
        file.Abort();
        header = before;
        QVMessageBox(e.GetErrorMessage(), MB_OK | MB_ICONERROR);
        return 0;
    }
}
