// Every system formula over the generated market gives exactly the floats it
// gave before the interpreter was made faster: the digests of its output lines
// are checked in (market_digest.txt, one "name/kind digest" line each).
//
// After a change that is meant to alter results, MORAINE_WRITE_DIGESTS=path
// writes the new table there for review.

#include "MarketDigest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace {

const std::string kDigestFile = std::string(MORAINE_SOURCE_DIR) + "/tests/formula/systemset/market_digest.txt";

void WriteDigestsWhenAsked(const std::map<std::string, uint64_t>& digests)
{
    const char* path = std::getenv("MORAINE_WRITE_DIGESTS");
    if (!path || !*path)
        return;
    std::ofstream out(path);
    for (const auto& [name, digest] : digests) {
        char hex[32];
        std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest));
        out << name << ' ' << hex << '\n';
    }
}

void ExpectCheckedInDigests(const std::map<std::string, uint64_t>& digests)
{
    const std::map<std::string, uint64_t> expected = LoadDigests(kDigestFile);
    ASSERT_GE(expected.size(), 100u);
    EXPECT_EQ(digests.size(), expected.size());
    for (const auto& [name, digest] : expected) {
        auto it = digests.find(name);
        ASSERT_NE(it, digests.end()) << name;
        EXPECT_EQ(it->second, digest) << name;
    }
}

TEST(MarketDigest, EverySystemFormulaGivesTheCheckedInBits)
{
    CDigestMarket market;
    ASSERT_TRUE(market.Ready());
    const std::map<std::string, uint64_t> digests = DigestMarket(market);
    WriteDigestsWhenAsked(digests);
    ExpectCheckedInDigests(digests);
}

// A run over the whole market on two threads, five securities in lockstep
// (the last group of each formula only four), gives each security the bits
// of a serial run.
TEST(MarketDigest, WholeMarketRunOnThreadsInLockstepGivesTheSerialBits)
{
    CDigestMarket market;
    ASSERT_TRUE(market.Ready());
    ExpectCheckedInDigests(DigestMarket(market, 2, 5));
}

} // namespace
