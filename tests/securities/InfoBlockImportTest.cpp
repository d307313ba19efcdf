// The finance (511) and ex-rights (510) blocks of the data driver.

#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

void PutU16(std::string& b, uint16_t v) { b.append(reinterpret_cast<const char*>(&v), 2); }
void PutU32(std::string& b, uint32_t v) { b.append(reinterpret_cast<const char*>(&v), 4); }
void PutF32(std::string& b, float v) { b.append(reinterpret_cast<const char*>(&v), 4); }
// Codes take a fixed field of 12 bytes padded with zeros; the copy is capped at 12 so that a
// longer code cannot run past the field.
void PutCode(std::string& b, const std::string& code)
{
    std::string field(12, '\0');
    std::memcpy(field.data(), code.data(), std::min<size_t>(code.size(), 12));
    b += field;
}

// An entry is always 12 + 4 + 17 * 4 + 4 + 34 * 4 = 224 bytes. The two counts are only written,
// not obeyed, so a test can claim a wrong count over a full-size entry. The base makes each value
// traceable: capital i is base + i, and finance i is base + 100 + i.
void PutFinanceEntry(std::string& b, const std::string& code, uint32_t capCount, uint32_t finCount, float base)
{
    PutCode(b, code);
    PutU32(b, capCount);
    for (int i = 0; i < 17; ++i)
        PutF32(b, base + i);
    PutU32(b, finCount);
    for (int i = 0; i < 34; ++i)
        PutF32(b, base + 100 + i);
}

class InfoBlockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        marketgen::AddDefaultMarkets(list);
        a = list.AddSecurity("SH600000", "浦发银行");
        b = list.AddSecurity("SZ000001", "平安银行");
        a->SetDataModified(6, false);
        b->SetDataModified(6, false);
    }
    CSecuritiesList list;
    CSecurities* a = nullptr;
    CSecurities* b = nullptr;
};

// The result counts the entries passed over as well as those applied, so it is 3 although one code
// is unknown. The third entry arriving intact proves that the unknown one was skipped by its full
// length. Finance()[33] is 1 + 100 + 33 = 134.
TEST_F(InfoBlockTest, FinanceBlockReplacesValuesAndSkipsUnknownCodes)
{
    std::string blk;
    PutU16(blk, 511);
    PutU16(blk, 3);
    PutFinanceEntry(blk, "SH600000", 17, 34, 1);
    PutFinanceEntry(blk, "SH999999", 17, 34, 2); // unknown: skipped
    PutFinanceEntry(blk, "SZ000001", 17, 34, 3);
    EXPECT_EQ(CSecuritiesList::ImportFinanceBlock(blk.data(), blk.size(), &list), 3u);
    EXPECT_FLOAT_EQ(a->Capital()[1], 2.0f);
    EXPECT_FLOAT_EQ(a->Finance()[33], 134.0f);
    EXPECT_FLOAT_EQ(b->Capital()[0], 3.0f);
    EXPECT_TRUE(a->IsDataModified(8));
    EXPECT_TRUE(a->IsDataModified(9));
}

// A count of 16 where 17 is required ends the import with 0. The first entry has been applied by
// then and stays; the valid third one is not reached, or b would hold 5.
TEST_F(InfoBlockTest, WrongCountStopsWithTheEarlierEntriesApplied)
{
    std::string blk;
    PutU16(blk, 511);
    PutU16(blk, 3);
    PutFinanceEntry(blk, "SH600000", 17, 34, 1);
    PutFinanceEntry(blk, "SZ000001", 16, 34, 3);
    PutFinanceEntry(blk, "SZ000001", 17, 34, 5);
    EXPECT_EQ(CSecuritiesList::ImportFinanceBlock(blk.data(), blk.size(), &list), 0u);
    EXPECT_FLOAT_EQ(a->Capital()[0], 1.0f);
    EXPECT_FLOAT_EQ(b->Capital()[0], 0.0f);
}

TEST_F(InfoBlockTest, BlocksAreReadOnlyWithinTheirLength)
{
    std::string blk;
    PutU16(blk, 511);
    PutU16(blk, 2); // claims two entries, holds one and a half
    PutFinanceEntry(blk, "SH600000", 17, 34, 1);
    PutFinanceEntry(blk, "SZ000001", 17, 34, 3);
    // Keeps the 4-byte header, one whole entry and 100 bytes of the second, so the cut falls
    // inside the second entry's values and b must stay untouched.
    blk.resize(4 + 224 + 100);
    EXPECT_EQ(CSecuritiesList::ImportFinanceBlock(blk.data(), blk.size(), &list), 0u);
    EXPECT_FLOAT_EQ(b->Capital()[0], 0.0f);

    std::string ex;
    PutU16(ex, 510);
    PutU16(ex, 1);
    PutCode(ex, "SH600000");
    // At 20 bytes a record this claims 20 million bytes where 40 follow, so the count has to be
    // checked against the length left before any record is taken.
    PutU32(ex, 1000000); // far more records than follow
    ex.append(40, '\0');
    EXPECT_EQ(CSecuritiesList::ImportExRightsBlock(ex.data(), ex.size(), &list), 0u);
    EXPECT_TRUE(a->GetExRightsList().empty());

    // The two bytes are 511 in little-endian order: the right block number, but the block ends
    // before its entry count.
    EXPECT_EQ(CSecuritiesList::ImportFinanceBlock("\xff\x01", 2, &list), 0u);
    std::string wrongId;
    PutU16(wrongId, 510);
    PutU16(wrongId, 0);
    EXPECT_EQ(CSecuritiesList::ImportFinanceBlock(wrongId.data(), wrongId.size(), &list), 0u);
}

// An entry with no records counts towards the result of 2 but neither clears the existing list nor
// marks it modified. The other entry arrives with the later date first and must be stored in date
// order.
TEST_F(InfoBlockTest, ExRightsBlockSortsRecordsAndSkipsEmptyEntries)
{
    a->GetExRightsList().push_back({1000000, 0.1f, 0, 0, 0});
    std::string ex;
    PutU16(ex, 510);
    PutU16(ex, 2);
    PutCode(ex, "SH600000");
    PutU32(ex, 0); // empty: the list stays as it was
    PutCode(ex, "SZ000001");
    PutU32(ex, 2);
    SExRightsData later{1300000000, 0.3f, 0, 0, 0.1f};
    SExRightsData earlier{1200000000, 0.5f, 0, 0, 0.2f};
    // A record goes out as its 20 raw bytes: the time and the four floats, 4 bytes each.
    ex.append(reinterpret_cast<const char*>(&later), 20);
    ex.append(reinterpret_cast<const char*>(&earlier), 20);
    EXPECT_EQ(CSecuritiesList::ImportExRightsBlock(ex.data(), ex.size(), &list), 2u);
    ASSERT_EQ(a->GetExRightsList().size(), 1u);
    EXPECT_FALSE(a->IsDataModified(7));
    ASSERT_EQ(b->GetExRightsList().size(), 2u);
    EXPECT_EQ(b->GetExRightsList()[0].time, 1200000000u);
    EXPECT_TRUE(b->IsDataModified(7));
}

} // namespace
