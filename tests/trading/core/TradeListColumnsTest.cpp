// The trading lists' columns: list.xml's entries for a list or the list's
// defaults, the file written back byte for byte, a damaged file set aside;
// and the cells the lists show for the broker's records.

#include "platform/broker/TradeFields.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "tests/support/TempDir.h"
#include "trading/TradeBook.h"
#include "trading/TradeListCtrlColumns.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct TradeListColumnsTest : ::testing::Test {
    TempDir dir;
    // Ends in a slash because file names are appended to it directly. It is built from dir and so
    // must be declared after it.
    std::string folder = dir.Path() + "/";
    // The values are caption id, width and shown flag, in that order. Two entries that differ in
    // the flag make the defaults easy to tell from columns read out of a file.
    const std::vector<STradeListColumn> defaults = {{63890, 0, 1}, {63891, 0, 0}};

    // Each call overwrites list.xml and reads it with a new object, so no case sees the columns of
    // the one before. EXPECT is used because ASSERT does not compile in a function that returns a
    // value.
    std::vector<STradeListColumn> ColumnsWith(const std::string& xml, const std::string& list)
    {
        // The file is declared gb2312: its names are GBK bytes.
        EXPECT_TRUE(WriteFileAtomically(folder + "list.xml", Utf8ToGbk(xml)));
        CTradeListCtrlColumns file(folder);
        EXPECT_TRUE(file.Load());
        return LoadTradeColumns(list, &file, defaults);
    }
};

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n";

} // namespace

TEST_F(TradeListColumnsTest, AListTakesItsEntriesOfTheFileOrElseItsDefaults)
{
    // Columns from the file replace the defaults as a whole and are not merged with them: with two
    // entries for 持仓 the result is those two, in the file's order and not sorted by id. An empty
    // list name is the one case that gets neither.
    const struct {
        const char* what;
        std::string body;
        const char* list;
        std::vector<STradeListColumn> expected;
    } cases[] = {
        {"no listcol at all", "<ListCtrlColumns/>", "持仓", defaults},
        {"only another list's", "<ListCtrlColumns><listcol name=\"资金\"><col show=\"1\" colIndex=\"63953\" width=\"80\"/>"
                                "</listcol></ListCtrlColumns>",
         "持仓", defaults},
        {"its own, in document order",
         "<ListCtrlColumns><listcol name=\"持仓\"><col show=\"0\" colIndex=\"63893\" width=\"40\"/>"
         "<col show=\"1\" colIndex=\"63890\" width=\"120\"/></listcol></ListCtrlColumns>",
         "持仓", {{63893, 40, 0}, {63890, 120, 1}}},
        {"a col without width or show reads 0",
         "<ListCtrlColumns><listcol name=\"持仓\"><col colIndex=\"63893\"/></listcol></ListCtrlColumns>", "持仓",
         {{63893, 0, 0}}},
        {"a width that is no number reads 0",
         "<ListCtrlColumns><listcol name=\"持仓\"><col show=\"1\" colIndex=\"63893\" width=\"wide\"/></listcol>"
         "</ListCtrlColumns>",
         "持仓", {{63893, 0, 1}}},
        {"the name compared exactly", "<ListCtrlColumns><listcol name=\"持仓 \"><col colIndex=\"63893\"/></listcol>"
                                      "</ListCtrlColumns>",
         "持仓", defaults},
        {"an empty list name takes nothing", "<ListCtrlColumns/>", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnsWith(kDeclaration + c.body, c.list), c.expected) << c.what;
}

TEST_F(TradeListColumnsTest, TheFileIsWrittenBackByteForByte)
{
    // GBK bytes of a gb2312 file, odd spacing and line ends kept as they were.
    const std::string gbkName = Utf8ToGbk("持仓");
    // The text mixes \n with \r\n, has three spaces between attributes and one before a closing
    // bracket. A writer that built the XML anew from the parsed tree would even these out and fail
    // the comparison.
    const std::string bytes = std::string(kDeclaration) + "<ListCtrlColumns>\n  <listcol name=\"" + gbkName +
                              "\" >\r\n<col show=\"1\"   colIndex=\"63890\" width=\"77\"/></listcol>\n"
                              "</ListCtrlColumns>\n";
    ASSERT_TRUE(WriteFileAtomically(folder + "list.xml", bytes));
    CTradeListCtrlColumns file(folder);
    ASSERT_TRUE(file.Load());
    // Shows that the file was really parsed, so the equality below is not that of a text which was
    // skipped.
    EXPECT_EQ(file.ColumnsOf("持仓"), (std::vector<STradeListColumn>{{63890, 77, 1}}));
    ASSERT_TRUE(file.Save());
    std::string after;
    ASSERT_TRUE(ReadWholeFile(folder + "list.xml", after));
    EXPECT_EQ(after, bytes);
}

TEST_F(TradeListColumnsTest, AMissingFileIsMadeAndADamagedOneIsSetAsideForTheDefaults)
{
    {
        // With no list.xml in the folder, Load creates one and succeeds. The new file leads to the
        // defaults for 持仓.
        CTradeListCtrlColumns file(folder);
        EXPECT_TRUE(file.Load());
        EXPECT_TRUE(std::filesystem::exists(folder + "list.xml"));
        EXPECT_EQ(LoadTradeColumns("持仓", &file, defaults), defaults);
    }
    // The text breaks off inside a col tag, so it cannot be parsed.
    ASSERT_TRUE(WriteFileAtomically(folder + "list.xml", "<ListCtrlColumns><listcol name=\"持仓\"><col"));
    ScriptedMessageBoxes boxes;
    CTradeListCtrlColumns file(folder);
    // Load reports success for a damaged file too: the bad one is moved to list.xml.bad, one box
    // is shown and the list falls back to its defaults.
    EXPECT_TRUE(file.Load());
    EXPECT_TRUE(std::filesystem::exists(folder + "list.xml.bad"));
    EXPECT_EQ(LoadTradeColumns("持仓", &file, defaults), defaults);
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"读取交易列表定义文件文件失败"});
}

