#pragma once
// The formula exchange file (.fml): a 16-byte header, then the formulas,
// each a u32 kind (0..3) followed by the formula's own archive record.
//
//   offset 0  u16 first version word (1)     offset 2  u16 second version word (1)
//   offset 4  u16 file kind (502)            offset 6  u16 state word (1)
//   offset 8  u32 save time (seconds since 1970, UTC)
//   offset 12 u32 formula count
//
// No magic number precedes the header: the kind 502 is what tells the file.
// Files come from other installations, so the reader checks the count
// against the bytes the file holds before anything is made for it, and
// refuses a file whose records do not read whole. It never changes, moves
// or deletes the file it reads.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CFile;
class CFormulaObject;

inline constexpr uint16_t kFmlFileKind = 502;
inline constexpr size_t kFmlHeaderBytes = 16;
// No record is shorter than its kind word (a record of a kind above 3 is
// that word alone and makes no formula); a count that would need more than
// the bytes left cannot be true.
inline constexpr uint64_t kFmlMinRecordBytes = 4;

struct SFmlFileHeader {
    uint16_t version1 = 1;
    uint16_t version2 = 1;
    uint16_t kind = kFmlFileKind;
    uint16_t state = 1;
    uint32_t saveTime = 0;
    uint32_t count = 0;
};

enum class FmlReadResult {
    ok,
    cannotOpen,     // missing, a folder, or not readable
    notFormulaFile, // shorter than the header, or another file kind
    damaged,        // a count the file cannot hold, or a record that does not read whole
};

struct SFmlFileContent {
    SFmlFileHeader header;
    uint64_t size = 0;                                     // the file's length
    std::vector<std::unique_ptr<CFormulaObject>> formulas; // read only when asked for
    std::string error;                                     // what was wrong, for the message
};

// Reads the header, and with readFormulas every record. Kind words above 3
// are skipped (they count as a record, and nothing is read behind them).
// On any result but ok, content holds no formulas.
FmlReadResult ReadFmlFile(const std::string& path, bool readFormulas, SFmlFileContent* content);

// The "%d.%d" version text of a header.
std::string FmlVersionText(const SFmlFileHeader& header);

// Writes the formulas (kinds 0..3) to path; writing a record clears its
// newly-imported mark, so exports pass copies. The bytes go to a temporary
// file in the same folder that is renamed over path only when complete: on
// any failure path holds what stood there before, or nothing. The second form
// writes through the caller's file (tests give one that fails).
bool WriteFmlFile(const std::string& path, const std::vector<CFormulaObject*>& formulas, uint32_t saveTime,
                  std::string* error = nullptr);
class CSafeFile;
bool WriteFmlFile(CSafeFile& file, const std::string& path, const std::vector<CFormulaObject*>& formulas,
                  uint32_t saveTime, std::string* error = nullptr);
