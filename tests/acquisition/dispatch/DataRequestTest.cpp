// Request blocks built from what windows ask for: the request kind of each
// cycle and mode, the local ranges, the extras of day entries, the code
// field, and requests longer than one block holds.

#include "DispatchFixture.h"

#include "acquisition/DataRequest.h"
#include "foundation/util/DataCycle.h"
#include "securities/SecurityTypes.h"

namespace dispatchtest {
namespace {

// One request entry as read back from a block. The defaulted equality lets a test compare a whole
// vector of entries, order included, with a written-out list.
struct SBlockEntry {
    std::string code;
    uint16_t kind;
    uint32_t first;
    uint32_t last;
    bool operator==(const SBlockEntry&) const = default;
};

struct SBlock {
    uint32_t mode;
    std::vector<SBlockEntry> entries;
};

// Decodes the raw blocks by offset: the mode takes four bytes at 0, the entry count two bytes at
// 4, and the entries follow from 8. Each value is copied out with memcpy because a byte vector's
// contents can't simply be read as wider types.
std::vector<SBlock> Read(const std::vector<std::vector<uint8_t>>& blocks)
{
    std::vector<SBlock> out;
    for (const std::vector<uint8_t>& bytes : blocks) {
        // A block has the full buffer size however few entries it holds, so the count alone tells
        // where the entries end.
        EXPECT_EQ(bytes.size(), kDriverRequestBufferSize);
        SBlock b;
        uint16_t count;
        std::memcpy(&b.mode, bytes.data(), 4);
        std::memcpy(&count, bytes.data() + 4, 2);
        for (uint16_t i = 0; i < count; ++i) {
            DriverRequestEntry e;
            std::memcpy(&e, bytes.data() + 8 + i * sizeof e, sizeof e);
            // strnlen stops at the field's size, so a code that fills the field without a closing
            // zero is still read correctly.
            b.entries.push_back({std::string(e.code, strnlen(e.code, sizeof e.code)), e.kind, e.value1, e.value2});
        }
        out.push_back(std::move(b));
    }
    return out;
}

using DataRequestTest = DispatchTest;

TEST_F(DataRequestTest, EachCycleAsksForTheKindThatStoresIt)
{
    struct Case {
        uint16_t cycle;
        uint16_t param;
        uint16_t kind;
    };
    // Cycle 15 shows that the parameter can decide: 10 gives kind 2 and 7 gives kind 3.
    const Case cases[] = {
        {1, 0, 4},  {2, 0, 5},  {3, 0, 3},  {4, 0, 2},   {5, 0, 2},   {6, 0, 2},  {7, 0, 2},  {8, 0, 1},
        {9, 0, 1},  {10, 0, 1}, {11, 0, 1}, {12, 0, 1},  {13, 0, 1},  {14, 0, 5}, {15, 10, 2}, {15, 7, 3},
        {16, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cycle << "/" << c.param);
        const auto blocks = Read(BuildDriverRequestBlocks(3, {{"SH600000", c.cycle, c.param}}, false, &m_list));
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].mode, 3u);
        ASSERT_EQ(blocks[0].entries.size(), 1u);
        EXPECT_EQ(blocks[0].entries[0].kind, c.kind);
    }
}

