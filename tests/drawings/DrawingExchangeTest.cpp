// Drawing sets through an exchange file: three sets of a hand-made .lne read
// and written again byte for byte, the name the file is offered under, and
// an import that adds or replaces.

#include "drawings/ChartPaintObj.h"
#include "drawings/DrawingExchange.h"
#include "drawings/PaintObjList.h"
#include "drawings/PaintObject.h"
#include "platform/core/File.h"
#include "tests/drawings/DrawingBytes.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/TestMarket.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using drawtest::CBytes;

// An exchange file as the export writes it: three sets of one trend line
// each, no kind defaults, the default colour. The save time (offset 12) is
// the time of the writing.
constexpr size_t kSaveTimeAt = 12;
std::string ThreeSetFile(uint32_t saveTime = 1705000000u)
{
    CBytes b;
    b.U16(3).U16(1).U16(1).U16(3).U16(508).U16(1).U32(saveTime).U32(3).U32(3);
    const char* const sets[][2] = {{"SH600000", "MAIN"}, {"SZ000001", "MAIN"}, {"SH600000", "MACD"}};
    for (const auto& set : sets)
        b.U16(1).U16(1).U16(8).Text(set[1]).U32(1).Text(set[0]).U32(1).Append(drawtest::TrendLineRecord(true));
    b.U32(0).U32(0x00123456);
    return b.bytes;
}

class DrawingExchangeTest : public ::testing::Test {
protected:
    DrawingExchangeTest()
    {
        m_market.Add("SH600000", "浦发银行");
        m_market.Add("SZ000001", "平安银行");
        SetDefaultDrawingColour(0x00123456);
    }
    ~DrawingExchangeTest() override { SetDefaultDrawingColour(RGB(255, 153, 0)); }
    void Prepare(CPaintObjList& list)
    {
        list.SetSecurities(&m_market.list);
        list.SetUserFolder(m_dir.Path() + "/");
    }
    std::vector<const CChartPaintObj*> Sets(const CPaintObjList& list)
    {
        return {list.Charts().begin(), list.Charts().end()};
    }

    TempDir m_dir;
    marketgen::CTestMarket m_market;
};

TEST_F(DrawingExchangeTest, ThreeSetsReadAndExportedAgainByteForByte)
{
    ASSERT_TRUE(WriteFileAtomically(m_dir.File("three.lne"), ThreeSetFile()));
    CPaintObjList read;
    Prepare(read);
    ASSERT_TRUE(read.ReadUserFile(m_dir.File("three.lne")));
    ASSERT_EQ(read.Charts().size(), 3u);
    EXPECT_EQ(read.Charts()[2]->m_strKey, "MACD");
    ASSERT_TRUE(ExportDrawingSets(Sets(read), m_dir.File("out.lne")));
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(m_dir.File("out.lne"), bytes));
    ASSERT_EQ(bytes.size(), ThreeSetFile().size());
    uint32_t saved = 0;
    std::memcpy(&saved, bytes.data() + kSaveTimeAt, 4);
    EXPECT_GT(saved, 1705000000u);
    EXPECT_EQ(bytes, ThreeSetFile(saved));
}

TEST_F(DrawingExchangeTest, TheFileIsNamedAfterTheOnlySetOrLine)
{
    ASSERT_TRUE(WriteFileAtomically(m_dir.File("three.lne"), ThreeSetFile()));
    CPaintObjList read;
    Prepare(read);
    ASSERT_TRUE(read.ReadUserFile(m_dir.File("three.lne")));
    EXPECT_EQ(ExchangeFileName({read.Charts()[0]}), "SH600000-浦发银行-日线-MAIN");
    EXPECT_EQ(ExchangeFileName({read.Charts()[0], read.Charts()[1]}), "Line");
    EXPECT_EQ(ExchangeFileName({}), "Line");
}

TEST_F(DrawingExchangeTest, ImportAddsOnlyWhatDiffersOrReplaces)
{
    ASSERT_TRUE(WriteFileAtomically(m_dir.File("three.lne"), ThreeSetFile()));
    CPaintObjList file;
    Prepare(file);
    ASSERT_TRUE(file.ReadUserFile(m_dir.File("three.lne")));
    CPaintObjList program;
    Prepare(program);
    CChartPaintObj* own = program.AddChart(file.Charts()[0]->m_pSecurity, 8, "MAIN");
    own->m_arrObjects.push_back(new CPaintObject(3));
    EXPECT_EQ(ImportDrawingSets(program, {file.Charts()[0]}, false), 1);
    EXPECT_EQ(own->m_arrObjects.size(), 2u);
    EXPECT_EQ(ImportDrawingSets(program, {file.Charts()[0]}, false), 1);
    EXPECT_EQ(own->m_arrObjects.size(), 2u); // the same line is not added twice
    EXPECT_EQ(ImportDrawingSets(program, Sets(file), true), 3);
    EXPECT_EQ(own->m_arrObjects.size(), 1u);
    EXPECT_EQ(program.Charts().size(), 3u);
    EXPECT_TRUE(program.IsModified());
}

} // namespace