TEST(TradeListCaptions, EveryDefaultCaptionIsAStringTableTextOfTheTradingRange)
{
    for (ETradeList list : {ETradeList::AllOrders, ETradeList::Unfilled, ETradeList::Trades, ETradeList::TradesSummed,
                            ETradeList::Positions, ETradeList::PositionDetails, ETradeList::Capital,
                            ETradeList::Instruments, ETradeList::Parked})
        for (const auto& [caption, shown] : TradeDefaultCaptions(list)) {
            // The check runs both ways: the caption gives an id, and the string table must give
            // the same caption for that id. 62484, the id of 类型, is the one allowed outside the
            // range 63890 to 64010.
            const uint32_t id = TradeCaptionId(caption);
            EXPECT_TRUE((id >= 63890 && id <= 64010) || id == 62484) << caption;
            EXPECT_EQ(LoadResString(id), caption);
        }
    // The ids the instrument list's fields are known by.
    EXPECT_EQ(TradeCaptionId("合约"), 63891u);
    EXPECT_EQ(TradeCaptionId("交易所"), 63907u);
    EXPECT_EQ(TradeCaptionId("品种代码"), 63923u);
    EXPECT_EQ(TradeCaptionId("合约名"), 63924u);
    EXPECT_EQ(TradeCaptionId("合约乘数"), 63925u);
    EXPECT_EQ(TradeCaptionId("最小价格变动单位"), 63926u);
    EXPECT_EQ(TradeCaptionId("类型"), 62484u);
    EXPECT_EQ(TradeCaptionId("上次信用额度 "), TradeCaptionId("上次信用额度 "));
    // The space at the end belongs to the caption; trimming it would change the text that is
    // looked up.
    EXPECT_NE(TradeCaptionId("上次信用额度 "), 0u);
    // The position table names "可平量" once.
    int closable = 0;
    // The comparison adds 1 for a match and 0 otherwise. Converting to std::string compares the
    // characters, not the pointers.
    for (const auto& [caption, shown] : TradeDefaultCaptions(ETradeList::Positions))
        closable += std::string(caption) == "可平量";
    EXPECT_EQ(closable, 1);
}

