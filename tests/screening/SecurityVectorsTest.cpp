// The security-vector merges against Python's ordered sets
// (data/vectors_expected.txt from vectors_expected.py), the stored form of a
// vector, and bars appended as a continuation.

#include "marketdata/BarList.h"
#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "screening/SecurityVectors.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"
#include "tests/formula/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// The ids in the expected-results file index into this many securities, so each must lie in 0..59.
// The codes run from 600000 to 600059.
constexpr int kUniverse = 60;

// Owns the securities that the test vectors point at. A vector made by Of borrows raw pointers, so
// it must not outlive its universe. Since one id gives the same pointer each time, comparing two
// vectors with EXPECT_EQ compares identity and order.
struct SUniverse {
    std::vector<std::unique_ptr<CSecurities>> securities;
    SUniverse()
    {
        for (int i = 0; i < kUniverse; ++i)
            securities.push_back(std::make_unique<CSecurities>(nullptr, std::to_string(600000 + i), "样本"));
    }
    // Keeps the order and the repeats of ids, which lets a case feed duplicates to a merge. The
    // index is not range-checked.
    SecurityVector Of(const std::vector<int>& ids) const
    {
        SecurityVector v;
        for (int id : ids)
            v.push_back(securities[size_t(id)].get());
        return v;
    }
};

// Reads up to the first token that is not an integer. Empty text gives an empty vector, so an
// empty field in a case stands for a vector without members.
std::vector<int> Ints(const std::string& text)
{
    std::istringstream in(text);
    std::vector<int> out;
    int v;
    while (in >> v)
        out.push_back(v);
    return out;
}

// Cuts text at each separator and pads the result to at least three parts. std::getline yields
// nothing after a trailing separator: "1 2||" gives "1 2" and "", and the padding adds the third
// part, so callers may index parts[0] to parts[2] unchecked.
std::vector<std::string> Split(const std::string& text, char at)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, at))
        parts.push_back(part);
    while (parts.size() < 3)
        parts.emplace_back();
    return parts;
}

// Gives the lines that begin with the tag and a space, with both removed: for "merge", the line
// "merge 1|2|1 2" becomes "1|2|1 2". A file that can't be opened gives no lines, and a loop over
// none would pass silently, so the tests assert the number of cases first.
std::vector<std::string> ExpectedLines(const char* tag)
{
    std::ifstream file(std::string(MORAINE_SOURCE_DIR) + "/tests/screening/data/vectors_expected.txt");
    std::vector<std::string> lines;
    std::string text;
    while (std::getline(file, text))
        if (text.rfind(std::string(tag) + " ", 0) == 0)
            lines.push_back(text.substr(std::string(tag).size() + 1));
    return lines;
}

} // namespace

TEST(SecurityVectors, MergesKeepOrderLikeOrderedSets)
{
    SUniverse u;
    const auto cases = ExpectedLines("merge");
    ASSERT_EQ(cases.size(), 6u) << "tests/screening/data/vectors_expected.txt is missing or short";
    for (const std::string& c : cases) {
        // The fields are target, source and the merged result. Each call below works on a fresh
        // copy of target because the merges change their first argument in place.
        const auto parts = Split(c, '|');
        const SecurityVector target = u.Of(Ints(parts[0]));
        const SecurityVector source = u.Of(Ints(parts[1]));
        const SecurityVector expected = u.Of(Ints(parts[2]));
        SecurityVector a = target;
        AppendUniqueSecurities(a, source);
        EXPECT_EQ(a, expected);
        SecurityVector b = target;
        // With false the copy adds to what is there, so it must agree with AppendUniqueSecurities.
        // With true, further down, the old members go and the source is taken as it is.
        CopySecurityList(b, source, false);
        EXPECT_EQ(b, expected);
        SecurityVector replaced = target;
        CopySecurityList(replaced, source, true);
        EXPECT_EQ(replaced, source);
    }
}

