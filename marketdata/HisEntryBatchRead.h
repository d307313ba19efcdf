#pragma once
// Reading the records of many entries of a block-indexed file together: the
// blocks the file's view holds are copied from it (CHisBlockFile::ReadAtFromView),
// the others are read in file order, neighbouring blocks (and
// blocks with only a short unused stretch between them) in one system call,
// so that a read of a whole market costs a few large reads rather than one or
// more for every security, and the reads of up to 64 such runs go to the
// kernel in one call (CHisBlockFile::ReadSpans). Each entry gets exactly the records a read of it
// alone from its first record gives (ReadEntryBlocks): the blocks its table
// names in slot order, up to the first unassigned slot or block number past
// the allocation counter, and none after the first record the file does not
// hold whole.

#include "marketdata/HisEntryIO.h"
#include "marketdata/HisFileLayout.h"

#include <cstddef>
#include <span>

class CHisBlockFile;

struct SEntryBatchItem {
    const SEntryTable* table = nullptr; // null: nothing to read
    int total = 0;                      // the entry's record count (capped by its capacity)
    size_t first = 0;                   // set by the read: where its records begin in the room, in records
    int got = 0;                        // set by the read: the records read
};

// Reads every item's records into room, item i's from room + first *
// recordSize on; room holds at least the sum of the totals. Throws
// CFileException on an I/O error.
void ReadEntriesBlocks(const CHisBlockFile& file, const SHisFileHeader& header, std::span<SEntryBatchItem> items,
                       unsigned char* room);
