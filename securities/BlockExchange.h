#pragma once
// Other programs' block list files: the self-selected list archive (*.SBK) and
// the block code file (*.blk). Both add the securities they name to a block
// the caller gives (usually a temporary one). The INI-like block text is read
// and written by the block manager (CSecBlockManager::ImportBlockIniFile,
// ExportBlockIniFile).

#include <string>

class CSecBlock;
class CSecuritiesList;

// Size of one code record in both files: a full code padded with zero bytes.
constexpr size_t kBlockCodeRecordSize = 12;

// Reads an *.SBK archive (3 u32 and two archived strings, unused; a u32 count;
// count 12-byte code records) and adds each security found (not a user
// change). False without a block, when the file cannot be opened or the
// archive ends early (securities already added stay); otherwise true when the
// block has at least one member. The list defaults to the global master list.
bool ImportSelfListArchive(const std::string& path, CSecBlock* block, CSecuritiesList* list = nullptr);

// Reads an *.blk code file (4 unused bytes, then 12-byte code records to the
// end; trailing bytes ignored) the same way.
bool ImportBlockCodeFile(const std::string& path, CSecBlock* block, CSecuritiesList* list = nullptr);

// The code of a 12-byte record: its bytes up to the first zero byte.
std::string CodeOfRecord(const char* record);
