#pragma once
// The block manager page's own import files: the text block file (.TXT, one
// security a line, code then name) and another program's block list file
// (.DEF: sections of block names, each block's codes in "<name>.BLK" beside
// the list). Both come from outside: the files are bounded in size, every
// name that becomes a block, a kind or a file name is checked, and a .DEF
// names only files of its own folder.

#include <string>
#include <vector>

class CSecBlockManager;
class CSecurities;
class CSecuritiesList;

// Larger import files are refused unread.
constexpr size_t kMaxBlockImportFileBytes = 16u * 1024 * 1024;
// A .DEF names at most this many blocks (each a file read).
constexpr size_t kMaxDefBlockNames = 10000;

// The security one line of a text block file names: a code with "." or "#"
// ("600000.SH", "SH#600000") is tried as a full code made of its shorter side
// then its longer side; otherwise, or when that finds nothing, the code in
// every market; the name decides when the code finds nothing or another
// security. Null when neither finds one.
CSecurities* FindTextBlockSecurity(const std::string& code, const std::string& name, const CSecuritiesList& list);

// The securities of a text block file's lines (UTF-8 text), each once, in line order.
std::vector<CSecurities*> ReadTextBlockSecurities(const std::string& text, const CSecuritiesList& list);

// The kind a text file's block joins while kind is the page's current kind.
std::string TextBlockKindFor(const std::string& currentKind);

// Reads a text block file (GBK) into a block named after the file's title,
// stored with its kind into Block.xml; the number of securities stored (0
// for a file that cannot be read, is too large, has an unusable title or
// names no security).
int ImportTextBlockFile(CSecBlockManager& manager, const std::string& path, const std::string& currentKind);

// One section of a block list file: the kind and the block names under it.
struct SDefBlockSection {
    std::string kind;
    std::vector<std::string> blocks;
};

// The sections of a block list file's text (UTF-8), as the file has them; at
// most kMaxDefBlockNames names in all.
std::vector<SDefBlockSection> ParseDefBlockList(const std::string& text);

// A block or kind name of a block list file that may be used: a block name
// (IsAcceptableBlockName) that holds no separator and no "..", so that the
// file it names stays in the list's folder.
bool IsAcceptableDefBlockName(const std::string& name);

// Imports a block list file: each acceptable block name of an acceptable
// section has its code file read from the list's folder and, when it gave
// securities, is stored with the section as its kind. The number of blocks stored.
int ImportDefBlockFile(CSecBlockManager& manager, const std::string& path);