TEST(SecurityVectors, BlocksGiveTheirMembersOnceLikeOrderedSets)
{
    SUniverse u;
    std::map<std::string, std::unique_ptr<CSecBlock>> blocks;
    // Leaf blocks come first because the groups below look up their children with blocks.at, which
    // throws for a name not yet made.
    for (const std::string& line : ExpectedLines("leaf")) {
        std::istringstream in(line);
        std::string name;
        in >> name;
        auto block = std::make_unique<CSecBlock>(name);
        int id;
        while (in >> id)
            block->AddSecurity(u.securities[size_t(id)].get(), false);
        blocks[name] = std::move(block);
    }
    for (const std::string& line : ExpectedLines("kind")) {
        std::istringstream in(line);
        std::string name, child;
        in >> name;
        // A group gets raw pointers to its children while the map keeps owning them. It enters the
        // map after it is filled, so a later group may name it as a child in turn.
        auto kind = std::make_unique<CSecBlock>(name, BLOCK_FLAG_GROUP);
        while (in >> child)
            ASSERT_TRUE(kind->AddChild(blocks.at(child).get(), 0));
        blocks[name] = std::move(kind);
    }
    const auto cases = ExpectedLines("blocks");
    ASSERT_EQ(cases.size(), 12u);
    for (const std::string& c : cases) {
        const auto parts = Split(c, '|');
        // The first field holds the with-children switch as a number, then the names of the chosen
        // blocks. The second holds the ids expected, in order.
        std::istringstream in(parts[0]);
        int withChildren;
        in >> withChildren;
        std::vector<CSecBlock*> chosen;
        std::string name;
        while (in >> name)
            chosen.push_back(blocks.at(name).get());
        SecurityVector got{u.securities[0].get()}; // replaced, not added to
        GetBlocksSecurities(got, chosen, withChildren != 0);
        EXPECT_EQ(got, u.Of(Ints(parts[1]))) << parts[0];
        // For a single block the one-block function must give the same members in the same order
        // as the list form.
        if (chosen.size() == 1) {
            SecurityVector one;
            GetBlockSecurities(one, chosen[0], withChildren != 0);
            EXPECT_EQ(one, got) << parts[0];
        }
    }
}

TEST(SecurityVectors, FindsAndAddsByPointer)
{
    SUniverse u;
    SecurityVector v = {nullptr, u.securities[3].get(), u.securities[5].get()};
    // A null pointer is reported as not found although element 0 is null, so -1 here does not mean
    // that the vector has no null.
    EXPECT_EQ(FindPtrIndex(v, nullptr), -1);
    EXPECT_EQ(FindPtrIndex(v, u.securities[5].get()), 2);
    // A security already present gives its index and leaves the vector alone. A new one goes to
    // the end: with three elements in place, the next line gets index 3.
    EXPECT_EQ(AddUniqueSecurity(v, u.securities[3].get()), 1);
    EXPECT_EQ(AddUniqueSecurity(v, u.securities[7].get()), 3);
    const std::vector<uint32_t> values = {4, 0, 9};
    // Unlike a null pointer, the value 0 is searched for like any other and found at index 1. A
    // null vector gives -1.
    EXPECT_EQ(FindValueIndex(&values, 0), 1);
    EXPECT_EQ(FindValueIndex(nullptr, 4), -1);
    EXPECT_EQ(AssignPtrVector(v, {}), 0);
    EXPECT_TRUE(v.empty());
}

namespace {

// A vector in an archive, as its users store one inside their records.
struct SStoredVector {
    SecurityVector vector;
    // Needed for loading, where the stored codes are looked up in it. The test stores with it left
    // null.
    const CSecuritiesList* list = nullptr;
    // One function serves both directions, so the order of storing and loading can't drift apart.
    void Serialize(CArchive& ar) { SerializeSecurityList(ar, vector, list); }
};

} // namespace

