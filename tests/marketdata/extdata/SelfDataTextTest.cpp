// The text exchange of self-defined data: the type a file holds, the three
// import modes over every type, and the exports with CR LF line ends.

#include "marketdata/BarList.h"
#include "marketdata/SelfDefineData.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/Securities.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Drives self-defined data items through text files in a temporary folder, with a market of two
// known securities. A test makes its items with Item and its GBK input with File, imports, and
// mostly asks for the stored data again before it compares, so what counts is what reached the
// disk rather than what the import left in memory. The group ties the parts together: it knows the
// data folder and the list in which codes are looked up. The last two tests leave the text
// exchange and check how values are laid on bars and how a formula refreshes an item. Day gives
// the 32-bit time of a China date that records and ranges use.
uint32_t Day(int y, int m, int d) { return uint32_t(FromChinaTime(y, m, d)); }

class SelfDataText : public ::testing::Test {
protected:
    void SetUp() override
    {
        a = market.Add("SH600000", "浦发银行");
        b = market.Add("SZ000001", "平安银行");
        folder = dir.Path() + "/selfdata/";
        std::filesystem::create_directories(folder);
        // The folder ends in a slash and exists before the group gets it. The per-security test
        // later expects its files at this path plus the item's name.
        group.SetFolder(folder);
        group.SetSecurities(&market.list);
    }
    // The item has its name and type before the group takes it, and the returned pointer stays in
    // use afterwards. The check is an EXPECT because gtest's fatal ASSERT needs a function
    // returning void.
    CSelfDefineData* Item(const std::string& name, int32_t type)
    {
        auto* item = new CSelfDefineData;
        item->m_strName = name;
        item->SetType(type);
        EXPECT_GE(group.AddItem(item), 0);
        return item;
    }
    // Literals in the tests are UTF-8 and are turned to GBK here, as the importer reads GBK. A
    // name used twice is written over, which the detection test relies on for d.txt.
    std::string File(const std::string& name, const std::string& utf8)
    {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(WriteFileAtomically(path, Utf8ToGbk(utf8)));
        return path;
    }
    TempDir dir;
    marketgen::CTestMarket market;
    CSecurities* a = nullptr;
    CSecurities* b = nullptr;
    std::string folder;
    // Declared last so that it is destroyed first: it holds a pointer to market.list and works in
    // a folder below dir.
    CSelfDefDataGroup group;
};

TEST_F(SelfDataText, DetectsTheTypeByTheFirstNonEmptyLine)
{
    // A code with a number gives 0, with other text 1, with a date and a number 2, and a date with
    // a number 3. Anything else falls to 4, among them 20240105, since a date needs its dashes or
    // slashes.
    struct Case {
        const char* text;
        int type;
    } cases[] = {
        {"\n\nSH600000\t1.5\n", 0},
        {"SH600000,-2\n", 0},
        {"SH600000\t银行\n", 1},
        {"SH600000\t2024-01-05\t3.5\n", 2},
        {"SH600000,2024/1/5,+3\n", 2},
        {"SH600000\t20240105\t3.5\n", 4},
        {"2024-01-05\t3.5\n", 3},
        {"2024/01/05, 7\n", 3},
        {"2024-01-05\tx\n", 4},
        {"just words\n", 4},
        {"", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DetectSelfDataFileType(File("d.txt", c.text)), c.type);
    }
    // A file that can't be opened is -1, unlike the empty but existing file above, which is 4.
    EXPECT_EQ(DetectSelfDataFileType(""), -1);
    EXPECT_EQ(DetectSelfDataFileType(dir.Path() + "/missing.txt"), -1);
}

