// A formula's source as a GBK text file: which bytes count as GBK text, the
// files the import refuses (leaving the text it was given untouched), and a
// save that cannot encode a character writing nothing.

#include "formulatools/FormulaTextFile.h"

#include "platform/core/File.h"
#include "tests/formulatools/FileBytes.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// The same two characters as kUtf8JunXian, as four GBK bytes instead of six UTF-8 ones. They are
// spelled as escapes because this source is itself UTF-8. Files meant to be accepted are built
// from this constant, refused ones from the other.
const std::string kGbkJunXian = "\xBE\xF9\xCF\xDF"; // 均线
const std::string kUtf8JunXian = "均线";

using fmltest::ReadBytes;
using fmltest::WriteBytes;

TEST(FormulaTextFileTest, WhatCountsAsGbkText)
{
    struct Case {
        // A std::string, because the NUL case passes its length of 3; a plain char pointer would
        // end at the zero and test "MA" instead.
        std::string bytes;
        bool gbk;
        const char* what;
    };
    const Case cases[] = {
        {"MA5:MA(CLOSE,5);\r\n\tX:1;\f", true, "ASCII with tab, CR LF and form feed"},
        {"{" + kGbkJunXian + "}\r\nMA5:MA(C,5);", true, "GBK characters"},
        {"\x80", true, "the euro byte"},
        {"", true, "nothing"},
        {"{" + kUtf8JunXian + "}", false, "UTF-8 with Chinese characters"},
        {"\xEF\xBB\xBFMA5:MA(C,5);", false, "UTF-8 with its mark"},
        {std::string("MA\0", 3), false, "a NUL byte"},
        {"MA\x1B", false, "an escape byte"},
        {"MA\xFF", false, "0xFF"},
        {"MA\xBE", false, "a lead byte at the end"},
        {"\xBE\x20", false, "a lead byte before a blank"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsGbkText(c.bytes), c.gbk) << c.what;
}

TEST(FormulaTextFileTest, ReadingGivesUtf8RowsEndedByLf)
{
    TempDir dir;
    const std::string path = dir.File("ma.txt");
    // One row end of each kind: CR LF, a lone CR, a lone LF. CR LF must count as a single end, or
    // an empty row would appear after the first.
    WriteBytes(path, "{" + kGbkJunXian + "}\r\nMA5:MA(C,5);\rMA10:MA(C,10);\n");
    std::string text;
    std::string message;
    ASSERT_TRUE(ReadFormulaTextFile(path, &text, &message)) << message;
    EXPECT_EQ(text, "{均线}\nMA5:MA(C,5);\nMA10:MA(C,10);\n");
}

TEST(FormulaTextFileTest, RefusedFilesLeaveTheTextAsItWas)
{
    TempDir dir;
    WriteBytes(dir.File("utf8.txt"), "{" + kUtf8JunXian + "}\nMA5:MA(C,5);");
    // The literal is split after \x7F because E is a hex digit and would be drawn into the escape.
    // The length 9 keeps the two zeros at the end.
    WriteBytes(dir.File("binary.txt"), std::string("\x7F" "ELF\x02\x01\x01\0\0", 9));
    WriteBytes(dir.File("large.txt"), std::string(kMostFormulaTextBytes + 1, 'X'));
    // Exactly at the limit, and read successfully below, while one byte more is refused: the limit
    // is inclusive.
    WriteBytes(dir.File("largest.txt"), std::string(kMostFormulaTextBytes, 'X'));
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {dir.File("utf8.txt"), "不是GBK"},
        {dir.File("binary.txt"), "不是GBK"},
        {dir.File("large.txt"), "文件太大"},
        {dir.File("missing.txt"), "不是可以读的文件"},
        {dir.Path(), "不是可以读的文件"},
    };
    for (const Case& c : cases) {
        // Not empty at the start, so that a reader which clears its output before refusing is
        // noticed.
        std::string text = "kept";
        std::string message;
        EXPECT_FALSE(ReadFormulaTextFile(c.path, &text, &message)) << c.path;
        EXPECT_EQ(text, "kept") << c.path;
        EXPECT_NE(message.find(c.says), std::string::npos) << c.path << ": " << message;
    }
    std::string text;
    std::string message;
    EXPECT_TRUE(ReadFormulaTextFile(dir.File("largest.txt"), &text, &message)) << message;
    EXPECT_EQ(text.size(), kMostFormulaTextBytes);
}

TEST(FormulaTextFileTest, SavingWritesGbkWithCrLfAndReadsBack)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    std::string message;
    ASSERT_TRUE(WriteFormulaTextFile(path, "{均线}\nMA5:MA(C,5);", &message)) << message;
    // CR LF stands only where the text had LF; the last row had no end and gets none.
    EXPECT_EQ(ReadBytes(path), "{" + kGbkJunXian + "}\r\nMA5:MA(C,5);");
    std::string text;
    ASSERT_TRUE(ReadFormulaTextFile(path, &text, &message)) << message;
    EXPECT_EQ(text, "{均线}\nMA5:MA(C,5);");
}

TEST(FormulaTextFileTest, ACharacterWithoutGbkFormWritesNothing)
{
    TempDir dir;
    const std::string path = dir.File("out.txt");
    // A save that opened the file before encoding the text would already have emptied it.
    WriteBytes(path, "old");
    std::string message;
    // The character without a GBK form is in the second row, and the message counts rows from 1.
    EXPECT_FALSE(WriteFormulaTextFile(path, "A:1;\nB:2; {\xF0\x9F\x98\x80}\nC:3;", &message));
    EXPECT_NE(message.find("第2行"), std::string::npos) << message;
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_FALSE(WriteFormulaTextFile(dir.File("new.txt"), "\xF0\x9F\x98\x80", &message));
    // The whole list is compared, so an empty new.txt left by the failed save would show.
    EXPECT_EQ(dir.List(), std::vector<std::string>{"out.txt"});
}

} // namespace
