#include "shell/ui/TipFile.h"

#include "platform/text/Gbk.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

constexpr size_t kMaxFileSize = 1 << 20;
constexpr size_t kMaxLine = 999; // what a 1,000-character line buffer holds

bool IsSkipped(const std::string& line)
{
    return line.empty() || line[0] == ' ' || line[0] == '\t' || line[0] == '\r' || line[0] == '\n' || line[0] == ';';
}

} // namespace

bool CTipFile::Open(const std::string& path)
{
    m_open = false;
    m_bytes.clear();
    m_pos = 0;
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxFileSize)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    m_bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto time = std::filesystem::last_write_time(path, ec);
    m_timeStamp = ec ? std::string() : std::to_string(time.time_since_epoch().count());
    m_open = true;
    return true;
}

bool CTipFile::Seek(int64_t position)
{
    if (!m_open || position < 0 || static_cast<uint64_t>(position) > m_bytes.size())
        return false;
    m_pos = static_cast<size_t>(position);
    return true;
}

bool CTipFile::Next(std::string& tip)
{
    if (!m_open)
        return false;
    // At most one pass over the whole file: one of only comments holds no tip.
    bool wrapped = false;
    const size_t start = m_pos;
    while (true) {
        if (m_pos >= m_bytes.size()) {
            if (wrapped || start == 0)
                return false;
            wrapped = true;
            m_pos = 0;
        }
        if (wrapped && m_pos >= start)
            return false;
        // One line, or its next piece, with its line end.
        const size_t end = m_bytes.find('\n', m_pos);
        const size_t lineEnd = end == std::string::npos ? m_bytes.size() : end + 1;
        // A long line is cut on a character boundary of its own encoding, so
        // neither piece holds half a character and each decodes as the line does.
        const std::string_view whole(m_bytes.data() + m_pos, lineEnd - m_pos);
        const bool utf8 = IsValidUtf8(whole);
        size_t take = std::min(whole.size(), kMaxLine);
        if (take < whole.size()) {
            if (utf8) {
                while (take > 1 && (static_cast<unsigned char>(whole[take]) & 0xC0) == 0x80)
                    --take;
            } else {
                take = std::max<size_t>(GbkTruncateBytes(whole, take).size(), 1);
            }
        }
        std::string line(whole.substr(0, take));
        m_pos += take;
        if (IsSkipped(line))
            continue;
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        tip = utf8 ? line : GbkToUtf8(line);
        return true;
    }
}