TEST(SecurityVectors, StoredVectorSkipsCodesNoLongerKnown)
{
    CSecuritiesList list;
    marketgen::AddDefaultMarkets(list);
    const std::vector<CSecurities*> made = marketgen::PopulateSecurities(list, 5, 3);
    ASSERT_EQ(made.size(), 3u);
    // Has a code but is not in the list, so it can be stored and then can't be found on loading.
    CSecurities gone(nullptr, "999999", "无");
    SStoredVector stored{{made[0], &gone, made[2]}};
    const std::string bytes = StoreToBytes(stored);
    // The count leads, as four little-endian bytes. It is 3 because the unlisted security is
    // stored too and drops out on loading.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x03\x00\x00\x00", 4));
    // Starts with a member that was not stored, to show that loading replaces the content instead
    // of adding to it.
    SStoredVector back{{made[1]}, &list};
    LoadFromBytes(back, bytes);
    EXPECT_EQ(back.vector, (SecurityVector{made[0], made[2]}));

    // A count no archive of that length can hold is damage, not an allocation.
    SStoredVector hostile{{}, &list};
    // Read as a little-endian count these bytes are 2147483647, with no data behind them.
    EXPECT_THROW(LoadFromBytes(hostile, std::string("\xFF\xFF\xFF\x7F", 4)), CArchiveException);
}

TEST(SecurityVectors, ContinuationBarsFollowTheLastDayAndLeaveTheSourceAlone)
{
    CSecurities security(nullptr, "600000", "样本");
    std::vector<SHisData> bars(10);
    for (int i = 0; i < 10; ++i) {
        SHisData& b = bars[size_t(i)];
        // The tenth bar falls on a Friday, nine days after the first, so the first bar appended
        // belongs to the Monday three days later.
        b.time = 1700006400u + uint32_t(i) * 86400u; // from a Wednesday, weekends included: only times
        // Each open differs by 1, so an open alone tells which source bar was copied: 13 is bar 3.
        b.open = 10.0f + float(i);
        b.close = b.open + 0.5f;
        b.high = b.close + 0.1f;
        b.low = b.open - 0.1f;
    }
    const std::vector<SHisData> before = bars;
    std::vector<SHisData*> source;
    for (SHisData& b : bars)
        source.push_back(&b);
    // In turn: ends given in reverse still mean bars 3 to 7; -4 is clipped to 0 and bars 1 and 0
    // are read backwards; the shift is 19.5 - 10 = 9.5, added to the opens 10, 11 and 12; and 40
    // is clipped to the last bar, 9.
    struct Case {
        int first, last;
        uint32_t flags;
        std::vector<float> opens; // of the bars appended
    } cases[] = {
        {7, 3, 0, {13, 14, 15, 16, 17}},
        {-4, 1, CONTINUE_BACKWARDS, {11, 10}},
        {0, 2, CONTINUE_SHIFT_PRICES, {19.5f, 20.5f, 21.5f}}, // onto the last close, 19.5
        {8, 40, 0, {18, 19}},
    };
    for (const Case& c : cases) {
        std::vector<SHisData> target;
        AppendContinuationBars(&security, &source, target, c.first, c.last, c.flags);
        ASSERT_EQ(target.size(), c.opens.size()) << c.first << ".." << c.last;
        // Starting from the last source bar makes the loop check the joint between source and
        // continuation as well as the steps within the continuation.
        uint32_t previous = bars.back().time;
        for (size_t k = 0; k < target.size(); ++k) {
            EXPECT_FLOAT_EQ(target[k].open, c.opens[k]);
            EXPECT_GT(target[k].time, previous);
            EXPECT_LE(target[k].time - previous, 3u * 86400u) << "one trading day on";
            previous = target[k].time;
        }
        // The source is passed as pointers to these bars, so a price shift applied in place would
        // show up here.
        for (size_t i = 0; i < bars.size(); ++i)
            EXPECT_EQ(bars[i].open, before[i].open) << "the caller's bars stay as they were";
    }
    std::vector<SHisData> target;
    // Without a security or without source bars the call adds nothing and does not fail.
    AppendContinuationBars(nullptr, &source, target, 0, 3, 0);
    AppendContinuationBars(&security, nullptr, target, 0, 3, 0);
    EXPECT_TRUE(target.empty());
}
