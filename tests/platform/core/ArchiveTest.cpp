/*
 * Checks the binary archive by its exact bytes and by reading values back, and the safe file by
 * what is left on disk. The archive tests write through one helper, which returns the finished
 * file's bytes; those that also load then open the same path again. Each test works in a temporary
 * directory of its own.
 */
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::string storeToBytes(const std::function<void(CArchive&)>& body, const std::string& path)
{
    CFile f;
    EXPECT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite));
    CArchive ar(&f, CArchive::store);
    body(ar);
    // The archive is closed before its file, and both before the path is read back, so the bytes
    // compared are those of a finished file.
    ar.Close();
    f.Close();
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(path, bytes));
    return bytes;
}

} // namespace

TEST(Archive, IntegersAreLittleEndianWithFixedWidths)
{
    TempDir dir;
    std::string bytes = storeToBytes([](CArchive& ar) {
        ar << uint16_t(0x0102) << int32_t(-2) << uint8_t(7) << 1.0f;
    }, dir.File("a.bin"));
    // 2 + 4 + 1 + 4 = 11 bytes with no padding. The length is passed because the literal holds
    // zero bytes, at which a plain C string would end.
    EXPECT_EQ(bytes, std::string("\x02\x01\xFE\xFF\xFF\xFF\x07\x00\x00\x80\x3F", 11));
}

TEST(Archive, TextPrefixForms)
{
    TempDir dir;
    // The lengths sit on both sides of each change of form: up to 254 one byte; from 255 FF and 16
    // bits; from 0xFFFE FF, FFFF and 32 bits.
    struct Case {
        size_t length;
        std::string prefix;
    } cases[] = {
        {0, std::string("\x00", 1)},
        {254, std::string("\xFE", 1)},
        {255, std::string("\xFF\xFF\x00", 3)},
        {0xFFFD, std::string("\xFF\xFD\xFF", 3)},
        {0xFFFE, std::string("\xFF\xFF\xFF\xFE\xFF\x00\x00", 7)},
    };
    for (const auto& c : cases) {
        std::string text(c.length, 'x');
        std::string bytes = storeToBytes([&](CArchive& ar) { ar << text; }, dir.File("t.bin"));
        ASSERT_EQ(bytes.size(), c.prefix.size() + c.length) << c.length;
        EXPECT_EQ(bytes.substr(0, c.prefix.size()), c.prefix) << c.length;

        CFile f;
        ASSERT_TRUE(f.Open(dir.File("t.bin"), CFile::modeRead));
        CArchive in(&f, CArchive::load);
        std::string back;
        in >> back;
        EXPECT_EQ(back, text);
    }
}

TEST(Archive, TextsAreGbkOnFile)
{
    TempDir dir;
    std::string bytes = storeToBytes([](CArchive& ar) { ar << std::string("浦发"); }, dir.File("g.bin"));
    // The prefix counts GBK bytes, not characters: two characters of two bytes each give 04.
    EXPECT_EQ(bytes, "\x04\xC6\xD6\xB7\xA2");
}

TEST(Archive, ShortReadThrowsEndOfFile)
{
    TempDir dir;
    storeToBytes([](CArchive& ar) { ar << uint16_t(1); }, dir.File("s.bin"));
    CFile f;
    ASSERT_TRUE(f.Open(dir.File("s.bin"), CFile::modeRead));
    CArchive in(&f, CArchive::load);
    uint32_t v = 0;
    try {
        in >> v;
        FAIL() << "no exception";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    }
}

TEST(Archive, TextLengthBeyondTheFileIsRefused)
{
    TempDir dir;
    // A hand-made long prefix claims 0x7FFFFFFF bytes of text, but the file ends right after it.
    storeToBytes([](CArchive& ar) { ar << uint8_t(0xFF) << uint16_t(0xFFFF) << uint32_t(0x7FFFFFFF); },
                 dir.File("l.bin"));
    CFile f;
    ASSERT_TRUE(f.Open(dir.File("l.bin"), CFile::modeRead));
    CArchive in(&f, CArchive::load);
    EXPECT_THROW(in.ReadString(), CArchiveException);
}

TEST(Archive, ManyValuesCrossTheBuffer)
{
    TempDir dir;
    std::string path = dir.File("m.bin");
    storeToBytes([](CArchive& ar) {
        // Lengths run from 0 to 299, so both the one-byte and the three-byte prefix occur.
        for (int32_t i = 0; i < 5000; ++i)
            ar << i << std::string(i % 300, 'a');
    }, path);
    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeRead));
    CArchive in(&f, CArchive::load);
    for (int32_t i = 0; i < 5000; ++i) {
        int32_t v;
        std::string s;
        in >> v >> s;
        ASSERT_EQ(v, i);
        ASSERT_EQ(s.size(), size_t(i % 300));
    }
    EXPECT_EQ(in.RemainingBytes(), 0u);
}

TEST(SafeFile, UncommittedWriteLeavesTheOldFile)
{
    TempDir dir;
    std::string path = dir.File("keep.dat");
    ASSERT_TRUE(WriteFileAtomically(path, "old"));
    {
        // The inner scope destroys the file object without a Commit.
        CSafeFile f;
        ASSERT_TRUE(f.Open(path));
        f.Write("new!", 4);
    }
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "old");
    // No temporary file may stay behind either.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"keep.dat"});
    CSafeFile f;
    ASSERT_TRUE(f.Open(path));
    f.Write("new!", 4);
    f.Commit();
    ASSERT_TRUE(ReadWholeFile(path, bytes));
    EXPECT_EQ(bytes, "new!");
}
