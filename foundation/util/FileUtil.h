#pragma once
// Whole text files, file times, opening documents, unique ids.

#include "platform/core/File.h" // MoveFileAside

#include <cstdint>
#include <string>

// The whole file as one text, up to its first zero byte; empty when it cannot be read.
std::string ReadWholeTextFile(const std::string& path);
// Replaces the file with the text, each line feed written as CR LF (the
// program's text files are read by Windows tools too). False on failure; the
// old file then stays whole.
bool WriteStringToFile(const std::string& text, const std::string& path);

// 100-nanosecond intervals since 1601-01-01 00:00 UTC (the stored file-time form).
using FileTime = uint64_t;
constexpr uint64_t kFileTimeUnixEpoch = 116444736000000000ULL;
FileTime FileTimeFromUnix(int64_t seconds);
// Seconds since 1970; written to seconds and returned.
int64_t FileTimeToTime(FileTime ft, int64_t& seconds);
// The file time in China time as "YYYY-MM-DD", or with the flag "YYYY-MM-DD HH:MM:SS\n".
std::string FormatFileTime(FileTime ft, bool withTime);

// Opens a document with the desktop's associated program. Empty paths, files
// without an extension, libraries, executables, scripts and desktop entries are
// never opened; only the document kinds the program writes or shows are. False
// when refused or when nothing could be started.
bool OpenFileWithShell(const std::string& path);
// True when OpenFileWithShell would open this path (by its extension and mode).
bool IsOpenableDocument(const std::string& path);

// A new random identifier "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (36 characters,
// upper-case hex); empty when no random source is available.
std::string NewGuidString();

// The system's text for an error number (the program only logs it).
std::string FormatSystemErrorText(int error);
