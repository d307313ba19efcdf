/*
 * Writes a table as a workbook with one sheet, through libxlsxwriter. The writer opens a temporary
 * file name beside the target, takes cells, and renames the file to its final name in Finish, so a
 * failed export leaves an existing target as it was. The first error is kept and makes later
 * writes return at once, so callers may ignore the single results and ask Finish. A writer
 * destroyed without Finish discards its work.
 */
#include "foundation/util/XlsxSheetWriter.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

constexpr size_t kMaxSheetNameChars = 31;
// A cell's limit in characters; libxlsxwriter refuses a longer text
// (LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED) and counts code points.
constexpr size_t kMaxCellChars = 32767;

// Byte length of the UTF-8 sequence that starts with c (1 for a stray byte).
size_t Utf8SequenceLength(unsigned char c)
{
    // The lead byte alone decides: 0xE9 starts a sequence of 3 bytes. Continuation bytes count as
    // 1.
    return c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
}

// The text cut after at most maxChars characters, never inside one.
std::string CutToChars(const std::string& text, size_t maxChars)
{
    size_t i = 0;
    // The step is held to the bytes left, so a sequence broken off at the end cannot carry i past
    // the text. Cutting "a银b" to 2 characters moves i to 1, then 4.
    for (size_t chars = 0; i < text.size() && chars < maxChars; ++chars)
        i += std::min(Utf8SequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
    return i == text.size() ? text : text.substr(0, i);
}

} // namespace

// Makes a table name acceptable as a sheet name: forbidden and control characters become '_', and
// the length is limited in characters, not bytes.
std::string XlsxSheetName(const std::string& tableName)
{
    std::string name;
    size_t chars = 0;
    for (size_t i = 0; i < tableName.size() && chars < kMaxSheetNameChars; ++chars) {
        const auto c = static_cast<unsigned char>(tableName[i]);
        const size_t length = std::min(Utf8SequenceLength(c), tableName.size() - i);
        // A zero byte is replaced as well, since strchr also matches the terminator of its list.
        if (length == 1 && (std::strchr("[]:*?/\\", c) || c < 0x20))
            name += '_';
        else
            name.append(tableName, i, length);
        i += length;
    }
    // A sheet name may neither start nor end with an apostrophe.
    if (!name.empty() && name.front() == '\'')
        name.front() = '_';
    // Tested after the cut to 31 characters, which may itself have left an apostrophe at the end.
    if (!name.empty() && name.back() == '\'')
        name.back() = '_';
    return name.empty() ? std::string("Sheet1") : name;
}

CXlsxSheetWriter::CXlsxSheetWriter(const std::string& path, const std::string& tableName)
    : m_path(path), m_temporary(path + ".part")
{
    m_book = workbook_new(m_temporary.c_str());
    if (!m_book) {
        Fail("cannot start the workbook");
        return;
    }
    m_sheet = workbook_add_worksheet(m_book, XlsxSheetName(tableName).c_str());
    if (!m_sheet)
        Fail("cannot add the sheet");
}

CXlsxSheetWriter::~CXlsxSheetWriter()
{
    Abandon();
}

// Returns false so that a caller can record the reason and leave in one statement. Later reasons
// are dropped, as they tend to follow from the first.
bool CXlsxSheetWriter::Fail(const std::string& why)
{
    if (m_error.empty())
        m_error = why;
    return false;
}

void CXlsxSheetWriter::Abandon()
{
    if (m_book) {
        // Closing is the only way libxlsxwriter frees a workbook; it writes
        // the temporary file, which goes at once.
        workbook_close(m_book);
        m_book = nullptr;
        m_sheet = nullptr;
        ::unlink(m_temporary.c_str());
    }
}

bool CXlsxSheetWriter::WriteText(size_t row, size_t column, const std::string& utf8)
{
    // After Finish the sheet is null, so a late write gives false without recording an error.
    if (!m_error.empty() || !m_sheet)
        return false;
    // Must come before the casts below: lxw_col_t has 16 bits, and column 65536 would wrap to 0.
    if (row >= kMaxRows || column >= kMaxColumns)
        return Fail("too many rows or columns for a worksheet");
    const lxw_error result =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), CutToChars(utf8, kMaxCellChars).c_str(), nullptr);
    return result == LXW_NO_ERROR ? true : Fail(lxw_strerror(result));
}

bool CXlsxSheetWriter::WriteNumber(size_t row, size_t column, double value)
{
    if (!m_error.empty() || !m_sheet)
        return false;
    if (row >= kMaxRows || column >= kMaxColumns)
        return Fail("too many rows or columns for a worksheet");
    const lxw_error result = worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), value, nullptr);
    return result == LXW_NO_ERROR ? true : Fail(lxw_strerror(result));
}

bool CXlsxSheetWriter::Finish(std::string* error)
{
    if (m_error.empty() && m_book) {
        const lxw_error closed = workbook_close(m_book);
        // The library frees the workbook even when closing fails, so the pointers are dropped
        // before the result is looked at; otherwise Abandon would close it a second time.
        m_book = nullptr;
        m_sheet = nullptr;
        if (closed != LXW_NO_ERROR)
            Fail(std::string("cannot write the file: ") + lxw_strerror(closed));
        else if (std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
            Fail("cannot put the file in place");
        // Reached with an error only when the close or the rename failed, and then the temporary
        // file may still be there.
        if (!m_error.empty())
            ::unlink(m_temporary.c_str());
    }
    // Does work only when an earlier error skipped the block above: it frees the book and removes
    // the temporary file.
    Abandon();
    if (!m_error.empty() && error)
        *error = m_error;
    return m_error.empty();
}

bool WriteXlsxWorkbook(const std::string& path, const std::string& tableName, const SListTable& table,
                       std::string* error)
{
    // Checked before anything is written: a table past the sheet's limits
    // would otherwise fail only at its last rows.
    if (table.rows.size() + 1 > CXlsxSheetWriter::kMaxRows || table.titles.size() > CXlsxSheetWriter::kMaxColumns) {
        if (error)
            *error = "too many rows or columns for a worksheet";
        return false;
    }
    CXlsxSheetWriter writer(path, tableName);
    // The titles set the width: cells beyond them are left out, and a shorter row leaves its last
    // cells empty.
    const size_t columns = table.titles.size();
    for (size_t c = 0; c < columns; ++c)
        writer.WriteText(0, c, table.titles[c]);
    // Sheet row 0 holds the titles, so table row r goes to r + 1; this is also why the limit test
    // adds 1.
    for (size_t r = 0; r < table.rows.size(); ++r)
        for (size_t c = 0; c < columns && c < table.rows[r].size(); ++c)
            writer.WriteText(r + 1, c, table.rows[r][c]);
    return writer.Finish(error);
}
