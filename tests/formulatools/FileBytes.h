#pragma once
// Whole files as bytes, and one formula record as the formula writes it,
// for the formula tools' tests.

#include "formula/FormulaObject.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace fmltest {

// The file's bytes; empty when it cannot be read.
inline std::string ReadBytes(const std::string& path)
{
    std::string bytes;
    ReadWholeFile(path, bytes);
    return bytes;
}

// Makes or replaces the file with the bytes.
inline void WriteBytes(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The formula's record on its own, written into a file of dir.
inline std::string RecordBytes(CFormulaObject& f, const TempDir& dir)
{
    const std::string path = dir.File("record.bin");
    {
        CFile file;
        EXPECT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
        CArchive ar(&file, CArchive::store);
        f.Serialize(ar);
        ar.Close();
    }
    return ReadBytes(path);
}

} // namespace fmltest
