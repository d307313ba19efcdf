// The status bar's settings file bar.dat, its index panes, the pane layout
// and the texts the panes show from quotes.

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/statusbar/StatusBarLayout.h"
#include "shell/statusbar/StatusBarPaneText.h"
#include "shell/statusbar/StatusBarSettings.h"
#include "tests/shell/QuotedSecurities.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>

namespace {

// Little-endian fields and counted texts, written independently of the archive.
struct Bytes {
    std::string b;
    Bytes& u16(uint16_t v)
    {
        b += static_cast<char>(v & 0xFF);
        b += static_cast<char>(v >> 8);
        return *this;
    }
    // Writes the low byte first, so 0x112233 becomes the bytes 33 22 11 00.
    Bytes& u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            b += static_cast<char>((v >> (8 * i)) & 0xFF);
        return *this;
    }
    // Puts the length in one byte ahead of the characters, so a text has to stay short. Four codes
    // with their commas take 4 * 8 + 3 = 35 bytes.
    Bytes& text(const std::string& ascii)
    {
        b += static_cast<char>(ascii.size());
        b += ascii;
        return *this;
    }
};

// Gives each test five known securities, a list that finds them and a temporary folder of its own.
// File() spells out a settings file by hand, so loading and saving are checked against bytes that
// the tested class did not write itself.
class StatusBarSettingsTest : public ::testing::Test {
protected:
    // The first two are the indexes of markets SH and SZ, the next two are indexes that are not
    // their market's own, and the last is a plain stock. The binding and text tests depend on
    // these differences.
    void SetUp() override
    {
        sh = Add("SH000001", "上证指数");
        sz = Add("SZ399001", "深证成指");
        zxb = Add("SZ399101", "中小板指");
        cyb = Add("SZ399006", "创业板指");
        pf = Add("SH600000", "浦发银行");
    }
    CSecurities* Add(const char* code, const char* name) { return quoted.Add(code, name); }

    // A file of the given kind with these settings.
    static std::string File(uint16_t kind, const std::string& codes, const std::string& rotation0,
                            bool withUnknown = true)
    {
        Bytes f;
        // A 16-byte header. The kind is the one field here that the caller picks: 531 is accepted
        // by Load, 500 is refused.
        f.u16(1).u16(1).u16(kind).u16(1).u32(0).u32(0);
        // The 3 is the number of index panes, chosen to differ from the default of 2 so that a
        // loaded value can be told from an untouched one.
        f.u32(2).u32(3).text(codes);
        for (int i = 0; i < 4; ++i) {
            if (i == 0 && !rotation0.empty() && withUnknown)
                f.u32(2).text(rotation0).text("SH999999"); // an unknown code is dropped
            else if (i == 0 && !rotation0.empty())
                f.u32(1).text(rotation0);
            else
                f.u32(0);
            // Each pane gets different numbers, so a value read into the wrong pane shows. Pane 3,
            // for example, has interval 5003 and flags 0x1E - 6 = 0x18. Rotation is switched on
            // for pane 0 only.
            f.u32(i == 0 ? 1 : 0).u32(5000 + i).u32(0x1E - 2 * i);
        }
        // The four colours also differ from each other; the last one, 0x0000FF, is the radar
        // colour.
        f.u32(0x112233).u32(0x445566).u32(0x778899).u32(0x0000FF);
        f.u32(1).u32(1).u32(0).u32(4);
        return f.b;
    }

    // Has to stay ahead of list, which is a reference into it: members are initialised in the
    // order of their declaration.
    CQuotedSecurities quoted;
    CSecuritiesList& list = quoted.list;
    CSecurities* sh = nullptr;
    CSecurities* sz = nullptr;
    CSecurities* zxb = nullptr;
    CSecurities* cyb = nullptr;
    CSecurities* pf = nullptr;
    TempDir dir;
};