TEST(TradeListCells, TheCellsShowTheRecordsFields)
{
    TradeInstrumentField instrument;
    SetTradeText(instrument.InstrumentID, "SH600000");
    SetTradeText(instrument.ExchangeID, "SH");
    SetTradeText(instrument.ProductID, "SH");
    SetTradeText(instrument.InstrumentName, "浦发银行");
    instrument.VolumeMultiple = 100;
    instrument.PriceTick = 0.01;
    TradeInvestorPositionField position;
    SetTradeText(position.InvestorID, "test");
    // '3' is the direction of a short position, which the 买卖 cell shows as 卖.
    position.PosiDirection = '3';
    position.Position = 3;
    // Today's part is not set but worked out: 3 lots in all less 1 from yesterday gives the 2
    // expected for 今仓.
    position.YdPosition = 1;
    // The average price divides the cost by lots times the multiplier handed to the cell function:
    // 3000 / (3 * 100) = 10.00.
    position.PositionCost = 3000; // 3 lots of 100 at 10
    TradeTradingAccountField account;
    account.Balance = 200;
    // The risk figure is margin over balance, 50 / 200 = 25.00%. An account without a balance
    // shows an empty cell, as there is nothing to divide by.
    account.CurrMargin = 50;
    const struct {
        const char* caption;
        std::string text;
        std::string expected;
    } cases[] = {
        {"合约", TradeInstrumentCell(63891, instrument), "SH600000"},
        {"合约名", TradeInstrumentCell(63924, instrument), "浦发银行"},
        {"合约乘数", TradeInstrumentCell(63925, instrument), "100"},
        {"最小价格变动单位", TradeInstrumentCell(63926, instrument), "0.01"},
        {"品种类型 (not carried)", TradeInstrumentCell(TradeCaptionId("品种类型"), instrument), ""},
        {"买卖 of a short", TradePositionCell(TradeCaptionId("买卖"), position), "卖"},
        {"今仓", TradePositionCell(TradeCaptionId("今仓"), position), "2"},
        {"持仓均价 per unit", TradePositionCell(TradeCaptionId("持仓均价"), position, 100), "10.00"},
        {"风险度", TradeCapitalCell(TradeCaptionId("风险度"), account), "25.00%"},
        {"风险度 without a balance", TradeCapitalCell(TradeCaptionId("风险度"), TradeTradingAccountField{}), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected) << c.caption;
}

TEST(TradeBookRecords, AQuerysAnswerReplacesTheListOnlyWithItsLastRecord)
{
    CTradeBook book;
    // The second member of the event marks the last record of an answer, 1 for last and 0 for more
    // to come.
    auto order = [](const char* id, char status, bool last) {
        TradeOrderField o;
        SetTradeText(o.OrderSysID, id);
        o.OrderStatus = status;
        return STradeEvent{TRADE_EV_ORDER, last ? 1u : 0u, kTradeSourceTrading, 7, o};
    };
    // A record that is not the last is held back: the book reports no change and the visible list
    // stays as it was, so a reader does not see half an answer.
    EXPECT_EQ(book.OnTradeEvent(order("1", '0', false)), CTradeBook::kNone);
    EXPECT_TRUE(book.Orders().empty());
    // The last record releases the whole answer, the held record "1" included, and reports that
    // the orders changed.
    EXPECT_EQ(book.OnTradeEvent(order("2", '3', true)), CTradeBook::kOrders);
    ASSERT_EQ(book.Orders().size(), 2u);
    // Status '3' counts as unfilled and '0' does not, so order "2" is left.
    ASSERT_EQ(book.UnfilledOrders().size(), 1u);
    EXPECT_EQ(GetTradeText(book.UnfilledOrders()[0].OrderSysID), "2");
    // A later answer of no records empties the list.
    EXPECT_EQ(book.OnTradeEvent({TRADE_EV_ORDER, 1, kTradeSourceTrading, 7, {}}), CTradeBook::kOrders);
    EXPECT_TRUE(book.Orders().empty());
}
