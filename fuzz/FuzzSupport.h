#pragma once
// What every fuzz target shares: a private folder for the files a reader
// needs (made once per process, removed at its end), quiet message boxes,
// and a reader over the input's leading bytes for choosing a variant.

#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace fuzz {

// This process's own folder; nothing else writes into it.
inline const TempDir& Folder()
{
    static const TempDir dir;
    return dir;
}

// Writes the bytes to path (made or replaced) and returns path. The copy a
// reader set aside from an earlier input goes first, so damaged inputs never
// pile up numbered copies that every later run would have to step past.
inline std::string WriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    std::error_code ec;
    std::filesystem::remove_all(path + ".bad", ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path;
}

// Message boxes answer with their default button without writing anything:
// a damaged file is reported on every run.
inline void QuietMessageBoxes()
{
    static const bool installed = [] {
        SetMessageBoxHandler([](const MessageBoxRequest& r) { return DefaultMessageBoxAnswer(r.type); });
        return true;
    }();
    (void)installed;
}

// Takes values off the front of the input; zeros once it runs out.
class InputReader {
public:
    InputReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint8_t Byte()
    {
        return m_pos < m_size ? m_data[m_pos++] : 0;
    }
    uint32_t U32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(Byte()) << (8 * i);
        return v;
    }
    const uint8_t* Rest() const { return m_data + m_pos; }
    size_t RestSize() const { return m_size - m_pos; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};

} // namespace fuzz