// Loads a hand-made file, binds it, saves it under another name and compares the bytes. The code
// list is deliberately not in the default order, so defaults cannot pass for loaded values.
TEST_F(StatusBarSettingsTest, BarDatRoundTripsByteForByte)
{
    const std::string path = dir.File("bar.dat");
    const std::string bytes = File(531, "SZ399001,SH000001,SH600000,SZ399006", "SH600000");
    ASSERT_TRUE(WriteFileAtomically(path, bytes));

    CStatusBarSettings bar(&list);
    ASSERT_TRUE(bar.Load(path));
    // Load brings in the codes as text; the panes' security pointers are read only after this call
    // has looked the codes up.
    bar.BindIndexPanes();
    EXPECT_EQ(bar.m_nIndexPanes, 3u);
    EXPECT_EQ(bar.m_panes[0].security, sz);
    // The third code is a stock, so a pane is not restricted to indexes.
    EXPECT_EQ(bar.m_panes[2].security, pf);
    // The file lists two rotation codes, but SH999999 is not in the securities list and leaves no
    // empty entry behind.
    ASSERT_EQ(bar.m_panes[0].rotation.size(), 1u);
    EXPECT_EQ(bar.m_panes[0].rotation[0], pf);
    EXPECT_EQ(bar.m_panes[0].rotationOn, 1u);
    EXPECT_EQ(bar.m_panes[1].intervalMs, 5001u);
    EXPECT_EQ(bar.m_panes[3].itemFlags, 0x18u);
    EXPECT_EQ(bar.m_crRadar, 0x0000FFu);
    EXPECT_EQ(bar.m_bSecondRow, 1u);
    // The strength pair is SH then SZ whatever the panes show: the file puts the SZ index in pane
    // 0 and the SH index in pane 1.
    EXPECT_EQ(bar.m_pStrength[0], sh);
    EXPECT_EQ(bar.m_pStrength[1], sz);

    const std::string again = dir.File("again.dat");
    ASSERT_TRUE(bar.Save(again));
    std::string written;
    ASSERT_TRUE(ReadWholeFile(again, written));
    // The unknown rotation code is not written back.
    EXPECT_EQ(written, File(531, "SZ399001,SH000001,SH600000,SZ399006", "SH600000", false));
}

// The file is whole and well formed except for its kind, 500 instead of 531, so the kind alone has
// to be enough to refuse it.
TEST_F(StatusBarSettingsTest, AFileOfAnotherKindGivesTheDefaultsAndIsKeptAside)
{
    const std::string path = dir.File("bar.dat");
    const std::string bytes = File(500, "SZ399001,SH000001,SH600000,SZ399006", "");
    ASSERT_TRUE(WriteFileAtomically(path, bytes));
    // Has to exist before Load, because the message is raised during that call.
    ScriptedMessageBoxes boxes;
    CStatusBarSettings bar(&list);
    EXPECT_FALSE(bar.Load(path));
    EXPECT_EQ(bar.m_strIndexCodes, kDefaultIndexCodes);
    // The file says 3 panes, a second row and 5001 ms for pane 1. Getting 2, 0 and 3000 shows that
    // none of its values got through.
    EXPECT_EQ(bar.m_nIndexPanes, 2u);
    EXPECT_EQ(bar.m_bSecondRow, 0u);
    EXPECT_EQ(bar.m_panes[1].intervalMs, 3000u);
    // Damage like any other: told once and kept aside at once; the save writes the defaults.
    EXPECT_EQ(boxes.Texts().size(), 1u);
    std::string kept;
    // The set-aside copy is checked before Save runs, so it must come from Load, and it holds the
    // refused bytes unchanged.
    ASSERT_TRUE(ReadWholeFile(path + ".bad", kept));
    EXPECT_EQ(kept, bytes);
    ASSERT_TRUE(bar.Save(path));
    // A second object reads what was saved: the file is valid now, and the count of messages stays
    // at one.
    CStatusBarSettings back(&list);
    EXPECT_TRUE(back.Load(path));
    EXPECT_EQ(boxes.Texts().size(), 1u);
}

// A wrong number of codes is not treated as damage: Load still succeeds and only the list is
// replaced. Five codes fall to the default as two do, so the rule is exactly four, not at least
// four.
TEST_F(StatusBarSettingsTest, ACodeListOfOtherThanFourCodesIsReplacedByTheDefault)
{
    for (const char* codes : {"SH000001,SZ399001", "", "A,B,C,D,E"}) {
        SCOPED_TRACE(codes);
        const std::string path = dir.File("bar.dat");
        ASSERT_TRUE(WriteFileAtomically(path, File(531, codes, "")));
        CStatusBarSettings bar(&list);
        ASSERT_TRUE(bar.Load(path));
        EXPECT_EQ(bar.m_strIndexCodes, kDefaultIndexCodes);
    }
}

TEST_F(StatusBarSettingsTest, ACutFileLeavesTheDefaults)
{
    const std::string path = dir.File("bar.dat");
    const std::string bytes = File(531, "SZ399001,SH000001,SH600000,SZ399006", "SH600000");
    // The file ends in four 4-byte numbers, so dropping 6 bytes loses the last one and half of the
    // one before. The code list and the pane count of 3 are still whole in the file, yet the
    // defaults must stand: a file is taken entirely or not at all.
    ASSERT_TRUE(WriteFileAtomically(path, bytes.substr(0, bytes.size() - 6)));
    ScriptedMessageBoxes boxes;
    CStatusBarSettings bar(&list);
    EXPECT_FALSE(bar.Load(path));
    EXPECT_EQ(bar.m_nIndexPanes, 2u);
    EXPECT_EQ(bar.m_strIndexCodes, kDefaultIndexCodes);
}

