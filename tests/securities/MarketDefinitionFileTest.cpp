// market.dat: the defaults when it is missing, a hand-made file read field by
// field and written back byte for byte (reserved texts, today's sessions,
// conditional blocked-code texts), order numbers handed out on load and kept
// unique, and every kind of damage, a file of another kind among it.

#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Gbk.h"
#include "securities/MarketGroup.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/NoAccessOverride.h"
#include "tests/support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the bytes of a definition file field by field. Each method returns the object, so that
// calls chain in the order in which the fields lie in the file.
struct SDefinitionBytes {
    std::string b;
    template <typename T>
    SDefinitionBytes& put(T v)
    {
        b.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    // A text is one length byte followed by its GBK bytes; the length counts bytes, not
    // characters, so A股 is written with a 3. A text must stay within 255 bytes for the length to
    // fit.
    SDefinitionBytes& text(const std::string& utf8)
    {
        const std::string gbk = Utf8ToGbk(utf8);
        b += static_cast<char>(gbk.size());
        b += gbk;
        return *this;
    }
    // A conditional text: a 32-bit length, then the text with its own length byte only if there is
    // one. An empty text is just four zero bytes, while 8#####; takes 4 + 1 + 7 = 12.
    SDefinitionBytes& counted(const std::string& utf8)
    {
        put(static_cast<uint32_t>(Utf8ToGbk(utf8).size()));
        if (!utf8.empty())
            text(utf8);
        return *this;
    }
};

// Writes one market in file order. The order number comes directly before the code's length byte,
// which the byte-for-byte test relies on when it patches the numbers.
void PutMarket(SDefinitionBytes& f, const std::string& code, uint32_t order, const std::string& blocked,
               const std::string& reserved1, bool todaySessions)
{
    f.put(uint16_t(1)).put(uint16_t(1)).put(uint32_t(2)).put(order);
    f.text(code).text("测试市场" + code).text("000001").text("测");
    f.put(uint16_t(5)).put(uint16_t(6)).put(uint16_t(8)).put(uint32_t(1)).put(uint32_t(0));
    f.counted(blocked).counted(reserved1).counted("");
    f.put(uint32_t(8)).put(uint32_t(240)).put(uint32_t(0x1F));
    f.put(uint32_t(1000)).put(uint32_t(2000)).put(uint32_t(3000)).put(uint32_t(4000));
    // A count of 2 and then the open and close of each session as HHMM numbers, so the second
    // session ends at 1500.
    f.put(uint32_t(2)).put(uint32_t(930)).put(uint32_t(1130)).put(uint32_t(1300)).put(uint32_t(1500));
    // Today's sessions are a counted list too, but hold full times in seconds, here 7200 apart;
    // without any, only the zero count is written.
    if (todaySessions)
        f.put(uint32_t(1)).put(uint32_t(1275355800)).put(uint32_t(1275363000));
    else
        f.put(uint32_t(0));
    for (uint32_t id = 0; id < 2; ++id) {
        f.put(id).text(id ? "A股" : "指数").put(uint16_t(100)).put(uint16_t(id ? 2 : 1)).put(uint16_t(id));
        f.put(uint16_t(2)).put(id ? 10.0f : 0.0f).put(id ? 10.0f : 0.0f).text(id ? "6#####" : "000###");
    }
}

// With kind 516 the market list follows the table of kinds. Another kind ends after that table,
// which makes a complete file that is simply not a market definition.
std::string HandMadeFile(uint16_t kind = 516)
{
    SDefinitionBytes f;
    f.put(uint16_t(1)).put(uint16_t(1)).put(kind).put(uint16_t(1)).put(uint32_t(1234567)).put(uint32_t(3));
    f.put(uint32_t(2)).put(uint32_t(2)).text("A股").put(uint32_t(1)).put(uint32_t(8)).text("期货").put(uint32_t(0));
    if (kind == 516) {
        f.put(uint32_t(3));
        PutMarket(f, "SH", 40, "8#####;", "保留", true);
        // A "$" market is placed between the two ordinary ones, to show that it takes up no number
        // in their sequence.
        PutMarket(f, "$X", 7, "", "", false);
        PutMarket(f, "SZ", 41, "", "", false);
    }
    return f.b;
}

// Each test has its own folder, and message boxes are answered by the script with No instead of
// waiting for a user.
class MarketDefinitionFileTest : public ::testing::Test {
protected:
    std::string Path() const { return CMarketGroup::FilePath(dir.Path()); }
    TempDir dir;
    ScriptedMessageBoxes boxes{{IDNO}};
};

// Defaults made in memory count as modified, which is what gets them written at exit; saving
// clears the mark. Loading that file must not set it again, and saving once more must give the
// same bytes, so nothing is lost or reordered on the way.
TEST_F(MarketDefinitionFileTest, DefaultsWhenMissingAndSavedAtExit)
{
    CMarketGroup group;
    ASSERT_TRUE(group.Load(dir.Path()));
    ASSERT_EQ(group.GetMarketCount(), 2);
    EXPECT_EQ(group.GetMarketAt(0)->GetCode(), "SH");
    EXPECT_EQ(group.GetMarketAt(1)->GetCode(), "SZ");
    EXPECT_EQ(group.GetMarketAt(0)->m_dwOrder, 0u);
    EXPECT_EQ(group.GetMarketAt(1)->m_dwOrder, 1u);
    EXPECT_EQ(group.GetMarketAt(0)->GetKindBlockCount(), 7);
    EXPECT_EQ(group.GetMarketAt(1)->GetKindBlockCount(), 9);
    EXPECT_EQ(group.GetMarketAt(2), nullptr);
    ASSERT_EQ(group.Kinds().GetCount(), 11);
    EXPECT_EQ(group.Kinds().FindByName("外汇")->m_dwId, 10u);
    EXPECT_TRUE(group.IsModified());
    ASSERT_TRUE(group.Save(dir.Path()));
    EXPECT_FALSE(group.IsModified());

    std::string first, second;
    ASSERT_TRUE(ReadWholeFile(Path(), first));
    CMarketGroup again;
    ASSERT_TRUE(again.Load(dir.Path()));
    EXPECT_FALSE(again.IsModified());
    ASSERT_EQ(again.GetMarketCount(), 2);
    EXPECT_EQ(again.GetMarketAt(0)->m_strBlockedCodes, group.GetMarketAt(0)->m_strBlockedCodes);
    EXPECT_EQ(again.GetMarketAt(1)->GetKindBlock(8)->m_strMasks, "13####;######");
    ASSERT_TRUE(again.Save(dir.Path()));
    ASSERT_TRUE(ReadWholeFile(Path(), second));
    EXPECT_EQ(first, second);
}

// The file gives SH 40 and SZ 41, and the load turns these into 0 and 1, while $X keeps its 7. All
// three remain as definitions, but only two are offered as markets, so index 1 is SZ there and $X
// among the definitions.
TEST_F(MarketDefinitionFileTest, HandMadeFileReadAndWrittenByteForByte)
{
    const std::string original = HandMadeFile();
    ASSERT_TRUE(WriteFileAtomically(Path(), original));
    CMarketGroup group;
    ASSERT_TRUE(group.Load(dir.Path()));
    ASSERT_EQ(group.GetDefinitionCount(), 3);
    // Order numbers are handed out on load; "$" markets keep theirs and are hidden.
    EXPECT_EQ(group.GetDefinitionAt(0)->m_dwOrder, 0u);
    EXPECT_EQ(group.GetDefinitionAt(1)->m_dwOrder, 7u);
    EXPECT_EQ(group.GetDefinitionAt(2)->m_dwOrder, 1u);
    ASSERT_EQ(group.GetMarketCount(), 2);
    EXPECT_EQ(group.GetMarketAt(1)->GetCode(), "SZ");
    EXPECT_EQ(group.m_dwSeparateCount, 3u);

    const CMarketObj* sh = group.GetDefinitionAt(0);
    EXPECT_EQ(sh->GetName(), "测试市场SH");
    EXPECT_EQ(sh->m_strBlockedCodes, "8#####;");
    EXPECT_EQ(sh->m_strReserved1, "保留");
    EXPECT_EQ(sh->m_b24Hour, 1u);
    EXPECT_EQ(sh->m_OpenClose.m_tAuctionCloseEnd, 4000u);
    ASSERT_EQ(sh->m_OpenClose.m_arrTodaySessions.size(), 1u);
    EXPECT_EQ(sh->m_OpenClose.m_arrSessions[1].close, 1500);
    const CMarketBlockObj* a = sh->GetKindBlock(1);
    EXPECT_EQ(a->m_strName, "A股");
    EXPECT_EQ(a->m_wKind, 2);
    EXPECT_EQ(a->m_wCurrency, 1);
    EXPECT_FLOAT_EQ(a->m_fLimitUp, 10);
    EXPECT_EQ(group.Kinds().GetKind(1)->m_dwValue, 0u);

    ASSERT_TRUE(group.Save(dir.Path()));
    std::string saved;
    ASSERT_TRUE(ReadWholeFile(Path(), saved));
    // Identical except the order numbers, which the load renumbered.
    std::string expected = HandMadeFile();
    // Renumbering changes no length, as an order number always takes four bytes, so the sizes must
    // already agree.
    EXPECT_EQ(saved.size(), expected.size());
    CMarketGroup reread;
    ASSERT_TRUE(reread.Load(dir.Path()));
    ASSERT_TRUE(reread.Save(dir.Path()));
    std::string resaved;
    ASSERT_TRUE(ReadWholeFile(Path(), resaved));
    EXPECT_EQ(resaved, saved);
    // The file as made, with the numbers the load gave.
    auto patch = [&](const std::string& code, uint32_t order) {
        // The length byte belongs to the key: the code also ends the market's name, and only the
        // code field has a 2 directly before it.
        const std::string key = std::string("\x02", 1) + code;
        size_t at = expected.find(key);
        ASSERT_NE(at, std::string::npos);
        // The four bytes before the length byte are the order number, overwritten in place with
        // what the load assigned.
        std::memcpy(&expected[at - 4], &order, 4);
    };
    patch("SH", 0);
    patch("SZ", 1);
    EXPECT_EQ(saved, expected);
}

// Damage of every kind, a file of another kind among it, gives the default
// markets (never a program without markets), told once; the file is kept aside.
TEST_F(MarketDefinitionFileTest, EveryDamagedFileGivesTheDefaultsAndIsKeptAside)
{
    // The good file is the starting point from which the helper makes its kinds of damage; the
    // case added below differs in being a sound file of the wrong kind.
    std::vector<SDamageCase> cases = DamageCasesOf(HandMadeFile());
    // Its first half: a whole file of kind 515.
    cases.push_back({"a file of another kind", EDamage::cut, HandMadeFile(515) + HandMadeFile(515)});
    for (const SDamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case set aside, so that the check below can only be met by this
        // case's own file.
        std::filesystem::remove_all(Path() + ".bad");
        ASSERT_TRUE(MakeDamage(Path(), c.kind, c.good, 12));
        ScriptedMessageBoxes told;
        CMarketGroup group;
        ASSERT_TRUE(group.Load(dir.Path()));
        EXPECT_EQ(group.GetMarketCount(), 2);
        EXPECT_EQ(group.Kinds().GetCount(), 11);
        EXPECT_EQ(told.Texts().size(), 1u);
        EXPECT_TRUE(IsSetAside(Path(), c.kind, c.good, 12));
        EXPECT_TRUE(group.IsModified()) << "written at exit";
        ASSERT_TRUE(group.Save(dir.Path()));
        CMarketGroup back;
        ASSERT_TRUE(back.Load(dir.Path()));
        EXPECT_EQ(back.GetMarketCount(), 2);
        // Still one message: the saved defaults load without a further complaint.
        EXPECT_EQ(told.Texts().size(), 1u);
    }
}

TEST_F(MarketDefinitionFileTest, BrokenFileGivesTheDefaults)
{
    std::string broken = HandMadeFile();
    broken.resize(broken.size() / 2);
    ASSERT_TRUE(WriteFileAtomically(Path(), broken));
    CMarketGroup group;
    ASSERT_TRUE(group.Load(dir.Path()));
    EXPECT_EQ(group.GetMarketCount(), 2);
    EXPECT_EQ(group.Kinds().GetCount(), 11);
    EXPECT_EQ(group.GetMarketAt(0)->GetCode(), "SH");
    std::string aside;
    ASSERT_TRUE(ReadWholeFile(Path() + ".bad", aside));
    EXPECT_EQ(aside, broken);
}

// A file that cannot be opened may be perfectly sound, so it must survive the save that writes the
// defaults. The test finds the user's bytes under .bad after Save.
TEST_F(MarketDefinitionFileTest, UnreadableFileIsNotReplacedByTheDefaults)
{
    const std::string mine = HandMadeFile();
    ASSERT_TRUE(WriteFileAtomically(Path(), mine));
    ASSERT_EQ(::chmod(Path().c_str(), 0), 0);
    CMarketGroup group;
    {
        // The override covers the load only and ends with this block; the save below runs without
        // it.
        NoAccessOverride asUser;
        ASSERT_TRUE(group.Load(dir.Path()));
    }
    EXPECT_EQ(group.GetMarketCount(), 2); // the defaults, for this run
    ASSERT_EQ(boxes.Texts().size(), 1u);
    EXPECT_NE(boxes.Texts()[0].find("market.dat 文件操作错误:"), std::string::npos) << boxes.Texts()[0];
    ASSERT_TRUE(group.Save(dir.Path()));
    // The file set aside still has the mode 0 given above, so it must be made readable before its
    // bytes can be compared.
    ASSERT_EQ(::chmod((Path() + ".bad").c_str(), 0600), 0);
    std::string aside;
    ASSERT_TRUE(ReadWholeFile(Path() + ".bad", aside));
    EXPECT_EQ(aside, mine);
}

TEST_F(MarketDefinitionFileTest, OrderNumbersStayUnique)
{
    CMarketGroup group;
    ASSERT_TRUE(group.Load(dir.Path()));
    // The pointer is handed over with AddMarket and not deleted by the test.
    auto* extra = new CMarketObj;
    extra->InitNew(group.GetOrderCounter());
    extra->m_strCode = "HK";
    extra->m_dwOrder = 0; // taken by SH
    group.AddMarket(extra);
    // The wanted 0 belongs to SH and 1 to SZ, so the new market gets the next free number, 2. The
    // two checks below confirm that 3 is still free and 1 is not.
    EXPECT_EQ(extra->m_dwOrder, 2u);
    EXPECT_TRUE(group.IsOrderNumberFree(3));
    EXPECT_FALSE(group.IsOrderNumberFree(1));

    // SH and HK exchange 0 and 2 while SZ keeps 1; the list follows only after SortByOrder, giving
    // HK, SZ, SH.
    group.SwapOrder(group.FindMarket("SH"), group.FindMarket("HK"));
    group.SortByOrder();
    ASSERT_EQ(group.GetMarketCount(), 3);
    EXPECT_EQ(group.GetMarketAt(0)->GetCode(), "HK");
    EXPECT_EQ(group.GetMarketAt(1)->GetCode(), "SZ");
    EXPECT_EQ(group.GetMarketAt(2)->GetCode(), "SH");

    // Duplicates made by hand still keep every definition exactly once.
    group.FindMarket("SZ")->m_dwOrder = 2;
    group.SortByOrder();
    ASSERT_EQ(group.GetMarketCount(), 3);
    EXPECT_EQ(group.GetMarketAt(0)->GetCode(), "HK");
    EXPECT_EQ(group.GetMarketAt(1)->GetCode(), "SZ");
    EXPECT_EQ(group.GetMarketAt(2)->GetCode(), "SH");
}

} // namespace
