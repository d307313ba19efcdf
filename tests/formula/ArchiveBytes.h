/*
 * Stores an object through a real archive in a temporary file and returns the bytes, or loads an
 * object from such bytes, so that tests can compare, cut or patch records.
 */
#pragma once
// Writes an object to bytes and reads it back through a real file archive.

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <string>

template <typename T>
std::string StoreToBytes(T& object)
{
    TempDir dir;
    const std::string path = dir.File("obj.bin");
    {
        CFile f;
        f.Open(path, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        object.Serialize(ar);
        ar.Close();
        // The archive closes before its file, and both before the bytes are read back.
        f.Close();
    }
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Throws what the object's Serialize throws.
template <typename T>
void LoadFromBytes(T& object, const std::string& bytes)
{
    TempDir dir;
    const std::string path = dir.File("obj.bin");
    WriteFileAtomically(path, bytes);
    CFile f;
    f.Open(path, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    try {
        object.Serialize(ar);
    } catch (...) {
        // Gives the archive up without a normal close, so the caller sees the original exception.
        ar.Abort();
        throw;
    }
    ar.Close();
}

// Low byte first; all four bytes must lie inside the string.
inline uint32_t U32At(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16
        | uint32_t(uint8_t(b[at + 3])) << 24;
}

inline uint16_t U16At(const std::string& b, size_t at)
{
    return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8);
}