TEST_F(StatusBarSettingsTest, PanesBindToSecuritiesAndTheirMarkets)
{
    // There is no Load here: a new object already holds the default codes, and binding works from
    // those.
    CStatusBarSettings bar(&list);
    bar.BindIndexPanes();
    EXPECT_TRUE(bar.m_bBound);
    EXPECT_EQ(bar.m_panes[0].security, sh);
    // A pane gets a market only when its security is that market's own index, as SH000001 is for
    // SH.
    EXPECT_EQ(bar.m_panes[0].market, list.FindMarket("SH"));
    EXPECT_EQ(bar.m_panes[2].security, zxb);
    EXPECT_EQ(bar.m_panes[2].market, nullptr); // an index, but not its market's own
    EXPECT_EQ(bar.BuildIndexCodes(), kDefaultIndexCodes);

    // A null security is a request for a fallback, with the pane number used as the market number.
    // It empties the pane only when there is no such market, as with pane 3 below.
    bar.SetPaneSecurity(nullptr, 1); // none: the index of market 1
    EXPECT_EQ(bar.m_panes[1].security, sz);
    bar.SetPaneSecurity(nullptr, 3); // no market 3
    EXPECT_EQ(bar.m_panes[3].security, nullptr);
    // An empty pane still keeps its place. The trailing comma leaves four fields, so the codes of
    // the other panes do not shift.
    EXPECT_EQ(bar.BuildIndexCodes(), "SH000001,SZ399001,SZ399101,");

    // Rotation: through the list and round again; an empty list stops.
    bar.m_panes[3].rotation = {pf, cyb};
    // The pane is empty at this point, so rotation begins with the first entry: pf, then cyb, then
    // pf again.
    EXPECT_TRUE(bar.RotatePane(3));
    EXPECT_EQ(bar.m_panes[3].security, pf);
    EXPECT_TRUE(bar.RotatePane(3));
    EXPECT_EQ(bar.m_panes[3].security, cyb);
    EXPECT_TRUE(bar.RotatePane(3));
    EXPECT_EQ(bar.m_panes[3].security, pf);
    bar.m_panes[3].rotation.clear();
    // With nothing to rotate through the call reports false and leaves the security that was
    // showing.
    EXPECT_FALSE(bar.RotatePane(3));
    EXPECT_EQ(bar.m_panes[3].security, pf);
}

