/*
 * Loads and stores whole text files, converts between Unix seconds and 100-nanosecond file times,
 * starts the desktop's program for a document and makes random ids. The text functions add a
 * zero-byte cut on reading and a line-end change on writing around the platform's file calls.
 * FormatFileTime goes through FileTimeToTime, and OpenFileWithShell starts nothing until
 * IsOpenableDocument has accepted the path.
 */
#include "foundation/util/FileUtil.h"

#include "foundation/util/PathUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

// An unreadable file and an empty one both give an empty text, so the caller cannot tell them
// apart from the result.
std::string ReadWholeTextFile(const std::string& path)
{
    std::string bytes;
    if (!ReadWholeFile(path, bytes))
        return {};
    size_t zero = bytes.find('\0');
    if (zero != std::string::npos)
        bytes.resize(zero);
    return bytes;
}

bool WriteStringToFile(const std::string& text, const std::string& path)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    // A carriage return in the text is copied as it is, so callers pass bare line feeds: "a\nb"
    // grows from 3 bytes to 4, but CR LF would become CR CR LF.
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return WriteFileAtomically(path, out);
}

FileTime FileTimeFromUnix(int64_t seconds)
{
    // Seconds before 1970 wrap in the cast and wrap back when the epoch is added: -1 gives
    // 116444735990000000.
    return static_cast<FileTime>(seconds) * 10000000ULL + kFileTimeUnixEpoch;
}

int64_t FileTimeToTime(FileTime ft, int64_t& seconds)
{
    // Subtracted as signed numbers, so a time before 1970 comes out negative instead of huge; the
    // part below a second is dropped toward zero.
    seconds = (static_cast<int64_t>(ft) - static_cast<int64_t>(kFileTimeUnixEpoch)) / 10000000;
    return seconds;
}

std::string FormatFileTime(FileTime ft, bool withTime)
{
    int64_t s;
    FileTimeToTime(ft, s);
    ChinaDateTime t = ToChinaTime(s);
    if (withTime)
        return Format("%4d-%02d-%02d %02d:%02d:%02d\n", t.year, t.month, t.day, t.hour, t.minute, t.second);
    return Format("%4d-%02d-%02d", t.year, t.month, t.day);
}

bool IsOpenableDocument(const std::string& path)
{
    static const char* const kDocuments[] = {
        "txt", "csv", "htm", "html", "xml", "xls", "xlsx", "doc", "docx", "pdf", "rtf",
        "png", "jpg", "jpeg", "bmp", "gif", "lne", "fml", "ini", "log",
    };
    if (path.empty())
        return false;
    std::string ext = ToLowerAscii(GetFileExtension(path));
    if (ext.empty())
        return false;
    bool known = false;
    for (const char* d : kDocuments)
        known = known || ext == d;
    if (!known)
        return false;
    // A document never needs the executable bit; a file that has it is not opened.
    struct stat st;
    // stat follows a symbolic link, so type and mode are those of its target; a folder named
    // "a.txt" is refused here.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    return (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

bool OpenFileWithShell(const std::string& path)
{
    if (!IsOpenableDocument(path))
        return false;
    // xdg-open with an argument list: the path is never parsed by a shell.
    std::string target = path;
    // A leading '-' would be read as an option by xdg-open; "./" keeps it a file name.
    if (target.rfind("-", 0) == 0)
        target = "./" + target;
    char* argv[] = {const_cast<char*>("xdg-open"), target.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid;
    int rc = posix_spawnp(&pid, "xdg-open", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    // The child must be waited for or it stays a zombie; the detached thread does this without
    // blocking the caller. Its exit code is dropped, so true means only that xdg-open was started.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::string NewGuidString()
{
    unsigned char b[16];
    CFile f;
    if (!f.Open("/dev/urandom", CFile::modeRead))
        return {};
    try {
        // A short read would leave part of b unset, so it gives no id at all.
        if (f.Read(b, sizeof b) != sizeof b)
            return {};
    } catch (...) {
        return {};
    }
    b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40); // random (version 4) form
    // The top two bits become 10, so the fourth group starts with 8, 9, A or B: 0xFF turns into
    // 0xBF.
    b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
    uint32_t d1 = (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
    unsigned d2 = (unsigned(b[4]) << 8) | b[5];
    unsigned d3 = (unsigned(b[6]) << 8) | b[7];
    return Format("%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", d1, d2, d3, b[8], b[9], b[10], b[11],
                  b[12], b[13], b[14], b[15]);
}

std::string FormatSystemErrorText(int error)
{
    char buf[256];
    const char* s = strerror_r(error, buf, sizeof buf);
    return s ? std::string(s) : std::string();
}
