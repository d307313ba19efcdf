#pragma once
// Block-level reading and writing of one index entry of a block-indexed file:
// record i of an entry lies in the block named by slot i / records-per-block,
// at position i % records-per-block. Shared by the history files and the
// estimate file, which use the same layout.

#include "marketdata/HisFileLayout.h"

#include <cstdint>
#include <set>
#include <vector>

class CHisBlockFile;

// The record count and block numbers of an entry.
struct SEntryTable {
    uint32_t count = 0;
    std::vector<uint16_t> blocks; // slotsPerEntry numbers, kNoBlock = unused

    void Read(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset);
    void WriteBlocks(CHisBlockFile& file, uint32_t entryOffset) const;
    static void WriteCount(CHisBlockFile& file, uint32_t entryOffset, uint32_t count);
};

// The offsets of the damaged entries among the first entries of table (the
// entry table as read, entries x entrySize bytes): an entry is damaged when
// its record count passes what an entry holds, or a block number lies past
// the allocation counter or is used a second time (by it or by another
// entry: both entries sharing a block are).
std::set<uint32_t> FindDamagedEntries(const SHisFileHeader& header, const unsigned char* table, uint32_t entries);

// These two throw CFileException; the manager reports it.
//
// Reads wanted records of an entry holding total records into buffer, from
// start, or the newest wanted records when start is negative. Stops at the
// first unassigned slot. Returns the records read.
int ReadEntryBlocks(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset, void* buffer,
                    int total, int wanted, int start);
// The same with the entry's table already read. Blocks that follow each
// other in the file are read in one piece.
int ReadEntryBlocks(const CHisBlockFile& file, const SHisFileHeader& header, const SEntryTable& table, void* buffer,
                    int total, int wanted, int start);
// Writes n records of source at index start of the entry, whose record count
// becomes newTotal; takes blocks as needed (slots that still carry a block
// first, then new block numbers from the header, whose counter is written
// back). oldCount is the stored count. Returns the records written; 0 when
// newTotal or n is 0 (the count is then set to 0, the blocks stay), when
// newTotal passes the entry's capacity or the file has no block number left
// (nothing is written).
int WriteEntryBlocks(CHisBlockFile& file, SHisFileHeader& header, uint32_t entryOffset, const void* source,
                     int oldCount, int start, int newTotal, int n, bool growByN);

// The same, showing a file error's own text to the user and giving 0.
int ReadEntryRecords(const CHisBlockFile& file, const SHisFileHeader& header, uint32_t entryOffset, void* buffer,
                     int total, int wanted, int start);
int WriteEntryRecords(CHisBlockFile& file, SHisFileHeader& header, uint32_t entryOffset, const void* source,
                      int oldCount, int start, int newTotal, int n, bool growByN);

// Writes the header's block counter (offset 20) or the whole header.
void WriteHeaderCounter(CHisBlockFile& file, const SHisFileHeader& header);
void WriteHeader(CHisBlockFile& file, const SHisFileHeader& header);
