#pragma once
// The upgrade server's list and what is checked of it before anything is
// downloaded or unpacked. The list is text; its lines holding "Files=" name
// the packages, "|" between entries and "," between an entry's fields:
// package name, version, SHA-256 of the package (64 hex digits), download
// URL, "1" when mandatory. Its last line, "Signature=" and 128 hex digits,
// is the Ed25519 signature of every byte before that line, made with the
// key whose public half the program is given.

#include <cstdint>
#include <string>
#include <vector>

struct UpgradeJob {
    uint32_t result = 0;    // the download's result (CDownLoadInternetFile)
    uint32_t mandatory = 0;
    std::string url;
    std::string localFile;
    std::string packageName;
    std::string version;
    std::string sha256;     // lower-case hex of the package's SHA-256
};

// The entries of the list's "Files=" lines in order; false when an entry has
// fewer than 5 fields or a "Files=" line has none (the parse ends there and
// nothing of the list is used).
bool ParseUpgradeEntries(const std::string& text, std::vector<UpgradeJob>& jobs);

// The list without its signature line when the signature is good for the key
// (64 hex digits); false otherwise (a missing line, a bad key, a bad signature).
bool VerifyUpgradeList(const std::string& signedText, const std::string& publicKeyHex, std::string& list);

// Dotted versions compared as numbers field by field ("1.10" > "1.9"); a
// missing field counts 0. Text that is not a dotted number compares below
// every version. -1, 0 or 1.
int CompareVersionText(const std::string& a, const std::string& b);
// "200120601": the decimal main-program version; false unless all digits and at most 2^32 - 1.
bool ParseVersionNumber(const std::string& text, uint32_t& version);

// Lower-case hex SHA-256 of a file's bytes; empty when it cannot be read.
std::string FileSha256Hex(const std::string& path);
// True for 64 hex digits.
bool IsSha256Hex(const std::string& text);
