// Files and encodings of CXmlDoc.
#include "foundation/xml/XmlDoc.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "foundation/xml/XmlScanner.h"
#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "platform/text/Gbk.h"
#include "platform/text/StringUtil.h"

namespace {

// The system's wording of an error number, first line only.
std::string ErrorText(int err)
{
    char buf[256];
    std::string text = strerror_r(err, buf, sizeof buf);
    size_t eol = text.find_first_of("\r\n");
    if (eol != std::string::npos)
        text.resize(eol);
    return text;
}

// Text inside the program is UTF-8; a file that declares anything else is in
// the local code page, GBK.
bool KeptAsUtf8(std::string_view text)
{
    std::string encoding = CXmlDoc::GetDeclaredEncoding(text);
    return encoding.empty() || StartsWithNoCase(encoding, "UTF-8");
}

// The file's bytes as the document's UTF-8 text. A file that declares no
// encoding but is not UTF-8 is taken as GBK, the code page the program's
// files were written in (a damaged declaration gives this case too); one
// declared UTF-8 keeps its characters, and its stray bytes become stand-ins.
// Either way the text is valid UTF-8, so saving it writes one encoding only.
std::string DecodeFileText(std::string&& bytes)
{
    const std::string encoding = CXmlDoc::GetDeclaredEncoding(bytes);
    if (!encoding.empty() && !StartsWithNoCase(encoding, "UTF-8"))
        return GbkToUtf8(bytes);
    if (IsValidUtf8(bytes))
        return std::move(bytes);
    return encoding.empty() ? GbkToUtf8(bytes) : Utf8WithStandIns(bytes);
}

} // namespace

std::string CXmlDoc::GetDeclaredEncoding(std::string_view text)
{
    size_t lt = text.find('<');
    if (lt == std::string_view::npos || lt + 1 >= text.size() || text[lt + 1] != '?')
        return std::string();
    size_t end = text.find("?>", lt);
    if (end == std::string_view::npos)
        return std::string();
    XmlAttribute a = XmlFindAttribute(text, lt, end + 2, "encoding");
    if (!a.found)
        return std::string();
    if (!a.hasValue)
        return std::string(text.substr(a.nameStart, a.nameEnd - a.nameStart));
    return UnescapeText(text.substr(a.valueStart, a.valueEnd - a.valueStart));
}

bool CXmlDoc::ReadTextFile(const std::string& path, std::string& text, std::string* result)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        int err = errno;
        if (result)
            *result = ErrorText(err);
        return false;
    }
    // A text the offsets cannot hold is refused before it is read.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kMaxDocLength) {
        std::fclose(f);
        if (result)
            *result = ErrorText(EFBIG);
        return false;
    }
    std::string bytes;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
        if (bytes.size() + n > kMaxDocLength) {
            std::fclose(f);
            if (result)
                *result = ErrorText(EFBIG);
            return false;
        }
        bytes.append(buf, n);
    }
    // A read error (a folder, a failing disk) is reported rather than taken for a short file.
    if (std::ferror(f)) {
        int err = errno;
        std::fclose(f);
        if (result)
            *result = ErrorText(err ? err : EIO);
        return false;
    }
    std::fclose(f);
    const size_t count = bytes.size();
    text = DecodeFileText(std::move(bytes));
    if (result)
        *result = Format("%zu bytes", count);
    return true;
}

bool CXmlDoc::WriteTextFile(const std::string& path, const std::string& text, std::string* result)
{
    // Written in the encoding the declaration names: GBK for any other than
    // UTF-8, else UTF-8 (with stand-ins for bytes that are not), never a mix.
    std::string converted;
    const std::string* bytes = &text;
    if (!text.empty() && !KeptAsUtf8(text)) {
        converted = Utf8ToGbk(text);
        bytes = &converted;
    } else if (!IsValidUtf8(text)) {
        converted = Utf8WithStandIns(text);
        bytes = &converted;
    }
    CSafeFile file;
    CFileException error;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite, &error)) {
        if (result)
            *result = ErrorText(error.m_lOsError);
        return false;
    }
    try {
        if (!bytes->empty())
            file.Write(bytes->data(), bytes->size());
        file.Commit();
    } catch (const CFileException& e) {
        if (result)
            *result = ErrorText(e.m_lOsError);
        return false;
    }
    if (result)
        *result = Format("%zu bytes", bytes->size());
    return true;
}

bool CXmlDoc::Load(const std::string& path)
{
    std::string text, result;
    if (!ReadTextFile(path, text, &result)) {
        result_ = std::move(result);
        return false;
    }
    doc_ = std::move(text);
    result_ = std::move(result);
    return Parse();
}

bool CXmlDoc::Save(const std::string& path)
{
    return WriteTextFile(path, doc_, &result_);
}
