#pragma once
// The tips of the day: a text file (UTF-8, or GBK as older files are) with
// one tip a line. Lines that begin with a blank, a tab, a line end or ";"
// are skipped, a line longer than 1,000 characters is read in pieces of that
// length, and after the last tip the first one follows. The reader keeps the
// byte position of the next line so that the next start goes on from there.

#include <cstdint>
#include <string>

class CTipFile {
public:
    // The file is read whole; false when it is missing, unreadable or larger
    // than any tips file (1 MiB).
    bool Open(const std::string& path);
    bool IsOpen() const { return m_open; }
    // The modification time of the opened file, as text.
    const std::string& TimeStamp() const { return m_timeStamp; }

    // false when the position lies outside the file.
    bool Seek(int64_t position);
    int64_t Position() const { return static_cast<int64_t>(m_pos); }
    // The next tip; false when the file holds none.
    bool Next(std::string& tip);

private:
    std::string m_bytes;
    size_t m_pos = 0;
    std::string m_timeStamp;
    bool m_open = false;
};
