// The export of stored bars into the program's own bar file: the file that
// Python's struct module reads holds the bars as stored, section by
// section; a date range keeps the bars of its days; names are cut to 11 GBK
// bytes; a cancel leaves a whole file of the sections written so far.

#include "marketdata/BarFileExport.h"
#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "tests/marketdata/StoredBarsFixture.h"
#include "tests/support/PythonCheck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A day bar is stamped 08:00 China time: ChinaDay gives midnight there, and 28800 seconds are
// eight hours. The same number is 00:00 UTC of that date.
uint32_t June(int d)
{
    return marketgen::ChinaDay(2010, 6, d) + 28800;
}

// Derives every field from the day and the close, so a test can rebuild the expected bar with the
// same call. Day(1, 10) opens at 9.75, has high 10.5, low 9.5, volume 1001 and amount 10000.
// Closes in quarter steps are exact in a float, so BarLine's four decimals show no rounding.
SHisData Day(int d, float close)
{
    return SHisData{June(d), close - 0.25f, close + 0.5f, close - 0.5f, close, 1000.0f + float(d), close * 1000.0f};
}

// Has to match the Python reader's line character for character, because the test compares its
// whole output as one string.
std::string BarLine(const SHisData& b)
{
    return Format("%u:%.4f,%.4f,%.4f,%.4f,%.4f,%.4f", b.time, b.open, b.high, b.low, b.close, b.volume, b.amount);
}

class BarFileExportTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        m_securities = {m_list.AddSecurity("SH600000", "浦发银行"), m_list.AddSecurity("SH600004", "白云机场"),
                        m_list.AddSecurity("SH600006", "没有日线")};
        // SH600006 gets no bars on purpose, so that the writer meets a security it must leave out.
        StoreDays(*m_securities[0], {Day(1, 10), Day(2, 10.5f), Day(3, 11), Day(4, 11.25f)});
        StoreDays(*m_securities[1], {Day(3, 20), Day(4, 21)});
    }
    // What the Python reader makes of the file.
    static std::string PythonRead(const std::string& path)
    {
        return pycheck::Output(std::string(MORAINE_SOURCE_DIR) + "/tests/marketdata/bar_file_reader.py", path);
    }

    // Sections are expected in this order, so the cancel test relies on SH600000 standing first.
    std::vector<CSecurities*> m_securities;
};

} // namespace

TEST_F(BarFileExportTest, EveryStoredBarIsReadBackByAnotherReaderSectionBySection)
{
    ASSERT_EQ(std::system("python3 --version > /dev/null 2>&1"), 0) << "python3 is missing";
    const std::string path = m_dir.File("20100604.DAY");
    // An empty request sets no range and the empty callback never cancels. The result counts bars,
    // not sections: 4 + 2.
    EXPECT_EQ(WriteBarFile(path, {}, m_securities, {}), 6);
    std::string expected = "kind=-1 version=0x101 sections=2 record=28\n";
    expected += "SH600000|浦发银行|4|8\n";
    for (const SHisData& b : {Day(1, 10), Day(2, 10.5f), Day(3, 11), Day(4, 11.25f)})
        expected += BarLine(b) + "\n";
    expected += "SH600004|白云机场|2|8\n" + BarLine(Day(3, 20)) + "\n" + BarLine(Day(4, 21)) + "\n";
    expected += "rest=0\n";
    EXPECT_EQ(PythonRead(path), expected) << "the security without bars has no section";
}

TEST_F(BarFileExportTest, ARangeKeepsTheBarsOfItsDaysAndLeavesOutSecuritiesOutsideIt)
{
    const struct {
        const char* what;
        int from, to;
        int bars;
        const char* sections;
    } cases[] = {
        {"days 2 to 3", 2, 3, 3, "sections=2"},
        {"one day", 4, 4, 2, "sections=2"},
        {"before every bar of the second", 1, 2, 2, "sections=1"},
        {"after every bar", 7, 9, 0, "sections=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SBarExportRequest request;
        request.range = true;
        request.rangeStart = marketgen::ChinaDay(2010, 6, c.from);
        // The end is inclusive: 86399 seconds after midnight is 23:59:59 of the last day, so that
        // day's 08:00 bar is kept.
        request.rangeEnd = marketgen::ChinaDay(2010, 6, c.to) + 86399;
        const std::string path = m_dir.File(std::string(c.what) + ".DAY");
        // Days 2 to 3 take two bars of SH600000 and one of SH600004, hence 3. With no bar in range
        // the result is 0, not -1, and a readable file with no sections is still written.
        EXPECT_EQ(WriteBarFile(path, request, m_securities, {}), c.bars);
        EXPECT_NE(PythonRead(path).find(c.sections), std::string::npos) << PythonRead(path);
    }
}

TEST_F(BarFileExportTest, ALongNameIsCutToElevenGbkBytesOnACharacterBoundary)
{
    const std::string section = BarFileSection("SH600000", "一二三四五六七", {});
    // With no bars a section is just its head: 12 bytes of code, 12 of name and 4 of bar count.
    ASSERT_EQ(section.size(), 28u);
    // Seven characters are 14 GBK bytes: five whole ones fit in 11.
    EXPECT_EQ(section.substr(12, 12), std::string("\xD2\xBB\xB6\xFE\xC8\xFD\xCB\xC4\xCE\xE5", 10) + std::string(2, '\0'));
    EXPECT_EQ(section.substr(0, 12), std::string("SH600000") + std::string(4, '\0')) << "the code is untouched";
}

TEST_F(BarFileExportTest, ACancelLeavesAWholeFileOfTheSectionsWrittenSoFar)
{
    const std::string path = m_dir.File("cancelled.DAY");
    int asked = 0;
    bool cancelled = false;
    // The callback allows the first call and refuses the second, so SH600000's four bars are
    // written and SH600004's are not.
    EXPECT_EQ(WriteBarFile(path, {}, m_securities, [&] { return ++asked < 2; }, &cancelled), 4);
    EXPECT_TRUE(cancelled);
    const std::string read = PythonRead(path);
    // 22 is the length of the text before "sections=", so this checks the count in the header
    // line. It must tell the one section written, not the number of securities asked for.
    EXPECT_EQ(read.find("sections=1"), read.find("kind=-1 version=0x101 ") + 22) << read;
    EXPECT_NE(read.find("rest=0"), std::string::npos);
}

TEST_F(BarFileExportTest, AFileThatCannotBePutInPlaceGivesMinusOneAndLeavesWhatStoodThere)
{
    // A folder of that name: the finished file cannot be renamed over it.
    const std::string path = m_dir.File("taken.DAY");
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    // The file inside shows afterwards that the failed export left the folder's content alone.
    ASSERT_TRUE(WriteFileAtomically(path + "/inside", "kept"));
    EXPECT_EQ(WriteBarFile(path, {}, m_securities, {}), -1);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(path + "/inside", bytes));
    EXPECT_EQ(bytes, "kept");
    // The other way to fail: the parent folder does not exist, so no file can be created there at
    // all.
    EXPECT_EQ(WriteBarFile(m_dir.File("no/such/folder/x.DAY"), {}, m_securities, {}), -1);
}