TEST_F(SelfDataText, NumberImportInTheThreeModes)
{
    CSelfDefineData* n = Item("发行价", SELFDATA_NUMBER);
    ASSERT_GE(n->SetNumber(a, 1, true, true), 0);
    ASSERT_TRUE(n->SaveData(nullptr));
    const std::string path = File("n.txt", "SZ000001\t2.5\nSH600000\t9\nSH999999\t4\n");
    // The stored state before each import is a = 1 alone. Mode 0 keeps a and adds b, so it counts
    // 1; mode 1 overwrites a with 9 and counts 2; mode 2 clears first and also counts 2. The
    // unknown SH999999 is never counted.
    struct Case {
        int mode;
        int count;
        float a, b;
    } cases[] = {{0, 1, 1, 2.5f}, {1, 2, 9, 2.5f}, {2, 2, 9, 2.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Puts the file back to a = 1, since the previous round stored its own result, and marks
        // the item as not loaded before the import.
        n->m_arrNumbers = {{a, 1}};
        ASSERT_TRUE(n->SaveData(nullptr));
        n->m_bLoaded = false;
        EXPECT_EQ(n->ImportText(path, SELFDATA_NUMBER, c.mode), c.count);
        ASSERT_TRUE(n->LoadData(nullptr, true));
        ASSERT_EQ(n->m_arrNumbers.size(), 2u);
        // Looked up by security, so the test does not depend on the order in which the numbers are
        // kept.
        EXPECT_EQ(n->m_arrNumbers[n->FindIndex(a, 0, true, false)].value, c.a);
        EXPECT_EQ(n->m_arrNumbers[n->FindIndex(b, 0, true, false)].value, c.b);
    }
    // The clear mode starts from nothing.
    EXPECT_EQ(n->ImportText(File("one.txt", "SZ000001,3\n"), SELFDATA_NUMBER, 2), 1);
    ASSERT_TRUE(n->LoadData(nullptr, true));
    EXPECT_EQ(n->m_arrNumbers.size(), 1u);
    EXPECT_EQ(n->ImportText(path, SELFDATA_STRING, 0), 0) << "another type";
    EXPECT_EQ(n->ImportText(File("none.txt", "SH600000 1\n"), SELFDATA_NUMBER, 0), 0) << "neither tab nor comma";
}

TEST_F(SelfDataText, SeriesImportsTakeStrictDatesAndTheSameDayPair)
{
    CSelfDefineData* w = Item("指数", SELFDATA_SERIES);
    const std::string path = File("w.txt", "2024-01-05\t1\n2024/1/8\t2\n20240109\t3\n2024-01-08\t5\n");
    EXPECT_EQ(w->ImportText(path, SELFDATA_SERIES, 0), 2) << "eight digits are no date; the second 01-08 refused";
    ASSERT_TRUE(w->LoadData(nullptr, true));
    ASSERT_EQ(w->m_arrRecords.GetCount(), 2);
    EXPECT_EQ(w->FindIndex(nullptr, Day(2024, 1, 8), true, false), 1);
    float v = 0;
    // A record holds its four-byte time first and the float behind it. memcpy reads the float from
    // raw bytes without alignment or aliasing trouble.
    std::memcpy(&v, w->m_arrRecords.GetAt(1) + 4, 4);
    EXPECT_EQ(v, 2.0f);
    // The count is of lines taken, not of days: 01-05, 2024/1/8 and the second 01-08 make 3,
    // though two records remain and the later line wins with 5.
    EXPECT_EQ(w->ImportText(path, SELFDATA_SERIES, 1), 3) << "overwrite replaces the same day's value";
    ASSERT_TRUE(w->LoadData(nullptr, true));
    std::memcpy(&v, w->m_arrRecords.GetAt(1) + 4, 4);
    EXPECT_EQ(v, 5.0f);
    EXPECT_EQ(w->ImportText(File("c.txt", "2024-02-01,4\n"), SELFDATA_SERIES, 2), 1);
    ASSERT_TRUE(w->LoadData(nullptr, true));
    EXPECT_EQ(w->m_arrRecords.GetCount(), 1) << "the clear mode";
}

TEST_F(SelfDataText, PerSecuritySeriesImportWritesTheLastKnownSecurityAndExportsWithCrLf)
{
    CSelfDefineData* s = Item("序列", SELFDATA_SECURITY_SERIES);
    const std::string path = File("s.txt",
                                  "SH600000\t2024-01-05\t1.5\r\nSH600000\t2024-01-08\t2\r\nSZ000001\t2024-01-05\t7\r\n"
                                  "SZ999999\t2024-01-05\t9\r\nSZ999999\t2024-01-06\t9\r\n");
    // Three of the five lines count, the two of SZ999999 do not. Ending the file with an unknown
    // code shows that the last known security is still written out.
    EXPECT_EQ(s->ImportText(path, SELFDATA_SECURITY_SERIES, 0), 3);
    EXPECT_TRUE(std::filesystem::exists(folder + "序列/SH600000.dxg"));
    EXPECT_TRUE(std::filesystem::exists(folder + "序列/SZ000001.dxg")) << "written though unknown codes follow";
    const std::string out = dir.Path() + "/out.txt";
    EXPECT_EQ(s->ExportText(out, nullptr, 0, 0), 3);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    EXPECT_EQ(bytes, "SH600000\t2024-01-05\t1.500000\r\nSH600000\t2024-01-08\t2.000000\r\nSZ000001\t2024-01-05\t7.000000\r\n");
    // The range from 6 to 9 January drops the record of the 5th and leaves one line. A null
    // security with zero bounds, as above, exports everything.
    EXPECT_EQ(s->ExportText(out, a, Day(2024, 1, 6), Day(2024, 1, 9)), 1);
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    EXPECT_EQ(bytes, "SH600000\t2024-01-08\t2.000000\r\n");

    CSelfDefineData* t = Item("所属", SELFDATA_STRING);
    // Blanks around the text are trimmed away, and a code with an empty text is not counted as
    // imported.
    EXPECT_EQ(t->ImportText(File("t.txt", "SH600000,  银行 \nSZ000001,\n"), SELFDATA_STRING, 0), 1);
    EXPECT_EQ(t->GetStringValue(a), "银行");
    EXPECT_EQ(t->GetStringValue(b), "");
    EXPECT_EQ(t->ExportText(out, nullptr, 0, 0), 1);
    ASSERT_TRUE(ReadWholeFile(out, bytes));
    // The export is GBK and separates with a tab, although this item was read from a comma file.
    EXPECT_EQ(GbkToUtf8(bytes), "SH600000\t银行\r\n");
}

TEST_F(SelfDataText, GetSeriesGivesNumbersAndSeriesOnTheBars)
{
    std::vector<SHisData> raw(4);
    // Bars at 08:00 on 2 to 5 January. The record below carries midnight of the 3rd, so the match
    // has to go by day or by "not later than", not by equal times.
    for (int i = 0; i < 4; ++i)
        raw[size_t(i)].time = Day(2024, 1, 2 + i) + 8 * 3600;
    SHisDataList bars;
    bars.SetCycle(8);
    bars.Assign(raw);
    std::vector<float> out(4, -1);
    CSelfDefineData* n = Item("发行价", SELFDATA_NUMBER);
    n->SetNumber(a, 4.5f, true, true);
    n->SetNumber(b, SelfNoNumber(), true, true);
    ASSERT_TRUE(n->SaveData(nullptr));
    // The result is the index of the first bar with a value, or -1 for none. A plain number holds
    // for every bar, hence 0.
    EXPECT_EQ(n->GetSeries(a, out.data(), bars, 0), 0);
    EXPECT_EQ(out, std::vector<float>(4, 4.5f));
    EXPECT_EQ(n->GetSeries(b, out.data(), bars, 0), -1) << "the no-value marker";
    EXPECT_EQ(n->GetSeries(nullptr, out.data(), bars, 0), -1);
    CSelfDefineData* s = Item("序列", SELFDATA_SECURITY_SERIES);
    EXPECT_EQ(s->GetSeries(nullptr, out.data(), bars, 0), -1) << "a per-security series without a security";
    s->SetRecord(Day(2024, 1, 3), 8, true);
    ASSERT_TRUE(s->SaveData(a));
    s->m_bLoaded = false;
    // The buffer still holds 4.5 from the number item. Refilled with -1, it shows that bar 0,
    // before the first record, is left untouched while 8 is carried on to bars 1 to 3.
    std::fill(out.begin(), out.end(), -1.0f);
    EXPECT_EQ(s->GetSeries(a, out.data(), bars, 0), 1);
    EXPECT_EQ(out, (std::vector<float>{-1, 8, 8, 8}));
    EXPECT_EQ(s->GetSeries(b, out.data(), bars, 0), -1) << "b has no file";
}

TEST_F(SelfDataText, ANumberItemRefreshesOnTheFridayOfAWeekend)
{
    struct Calc : IExtDataCalculator {
        uint32_t asked = 0;
        int FormulaParamCount(const std::string&, uint32_t) override { return 0; }
        bool Run(const SExtCalcJob& job, std::vector<std::vector<SExtValue>>& out,
                 const std::function<bool(size_t)>&) override
        {
            EXPECT_FALSE(job.wholeSeries);
            out.assign(job.securities.size(), {});
            // Only the first security gets a value and the second an empty list, so one number is
            // stored at the end.
            out[0] = {{Day(2024, 1, 5), 3}};
            return true;
        }
    } calc;
    CSelfDefineData* n = Item("最新", SELFDATA_NUMBER);
    n->m_strFormulaName = "C";
    n->m_wPeriod = 1; // even an intraday period asks nothing
    n->UpdateSourceFromFormula();
    EXPECT_EQ(n->m_wSource, SELFSOURCE_FORMULA);
    SExtDataEnv env;
    env.securities = &market.list;
    env.calculator = &calc;
    env.now = [] { return uint32_t(FromChinaTime(2024, 1, 7, 10)); }; // a Sunday
    ScriptedMessageBoxes boxes;
    EXPECT_GT(n->Calculate(Day(2023, 1, 1), true, env), 0);
    EXPECT_TRUE(boxes.Shown().empty());
    // Sunday 7 January 10:00 goes back two days to Friday and keeps its hour; the start date of
    // 2023 passed in has no part in it.
    EXPECT_EQ(n->m_dwUpdateStart, uint32_t(FromChinaTime(2024, 1, 5, 10)));
    ASSERT_TRUE(n->LoadData(nullptr, true));
    ASSERT_EQ(n->m_arrNumbers.size(), 1u);
    EXPECT_EQ(n->m_arrNumbers[0].value, 3.0f);
}

} // namespace
