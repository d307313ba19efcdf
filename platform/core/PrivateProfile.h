#pragma once
// The private-profile (ini file) functions the program reads and writes its
// option files with, with the behaviour callers of the Windows functions rely on:
// - section and key names are matched case-insensitively (ASCII) and trimmed;
// - values are trimmed, and one pair of matching outer quotes ('...' or "...")
//   is removed; a key missing from its section gives the default text, whose
//   trailing blanks are removed;
// - the first section of a name and the first key of a name win;
// - lines whose first non-blank character is ';' are comments; lines before the
//   first section header belong to no section;
// - a null key lists the keys of a section, a null section lists the sections,
//   each name followed by a NUL and the list by a second NUL;
// - writing a null value deletes the key, a null key deletes the section.
// Text is UTF-8 in this interface and GBK on disk; lines end in CR LF.
// A file that is there but cannot be read reads as empty, and every write to it
// fails: it is never replaced by a file holding only the new key.
//
// Each file is parsed once and kept in memory; it is read again only when it
// changed on disk (size, time or inode). Every change is written at once through
// a temporary file renamed over the old one, unless a CProfileChangeSet for the
// file is open: then the changes collect in memory and are written once when
// the outermost change set commits. Lines the program did not touch are written
// back byte for byte. All functions are thread-safe.

#include <cstdint>
#include <string>
#include <vector>

// Copies the value (or a list, see above) into buffer, cut to size - 1 bytes on
// a UTF-8 character boundary, and returns the bytes copied without the final
// NUL. A list that does not fit is cut and ends in two NULs; it returns size - 2.
uint32_t GetPrivateProfileString(const char* section, const char* key, const char* defaultText,
                                 char* buffer, uint32_t size, const std::string& path);

// The value as an integer: optional blanks and sign, then decimal digits up to
// the first other character ("2.9" gives 2, "abc" gives 0). A missing key or an
// empty value gives defaultValue.
int GetPrivateProfileInt(const char* section, const char* key, int defaultValue,
                         const std::string& path);

// Sets key=value in the section (both created when missing, the file too).
// A null value deletes the key; a null key deletes the section; all three null
// forgets the cached copy of the file. False when the file cannot be written, or
// when a name or value holds a line break (the file would change shape), or a
// section name holds ']', or a key name starts with '[' or ';' or holds '='.
bool WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const std::string& path);

// Convenience forms on std::string.
std::string GetProfileText(const std::string& section, const std::string& key,
                           const std::string& defaultText, const std::string& path);
// True when the file holds the key in the section (the value is then in value).
bool FindProfileValue(const std::string& section, const std::string& key, std::string& value,
                      const std::string& path);
std::vector<std::string> GetProfileSectionNames(const std::string& path);
std::vector<std::string> GetProfileKeyNames(const std::string& section, const std::string& path);
bool DeleteProfileKey(const std::string& section, const std::string& key, const std::string& path);
bool DeleteProfileSection(const std::string& section, const std::string& path);

// Collects every change to one file while it lives and writes the file once, when
// Commit is called or when the outermost change set for that file ends. Writes
// made meanwhile return true; Commit reports whether the file was written. A
// failed commit drops the unsaved changes from memory (reads then show the file
// as it is on disk).
class CProfileChangeSet {
public:
    explicit CProfileChangeSet(const std::string& path);
    ~CProfileChangeSet();
    CProfileChangeSet(const CProfileChangeSet&) = delete;
    CProfileChangeSet& operator=(const CProfileChangeSet&) = delete;

    // Ends this change set; for the outermost one, writes the file when anything
    // changed. True when nothing needed writing or the write succeeded.
    bool Commit();

private:
    std::string path_;
    bool open_ = true;
};
