#pragma once
// One 128-byte record of a news or info-mine index file (.lst): where the
// item's text lies in the content file (.dat) of the same name, its time, its
// news type and its title. The files come from the quote server: the text
// fields are read only up to the end of their field, and a text range is used
// only after CheckTextRange has held it against the content file's length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr size_t kInfoIndexRecordSize = 128;
// The largest text an item may claim: no delivery of the driver is larger.
inline constexpr uint32_t kInfoItemTextCapacity = 5242880;

struct SInfoIndexRecord {
    // Little-endian layout of the record.
    static constexpr size_t kOffsetAt = 4;
    static constexpr size_t kLengthAt = 8;
    static constexpr size_t kTimeAt = 12;
    static constexpr size_t kTypeAt = 33;
    static constexpr size_t kTypeSize = 17;
    static constexpr size_t kTitleAt = 50;
    static constexpr size_t kTitleSize = 78;

    std::array<uint8_t, kInfoIndexRecordSize> bytes{}; // the record as stored

    uint32_t Offset() const { return Word(kOffsetAt); }
    uint32_t Length() const { return Word(kLengthAt); }
    uint32_t Time() const { return Word(kTimeAt); } // seconds since 1970-01-01 UTC
    // The GBK bytes of the field up to its first zero byte; a field without
    // one keeps its last byte for the terminator (type 16, title 77 bytes).
    std::string Type() const { return Field(kTypeAt, kTypeSize - 1); }
    std::string Title() const { return Field(kTitleAt, kTitleSize - 1); }

    // Whether [Offset, Offset + Length) lies inside a content file of
    // fileLength bytes and the length is within kInfoItemTextCapacity.
    bool CheckTextRange(uint64_t fileLength) const;

    static SInfoIndexRecord FromBytes(const uint8_t* record);

private:
    uint32_t Word(size_t at) const;
    std::string Field(size_t at, size_t size) const;
};

// Reads an index file: false when it is missing, empty, no whole number of
// records, or larger than one delivery of the driver can be.
bool ReadInfoIndexFile(const std::string& path, std::vector<SInfoIndexRecord>& records);

enum class EInfoTextRead { ok, noContentFile, badRange };
// Reads the record's text from the content file as UTF-8 (GBK in the file,
// up to its first zero byte); text is empty unless the result is ok.
EInfoTextRead ReadInfoItemText(const std::string& contentPath, const SInfoIndexRecord& record, std::string& text);
