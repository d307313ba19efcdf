/*
 * Formula source goes between GBK files and the editor's UTF-8 text here. Reading collects the
 * bytes up to a limit, checks them with IsGbkText and only then converts them and ends the rows by
 * LF. Writing goes the other way, with CR LF, and converts the result back to prove that nothing
 * was lost before the file is touched.
 */
#include "formulatools/FormulaTextFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"

#include <filesystem>
#include <system_error>

namespace {

// 0x7F lies between the two ranges and is no second byte.
bool IsGbkTrailByte(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFE); }

bool IsTextControl(unsigned char c) { return c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

// CR LF and a lone CR end a row as LF does.
std::string RowsEndedByLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
            continue;
        }
        out += '\n';
        if (i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
    }
    return out;
}

// Rows are brought to LF first; otherwise a CR LF already in the text would come out as CR CR LF.
std::string RowsEndedByCrLf(const std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (char c : RowsEndedByLf(text)) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

} // namespace

bool IsGbkText(const std::string& bytes)
{
    const size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && !IsTextControl(c))
            return false;
        // 0x80 is taken as a character of one byte, so it must be let through before the test for
        // a lead byte.
        if (c <= 0x80) {
            ++i;
            continue;
        }
        if (!IsGbkLeadByte(c) || i + 1 >= n || !IsGbkTrailByte(static_cast<unsigned char>(bytes[i + 1])))
            return false;
        i += 2;
    }
    // Walking the pairs does not rule out UTF-8: the six bytes of "中文" in UTF-8 also pass as three
    // GBK pairs. ASCII is valid in both encodings and is accepted first.
    return IsAscii(bytes) || !IsValidUtf8(bytes);
}

bool ReadFormulaTextFile(const std::string& path, std::string* utf8, std::string* message)
{
    std::error_code ec;
    // With ec given, a path that cannot be examined yields false instead of an exception, and the
    // user gets the message.
    if (!std::filesystem::is_regular_file(path, ec)) {
        *message = Format("%s\n不是可以读的文件。", path.c_str());
        return false;
    }
    CFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeRead, &error)) {
        *message = Format("%s\n不能打开:%s", path.c_str(), error.GetErrorMessage().c_str());
        return false;
    }
    // Read in pieces and stopped once past the limit, so neither a file that
    // grew since it was opened nor an endless one is taken in whole.
    std::string bytes;
    bool tooLarge = false;
    try {
        char piece[64 * 1024];
        for (;;) {
            const size_t n = file.Read(piece, sizeof piece);
            if (n == 0)
                break;
            // Tested before appending, so bytes stays within the limit; a file of exactly that
            // size is accepted.
            if (bytes.size() + n > kMostFormulaTextBytes) {
                tooLarge = true;
                break;
            }
            bytes.append(piece, n);
        }
    } catch (const CFileException& e) {
        *message = Format("%s\n读取出错:%s", path.c_str(), e.GetErrorMessage().c_str());
        return false;
    }
    file.Abort();
    if (tooLarge) {
        *message = Format("%s\n文件太大,公式文本最多%zu字节。", path.c_str(), kMostFormulaTextBytes);
        return false;
    }
    if (!IsGbkText(bytes)) {
        *message = Format("%s\n不是GBK编码的文本文件。", path.c_str());
        return false;
    }
    *utf8 = RowsEndedByLf(GbkToUtf8(bytes));
    return true;
}

bool WriteFormulaTextFile(const std::string& path, const std::string& utf8, std::string* message)
{
    const std::string text = RowsEndedByCrLf(utf8);
    const std::string gbk = Utf8ToGbk(text);
    // A character GBK lacks comes back as '?': the row of the first one.
    const std::string back = GbkToUtf8(gbk);
    // Both sides have CR LF row ends, so a difference can only come from the conversion.
    if (back != text) {
        size_t at = 0;
        // Finds the first byte that differs. The row ends before it, plus one, give the row for
        // the message, counted from 1 as users do.
        while (at < back.size() && at < text.size() && back[at] == text[at])
            ++at;
        int row = 1;
        for (size_t i = 0; i < at; ++i)
            row += text[i] == '\n' ? 1 : 0;
        *message = Format("第%d行有GBK不能表示的字符,文件没有保存。", row);
        return false;
    }
    if (!WriteFileAtomically(path, gbk)) {
        *message = Format("%s\n不能写入,文件没有保存。", path.c_str());
        return false;
    }
    return true;
}