TEST_F(DataRequestTest, ADayEntryAsksForItsExtrasWithTheirOwnRanges)
{
    CSecurities& s = Security("SH600000");
    // The list is stored oldest first, but the kind 7 entry expected below carries the newest date
    // first and the oldest second.
    s.GetExRightsList() = {{kDay - 300 * 86400, 0, 0, 0, 0.1f}, {kDay - 30 * 86400, 0, 0, 0, 0.2f}};
    const uint32_t capitalDate = kDay - 60 * 86400;
    // The first capital value holds a date as raw bits in a float slot. Assigning the number would
    // convert it and change the bits.
    std::memcpy(&s.Capital()[0], &capitalDate, 4);
    DeliverQuotes({Report("SH", "600000", "浦发银行", At(9, 40), 10.0f, 100)});
    const auto blocks = Read(BuildDriverRequestBlocks(
        2, {{"SH600000", CYCLE_DAY, 0}, {"SH600000", CYCLE_MIN1, 0}, {"SH600000", CYCLE_REALTIME, 0}}, true, &m_list));
    ASSERT_EQ(blocks.size(), 1u);
    // The three asked entries come first, in their order, followed by extras 7, 8 and 24 of the
    // day entry; the other two cycles add none. The single quote at 9:40 makes both ends of the
    // kind 4 range equal.
    const std::vector<SBlockEntry> expected = {
        {"SH600000", 1, 0, 0},
        {"SH600000", 3, 0, 0},
        {"SH600000", 4, At(9, 40), At(9, 40)},
        {"SH600000", 7, kDay - 30 * 86400, kDay - 300 * 86400},
        {"SH600000", 8, capitalDate, capitalDate},
        {"SH600000", 24, 0, 0},
    };
    EXPECT_EQ(blocks[0].entries, expected);
}

TEST_F(DataRequestTest, ModesChooseTheirKinds)
{
    struct Case {
        uint32_t mode;
        uint16_t kind;
    };
    // The cycle is a day in each case, so the differing kinds come from the mode.
    const Case cases[] = {{6, 21}, {7, 25}, {8, 22}, {9, 23}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const auto blocks = Read(
            BuildDriverRequestBlocks(c.mode, {{"SH600000", CYCLE_DAY, 0}, {"SZ000999", CYCLE_DAY, 0}}, false, &m_list));
        ASSERT_EQ(blocks.size(), 1u);
        const std::vector<SBlockEntry> expected = {{"SH600000", c.kind, 0, 0}, {"SZ000999", c.kind, 0, 0}};
        EXPECT_EQ(blocks[0].entries, expected);
    }
}

TEST_F(DataRequestTest, CodesAreCutToNineCharacters)
{
    // The first nine characters of SH60000012345 are SH6000001, market letters included.
    const auto blocks = Read(BuildDriverRequestBlocks(3, {{"SH60000012345", CYCLE_DAY, 0}}, false, &m_list));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].entries[0].code, "SH6000001");
}

TEST_F(DataRequestTest, ALongRequestIsSplitOverBlocksInOrder)
{
    std::vector<SDataRequest::SEntry> entries;
    for (int i = 0; i < 1000; ++i)
        entries.push_back({"SH" + std::to_string(600000 + i), CYCLE_DAY, 0});
    // 1,000 day entries and 3,000 extras.
    const auto blocks = Read(BuildDriverRequestBlocks(2, entries, true, &m_list));
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].entries.size(), kDriverRequestMaxEntries);
    EXPECT_EQ(blocks[1].entries.size(), kDriverRequestMaxEntries);
    EXPECT_EQ(blocks[2].entries.size(), 4000 - 2 * kDriverRequestMaxEntries);
    std::vector<SBlockEntry> all;
    for (const SBlock& b : blocks) {
        EXPECT_EQ(b.mode, 2u);
        all.insert(all.end(), b.entries.begin(), b.entries.end());
    }
    // All day entries precede all extras, across block borders: index 999 is the last day entry,
    // 1000 the first extra of the first code, and 3999 the last extra of the last code.
    EXPECT_EQ(all[999], (SBlockEntry{"SH600999", 1, 0, 0}));
    EXPECT_EQ(all[1000], (SBlockEntry{"SH600000", 7, 0, 0}));
    EXPECT_EQ(all[3999], (SBlockEntry{"SH600999", 24, 0, 0}));
}

TEST_F(DataRequestTest, NoEntriesMakeNoBlock)
{
    // An empty request gives no block at all, not a block with a count of zero, even when extras
    // are wanted.
    EXPECT_TRUE(BuildDriverRequestBlocks(2, {}, true, &m_list).empty());
}

} // namespace
} // namespace dispatchtest
