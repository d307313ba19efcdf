#include "foundation/util/ListTable.h"

#include "platform/text/Gbk.h"

namespace {

// The lists were read into 128-byte buffers: at most 127 bytes of a text.
constexpr size_t kMaxTextBytes = 127;

void AppendCell(std::string& out, const std::string& text)
{
    const std::string gbk = GbkTruncateBytes(Utf8ToGbk(text), kMaxTextBytes);
    // Only what a reader would otherwise split or take for quoting is quoted.
    if (gbk.find_first_of("\t\r\n") == std::string::npos && (gbk.empty() || gbk.front() != '"')) {
        out += gbk;
        return;
    }
    out += '"';
    for (char c : gbk) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

void AppendLine(std::string& out, const std::vector<std::string>& texts, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (i < texts.size())
            AppendCell(out, texts[i]);
        out += '\t';
    }
    out += "\r\n";
}

} // namespace

std::string ListTableToText(const SListTable& table)
{
    std::string out;
    const size_t columns = table.titles.size();
    AppendLine(out, table.titles, columns);
    for (const std::vector<std::string>& row : table.rows)
        AppendLine(out, row, columns);
    return out;
}
