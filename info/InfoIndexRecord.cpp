/*
 * Reads index files into fixed-size records and fetches the text one record points to. Both
 * readers ask for the file's length first and reject the file or the range by it before reading
 * content, so damaged numbers cannot cause a huge allocation. The accessors decode the stored
 * bytes at each call; nothing is cached.
 */
#include "info/InfoIndexRecord.h"

#include "feedlink/interface/DriverInterface.h"
#include "platform/core/File.h"
#include "platform/text/Gbk.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// The length of a regular file, or -1 when it is none or cannot be asked.
int64_t RegularFileLength(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::is_regular_file(status))
        return -1;
    const uintmax_t size = fs::file_size(path, ec);
    return ec ? -1 : int64_t(size);
}

} // namespace

bool SInfoIndexRecord::CheckTextRange(uint64_t fileLength) const
{
    const uint64_t offset = Offset();
    const uint64_t length = Length();
    // The offset is tested before the subtraction so that it cannot wrap. In a file of 1000 bytes,
    // offset 900 allows a length of 100 but not 101.
    return length <= kInfoItemTextCapacity && offset <= fileLength && length <= fileLength - offset;
}

SInfoIndexRecord SInfoIndexRecord::FromBytes(const uint8_t* record)
{
    SInfoIndexRecord r;
    std::memcpy(r.bytes.data(), record, kInfoIndexRecordSize);
    return r;
}

uint32_t SInfoIndexRecord::Word(size_t at) const
{
    // Assembled byte by byte, so the result does not depend on the machine's byte order or
    // alignment: 10 27 00 00 (hex) gives 0x2710.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
           uint32_t(bytes[at + 3]) << 24;
}

std::string SInfoIndexRecord::Field(size_t at, size_t size) const
{
    const char* p = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(p, strnlen(p, size));
}

bool ReadInfoIndexFile(const std::string& path, std::vector<SInfoIndexRecord>& records)
{
    records.clear();
    const int64_t length = RegularFileLength(path);
    // No index larger than one delivery was ever written by the program.
    if (length <= 0 || length % kInfoIndexRecordSize != 0 || length > int64_t(kDriverDeliveryCapacity))
        return false;
    std::string bytes;
    // The size is compared again because the file may have changed since its length was taken.
    if (!ReadWholeFile(path, bytes) || bytes.size() != size_t(length))
        return false;
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    records.reserve(bytes.size() / kInfoIndexRecordSize);
    for (size_t at = 0; at < bytes.size(); at += kInfoIndexRecordSize)
        records.push_back(SInfoIndexRecord::FromBytes(p + at));
    return true;
}

EInfoTextRead ReadInfoItemText(const std::string& contentPath, const SInfoIndexRecord& record, std::string& text)
{
    text.clear();
    const int64_t length = RegularFileLength(contentPath);
    std::ifstream in;
    if (length >= 0)
        in.open(contentPath, std::ios::binary);
    if (length < 0 || !in)
        return EInfoTextRead::noContentFile;
    if (!record.CheckTextRange(uint64_t(length)))
        return EInfoTextRead::badRange;
    std::string bytes(record.Length(), '\0');
    in.seekg(std::streamoff(record.Offset()));
    if (!in.read(bytes.data(), std::streamsize(bytes.size())))
        return EInfoTextRead::badRange;
    // Cut before the conversion, so bytes after the first zero never reach the text.
    bytes.resize(strnlen(bytes.data(), bytes.size()));
    text = GbkToUtf8(bytes);
    return EInfoTextRead::ok;
}
