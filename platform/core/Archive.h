#pragma once
// A byte archive over a file in the manner of the framework's serialisation
// archive: little-endian fixed-width values, length-prefixed GBK texts and raw
// blocks through a buffer (4096 bytes by default). A loading archive that runs
// out of bytes throws CArchiveException(endOfFile).

#include "platform/core/Exceptions.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class CFile;

class CArchive {
public:
    enum Mode { store = 0, load = 1 };
    static constexpr size_t kDefaultBufferSize = 4096;

    CArchive(CFile* file, Mode mode, size_t bufferSize = kDefaultBufferSize);
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return mode_ == load; }
    bool IsStoring() const { return mode_ == store; }
    CFile* GetFile() const { return file_; }

    // Writes the buffer out (storing) and detaches; further use throws.
    void Close();
    // Drops the buffer without writing (after an exception).
    void Abort();
    void Flush();

    // Raw bytes. Read returns the number of bytes read (fewer only at the end);
    // ReadExact throws endOfFile when the file ends first.
    size_t Read(void* buf, size_t count);
    void ReadExact(void* buf, size_t count);
    void Write(const void* buf, size_t count);

    // Texts: UTF-8 inside, GBK with the length prefix on file (one byte below
    // 255; else 0xFF and a 16-bit length below 0xFFFE; else 0xFF 0xFFFF and a
    // 32-bit length).
    void WriteString(const std::string& utf8);
    std::string ReadString();
    // Same prefix form on bytes that are already GBK (or binary).
    void WriteRawString(const std::string& bytes);
    std::string ReadRawString();

    // Bytes still buffered or in the file after the read position (loading).
    uint64_t RemainingBytes() const;

    CArchive& operator<<(uint8_t v) { return put(v); }
    CArchive& operator<<(int8_t v) { return put(v); }
    CArchive& operator<<(char v) { return put(v); }
    CArchive& operator<<(uint16_t v) { return put(v); }
    CArchive& operator<<(int16_t v) { return put(v); }
    CArchive& operator<<(uint32_t v) { return put(v); }
    CArchive& operator<<(int32_t v) { return put(v); }
    CArchive& operator<<(uint64_t v) { return put(v); }
    CArchive& operator<<(int64_t v) { return put(v); }
    CArchive& operator<<(float v) { return put(v); }
    CArchive& operator<<(double v) { return put(v); }
    CArchive& operator<<(const std::string& s)
    {
        WriteString(s);
        return *this;
    }
    CArchive& operator<<(const char* s)
    {
        WriteString(s ? std::string(s) : std::string());
        return *this;
    }
    // Booleans have no width of their own: write them as the field's type.
    CArchive& operator<<(bool) = delete;

    CArchive& operator>>(uint8_t& v) { return get(v); }
    CArchive& operator>>(int8_t& v) { return get(v); }
    CArchive& operator>>(char& v) { return get(v); }
    CArchive& operator>>(uint16_t& v) { return get(v); }
    CArchive& operator>>(int16_t& v) { return get(v); }
    CArchive& operator>>(uint32_t& v) { return get(v); }
    CArchive& operator>>(int32_t& v) { return get(v); }
    CArchive& operator>>(uint64_t& v) { return get(v); }
    CArchive& operator>>(int64_t& v) { return get(v); }
    CArchive& operator>>(float& v) { return get(v); }
    CArchive& operator>>(double& v) { return get(v); }
    CArchive& operator>>(std::string& s)
    {
        s = ReadString();
        return *this;
    }
    CArchive& operator>>(bool&) = delete;

    // A 32-bit boolean, as the program's files hold them.
    void WriteBool32(bool v) { *this << static_cast<int32_t>(v ? 1 : 0); }
    bool ReadBool32()
    {
        int32_t v;
        *this >> v;
        return v != 0;
    }

    // The archive's file name for messages.
    std::string FileName() const;

private:
    template <typename T>
    CArchive& put(T v)
    {
        static_assert(std::is_trivially_copyable_v<T>);
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T)); // the host is little-endian (x86-64)
        Write(b, sizeof(T));
        return *this;
    }
    template <typename T>
    CArchive& get(T& v)
    {
        unsigned char b[sizeof(T)];
        ReadExact(b, sizeof(T));
        std::memcpy(&v, b, sizeof(T));
        return *this;
    }
    void fill();
    void checkOpen() const;

    CFile* file_;
    Mode mode_;
    std::vector<unsigned char> buf_;
    size_t pos_ = 0; // next byte to read / write
    size_t end_ = 0; // loading: valid bytes in buf_
    bool closed_ = false;
    // Loading: the file's length and where the archive's reads have got to in
    // it, known once, so length checks on every text cost no system call.
    mutable int64_t fileLength_ = -1;
    uint64_t filePos_ = 0;
};

static_assert(sizeof(float) == 4 && sizeof(double) == 8);