// Sets raw quote slots and checks the finished texts and colours, for a pane shown through its
// market and for one shown as a single security.
TEST_F(StatusBarSettingsTest, IndexPaneTextsFromQuotes)
{
    // Field ids 12, 16, 18, 41 and 42 are slots 1, 5, 7, 30 and 31.
    auto quote = [](CSecurities* s, float prevClose, float last, float amount, float change, float percentField) {
        SRealData* r = s->GetRealData();
        r->Set(1, prevClose);
        r->Set(5, last);
        r->Set(7, amount);
        r->Set(30, change);
        r->Set(31, percentField);
    };
    // The percent field is set to 9 although 30 / 3000 is 1 percent, so the text shows which
    // source was used. The amount 123456789 divided by 100 million gives 1.23亿.
    quote(sh, 3000.0f, 3030.0f, 123456789.0f, 30.0f, 9.0f);
    SIndexPaneTexts t = DescribeIndexPane(*sh, list.FindMarket("SH"), INDEXPANE_DEFAULT_ITEMS);
    EXPECT_EQ(t.name.text, "上海证券交易所"); // through its market: the market's name
    ASSERT_EQ(t.items.size(), 4u);
    EXPECT_EQ(t.items[0].text, "3030.00");
    EXPECT_EQ(t.items[1].text, "↑30.00");
    EXPECT_EQ(t.items[2].text, "1.00%"); // change / previous close, not field 42
    EXPECT_EQ(t.items[3].text, "1.23亿");
    EXPECT_EQ(t.items[0].colorSlot, STATUSCOLOR_RISE);
    EXPECT_EQ(t.items[3].colorSlot, STATUSCOLOR_AMOUNT);

    // The same amount as above, but without a market it is given in 万: 123456789 / 10000 =
    // 12345.68, rounded to 12346.
    quote(pf, 10.0f, 9.5f, 123456789.0f, -0.5f, -5.0f);
    t = DescribeIndexPane(*pf, nullptr, INDEXPANE_DEFAULT_ITEMS);
    EXPECT_EQ(t.name.text, "浦发银行");
    EXPECT_EQ(t.items[1].text, "↓0.50"); // the arrow is the sign
    EXPECT_EQ(t.items[2].text, "-5.00%");
    EXPECT_EQ(t.items[3].text, "12346万");
    EXPECT_EQ(t.items[1].colorSlot, STATUSCOLOR_FALL);

    // No trade yet: the previous close, "+0.00" and "0.00%".
    quote(pf, 10.0f, -1.0f, 0.0f, 0.0f, 0.0f);
    // A last price of -1 stands for no trade, so the price text falls back on the previous close
    // of 10 and takes the unchanged colour. The mask leaves out the amount, so there are three
    // items and not four.
    t = DescribeIndexPane(*pf, nullptr, INDEXPANE_LAST | INDEXPANE_CHANGE | INDEXPANE_PERCENT);
    ASSERT_EQ(t.items.size(), 3u);
    EXPECT_EQ(t.items[0].text, "10.00");
    EXPECT_EQ(t.items[1].text, "+0.00");
    EXPECT_EQ(t.items[2].text, "0.00%");
    EXPECT_EQ(t.items[0].colorSlot, STATUSCOLOR_SAME);

    // A market pane without a previous close shows 0 percent.
    quote(sz, 0.0f, 10000.0f, 0.0f, 5.0f, 7.0f);
    // With a previous close of 0 there is nothing to divide the change of 5 by, and the 7 in the
    // percent field is not used instead.
    t = DescribeIndexPane(*sz, list.FindMarket("SZ"), INDEXPANE_PERCENT);
    EXPECT_EQ(t.items[0].text, "0.00%");
    EXPECT_TRUE(DescribeIndexPane(*sz, nullptr, 0).items.empty());

    // The clock runs eight hours ahead of UTC, so 02:30 UTC reads 10:30.
    EXPECT_EQ(FormatClockText(static_cast<int64_t>(1765765800)), "10:30:00"); // 2025-12-15 02:30 UTC
    // The ratio is slot 34 over the sum of slots 34 and 35: 300 / (300 + 100) = 0.75. Without
    // quotes it is an even 0.5, a negative amount gives 0 and not a negative share, and an
    // infinite one, which cannot be divided sensibly, gives 0.5 again.
    sz->GetRealData()->Set(34, 300.0f);
    sz->GetRealData()->Set(35, 100.0f);
    EXPECT_FLOAT_EQ(BidStrengthRatio(*sz), 0.75f);
    EXPECT_FLOAT_EQ(BidStrengthRatio(*cyb), 0.5f);
    sz->GetRealData()->Set(34, -50.0f);
    EXPECT_FLOAT_EQ(BidStrengthRatio(*sz), 0.0f);
    sz->GetRealData()->Set(34, std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(BidStrengthRatio(*sz), 0.5f);
}

TEST(StatusBarLayoutTest, PanesTakeTheirPlacesRowByRow)
{
    SStatusBarRows rows;
    rows.secondRow = 1;
    rows.indexPanes = 3;
    // Two rows share the height, 40 / 2 = 20 each. The fourth index pane is hidden because only
    // three are asked for.
    const SStatusBarLayout l = ComputeStatusBarLayout(rows, 1010, 40);
    EXPECT_EQ(l.rows, 2);
    EXPECT_EQ(l.rowHeight, 20);
    // Index row on top: 20, three shares of (1010 - 200) / 3 = 270, then 180.
    EXPECT_EQ(l.panes[PANE_BLANK], CRect(0, 0, 20, 20));
    EXPECT_EQ(l.panes[PANE_INDEX1], CRect(20, 0, 290, 20));
    // The third share starts at 20 + 2 * 270 = 560 and ends at 830, exactly where the radar pane
    // begins, so the row has no gap.
    EXPECT_EQ(l.panes[PANE_INDEX1 + 2], CRect(560, 0, 830, 20));
    EXPECT_FALSE(l.visible[PANE_INDEX1 + 3]);
    EXPECT_EQ(l.panes[PANE_RADAR], CRect(830, 0, 1010, 20));
    // Second row at the bottom, V = 700: 100, 420, 140, 140, 20, 30, 80, 80.
    EXPECT_EQ(l.panes[PANE_TEXT1], CRect(0, 20, 100, 40));
    EXPECT_EQ(l.panes[PANE_TEXT2], CRect(100, 20, 520, 40));
    EXPECT_EQ(l.panes[PANE_STRENGTH_SH], CRect(520, 20, 660, 40));
    EXPECT_EQ(l.panes[PANE_STRENGTH_SZ], CRect(660, 20, 800, 40));
    EXPECT_EQ(l.panes[PANE_CLOCK], CRect(930, 20, 1010, 40));
    EXPECT_FALSE(l.visible[14]);

    // The clock sits in the second row and goes with it. With the index row off as well there are
    // 0 rows, although a height of 20 is offered.
    rows.secondRow = 0;
    const SStatusBarLayout one = ComputeStatusBarLayout(rows, 1010, 20);
    EXPECT_EQ(one.rows, 1);
    EXPECT_FALSE(one.visible[PANE_CLOCK]);
    rows.indexRow = 0;
    EXPECT_EQ(ComputeStatusBarLayout(rows, 1010, 20).rows, 0);
}

} // namespace
