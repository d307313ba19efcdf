/*
 * Moves bytes between a file and typed values through one buffer, with pos_ as the cursor in both
 * modes. Writes collect there until it fills or is flushed; reads drain it, then refill it. Texts
 * are converted to or from GBK and framed by a length on top of the same Read and Write, and
 * RemainingBytes bounds that length on loading.
 */
#include "platform/core/Archive.h"

#include "platform/core/File.h"
#include "platform/text/Gbk.h"

#include <algorithm>

CArchive::CArchive(CFile* file, Mode mode, size_t bufferSize)
    : file_(file), mode_(mode), buf_(std::max<size_t>(bufferSize, 16))
{
    // The archive may start in the middle of a file, so counting begins at the file's current
    // position; RemainingBytes depends on it.
    if (mode_ == load && file_ && file_->IsOpen())
        filePos_ = file_->GetPosition();
}

CArchive::~CArchive()
{
    // A storing archive that was not closed loses its buffer, as after an
    // exception; callers close it explicitly to write the rest.
}

void CArchive::checkOpen() const
{
    if (closed_ || file_ == nullptr)
        throw CArchiveException(CArchiveException::genericException, FileName());
}

std::string CArchive::FileName() const
{
    return file_ ? file_->GetFileName() : std::string();
}

void CArchive::Flush()
{
    checkOpen();
    if (mode_ == store && pos_ > 0) {
        file_->Write(buf_.data(), pos_);
        pos_ = 0;
    }
}

void CArchive::Close()
{
    if (closed_)
        return;
    if (mode_ == store)
        Flush();
    // Set only after Flush, so an exception from the write leaves the archive open with its buffer
    // intact.
    closed_ = true;
}

void CArchive::Abort()
{
    pos_ = end_ = 0;
    // Makes a later Close return at once, so the dropped bytes are never written.
    closed_ = true;
}

void CArchive::fill()
{
    // Keep nothing: callers copy out what they consumed before refilling.
    pos_ = 0;
    end_ = file_->Read(buf_.data(), buf_.size());
    // Counts bytes taken from the file, including those still unread in the buffer.
    filePos_ += end_;
}

size_t CArchive::Read(void* out, size_t count)
{
    checkOpen();
    if (mode_ != load)
        throw CArchiveException(CArchiveException::writeOnly, FileName());
    unsigned char* p = static_cast<unsigned char*>(out);
    size_t done = 0;
    while (done < count) {
        if (pos_ == end_) {
            // Large reads bypass the buffer.
            if (count - done >= buf_.size()) {
                // With a 4096-byte buffer holding 100 bytes, a read of 5000 copies the 100 first,
                // then takes 4900 straight from the file.
                size_t n = file_->Read(p + done, count - done);
                filePos_ += n;
                done += n;
                break;
            }
            fill();
            if (end_ == 0)
                break;
        }
        size_t n = std::min(count - done, end_ - pos_);
        std::memcpy(p + done, buf_.data() + pos_, n);
        pos_ += n;
        done += n;
    }
    return done;
}

void CArchive::ReadExact(void* out, size_t count)
{
    // Bytes read before the end was met stay consumed; the position is not restored.
    if (Read(out, count) != count)
        throw CArchiveException(CArchiveException::endOfFile, FileName());
}

void CArchive::Write(const void* in, size_t count)
{
    checkOpen();
    if (mode_ != store)
        throw CArchiveException(CArchiveException::readOnly, FileName());
    const unsigned char* p = static_cast<const unsigned char*>(in);
    while (count > 0) {
        if (pos_ == buf_.size())
            Flush();
        // Bypassing is allowed only with an empty buffer, or these bytes would overtake earlier
        // ones.
        if (pos_ == 0 && count >= buf_.size()) {
            file_->Write(p, count);
            return;
        }
        size_t n = std::min(count, buf_.size() - pos_);
        std::memcpy(buf_.data() + pos_, p, n);
        pos_ += n;
        p += n;
        count -= n;
    }
}

void CArchive::WriteRawString(const std::string& bytes)
{
    size_t n = bytes.size();
    // 254 bytes still take the one-byte prefix; 300 bytes are written as FF 2C 01 and then the
    // text.
    if (n < 0xFF) {
        *this << static_cast<uint8_t>(n);
    } else if (n < 0xFFFE) {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(n);
    } else {
        *this << static_cast<uint8_t>(0xFF) << static_cast<uint16_t>(0xFFFF)
              << static_cast<uint32_t>(n);
    }
    Write(bytes.data(), n);
}

std::string CArchive::ReadRawString()
{
    uint8_t b;
    *this >> b;
    uint32_t n = b;
    if (b == 0xFF) {
        uint16_t w;
        *this >> w;
        n = w;
        if (w == 0xFFFF) {
            uint32_t d;
            *this >> d;
            n = d;
        }
    }
    // Never trust a length beyond what the file still holds.
    if (n > RemainingBytes())
        throw CArchiveException(CArchiveException::endOfFile, FileName());
    std::string s(n, '\0');
    ReadExact(s.data(), n);
    return s;
}

void CArchive::WriteString(const std::string& utf8)
{
    // The prefix therefore counts GBK bytes, not UTF-8 ones.
    WriteRawString(Utf8ToGbk(utf8));
}

std::string CArchive::ReadString()
{
    return GbkToUtf8(ReadRawString());
}

uint64_t CArchive::RemainingBytes() const
{
    if (mode_ != load || file_ == nullptr)
        return 0;
    // Asked once and kept, so a file that grows during loading is not noticed.
    if (fileLength_ < 0)
        fileLength_ = static_cast<int64_t>(file_->GetLength());
    uint64_t buffered = end_ - pos_;
    uint64_t len = static_cast<uint64_t>(fileLength_);
    // With 10000 bytes in the file, 4096 fetched and 96 consumed, this gives 4000 + 5904 = 9904.
    // The comparison keeps the unsigned subtraction from wrapping.
    return buffered + (len > filePos_ ? len - filePos_ : 0);
}
