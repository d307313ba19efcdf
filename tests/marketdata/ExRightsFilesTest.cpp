// Ex-rights files: an .SPD written and read back comes out byte for byte;
// .PWR and .CQD files made by hand replace the events of known codes,
// drop those of unknown ones and stop where a count runs past the end.

#include "marketdata/ExRightsFiles.h"
#include "platform/core/File.h"
#include "securities/ExRightsAdjust.h"
#include "tests/marketdata/StoredBarsFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutCode(std::string& out, const std::string& code)
{
    std::string f = code;
    f.resize(12, '\0');
    out += f;
}

void PutEvent(std::string& out, const SExRightsData& e)
{
    out.append(reinterpret_cast<const char*>(&e), sizeof e);
}

const SExRightsData kFirst{marketgen::ChinaDay(2010, 6, 1), 0.3f, 0, 0, 0.1f};
const SExRightsData kSecond{marketgen::ChinaDay(2011, 6, 1), 0, 0.2f, 8, 0};

class ExRightsFilesTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        m_a = m_list.AddSecurity("SH600000", "浦发银行");
        m_b = m_list.AddSecurity("SH600004", "白云机场");
    }
    CSecurities* m_a = nullptr;
    CSecurities* m_b = nullptr;
};

} // namespace

TEST_F(ExRightsFilesTest, AnSpdFileComesBackByteForByte)
{
    ReplaceExRightsList(*m_a, {kFirst, kSecond});
    ReplaceExRightsList(*m_b, {kSecond});
    const std::string path = m_dir.File("Split.SPD");
    EXPECT_EQ(WriteExRightsFile(m_list, path), 3);
    std::string first;
    ASSERT_TRUE(ReadWholeFile(path, first));
    EXPECT_EQ(first.size(), 4u + 2 * 16 + 3 * 20);
    ReplaceExRightsList(*m_a, {});
    ReplaceExRightsList(*m_b, {kFirst});
    m_a->SetDataModified(DATAKIND_EXRIGHTS, false);
    EXPECT_EQ(ImportSpdFile(m_list, path), 3);
    EXPECT_TRUE(m_a->IsDataModified(DATAKIND_EXRIGHTS));
    EXPECT_EQ(ExRightsFileBytes(m_list), first);
    EXPECT_EQ(WriteExRightsFile(m_list, m_dir.File("no/folder/x.SPD")), -1);
    EXPECT_EQ(ImportSpdFile(m_list, m_dir.File("missing.SPD")), -1);
}

TEST_F(ExRightsFilesTest, PwrAndCqdFilesReplaceTheEventsOfKnownCodesOnly)
{
    std::string pwr;
    PutU32(pwr, 0xFF43C832u);
    PutU32(pwr, 0);
    for (const char* code : {"SH688999", "SH600000"}) {
        PutU32(pwr, 0xFFFFFFFFu);
        PutCode(pwr, code);
        PutU32(pwr, 0);
        PutEvent(pwr, kFirst);
        PutEvent(pwr, kSecond);
    }
    std::string cqd;
    PutU32(cqd, uint32_t(-42));
    PutU32(cqd, 256);
    PutU32(cqd, 0);
    for (const char* code : {"SH600004", "SZ000001"}) {
        PutU32(cqd, 0);
        PutCode(cqd, code);
        PutU32(cqd, 1);
        PutEvent(cqd, kSecond);
    }
    ReplaceExRightsList(*m_a, {kSecond});
    EXPECT_EQ(ImportPwrBytes(m_list, pwr), 2);
    ASSERT_EQ(m_a->GetExRightsList().size(), 2u);
    EXPECT_EQ(m_a->GetExRightsList()[0].time, kFirst.time);
    EXPECT_EQ(ImportCqdBytes(m_list, cqd), 1);
    ASSERT_EQ(m_b->GetExRightsList().size(), 1u);
    EXPECT_FLOAT_EQ(m_b->GetExRightsList()[0].rightsPrice, 8);
    EXPECT_EQ(m_list.FindSecurity("SH688999"), nullptr);

    // A block of no events empties a known security's list and counts nothing.
    std::string empty = cqd.substr(0, 12);
    PutU32(empty, 0);
    PutCode(empty, "SH600004");
    PutU32(empty, 0);
    EXPECT_EQ(ImportCqdBytes(m_list, empty), 0);
    EXPECT_TRUE(m_b->GetExRightsList().empty());
}

TEST_F(ExRightsFilesTest, AWrongHeadOrACountPastTheEndTakesNothingFurther)
{
    std::string cqd;
    PutU32(cqd, uint32_t(-42));
    PutU32(cqd, 256);
    PutU32(cqd, 0);
    PutU32(cqd, 0);
    PutCode(cqd, "SH600000");
    PutU32(cqd, 0x10000000u);
    PutEvent(cqd, kFirst);
    const struct {
        const char* what;
        std::string bytes;
        bool pwr;
        int result;
    } cases[] = {
        {"CQD count past the end", cqd, false, 0},
        {"CQD wrong head", std::string(4, '\x01') + cqd.substr(4), false, -1},
        {"PWR wrong head", cqd, true, -1},
        {"PWR head only", std::string("\x32\xC8\x43\xFF\0\0\0\0", 8), true, 0},
        {"CQD cut in the head", cqd.substr(0, 10), false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceExRightsList(*m_a, {kSecond});
        EXPECT_EQ(c.pwr ? ImportPwrBytes(m_list, c.bytes) : ImportCqdBytes(m_list, c.bytes), c.result);
        ASSERT_EQ(m_a->GetExRightsList().size(), 1u);
        EXPECT_EQ(m_a->GetExRightsList()[0].time, kSecond.time);
    }
}

namespace {

// What a cut file leaves: the import's result and the number of events each
// of the two securities holds afterwards.
struct SCutCase {
    size_t length;
    int result;
    size_t a, b;
};

} // namespace

// A file cut anywhere inside an entry or a block changes no security; a .PWR
// cut where a block or an event ends is a shorter file and reads as one.
TEST_F(ExRightsFilesTest, AFileCutAnywhereInsideItsBlocksChangesNothing)
{
    const SExRightsData kThird{marketgen::ChinaDay(2012, 6, 1), 0.5f, 0, 0, 0};
    ReplaceExRightsList(*m_a, {kFirst, kSecond});
    ReplaceExRightsList(*m_b, {kThird});
    const std::string spd = ExRightsFileBytes(m_list);
    ASSERT_EQ(spd.size(), 4u + 2 * 16 + 3 * 20);

    std::string pwr;
    PutU32(pwr, 0xFF43C832u);
    PutU32(pwr, 0);
    PutU32(pwr, 0xFFFFFFFFu);
    PutCode(pwr, "SH600000");
    PutU32(pwr, 0);
    PutEvent(pwr, kFirst);
    PutEvent(pwr, kSecond);
    PutU32(pwr, 0xFFFFFFFFu);
    PutCode(pwr, "SH600004");
    PutU32(pwr, 0);
    PutEvent(pwr, kThird);
    ASSERT_EQ(pwr.size(), 8u + 2 * 20 + 3 * 20);

    // Before each import both lists hold one event of their own (kSecond).
    std::vector<SCutCase> spdCases, pwrCases;
    for (size_t length = 0; length < spd.size(); ++length)
        spdCases.push_back({length, -1, 1, 1});
    spdCases.push_back({spd.size(), 3, 2, 1});
    // The .PWR's whole blocks and events: 8 the head, 28 and 48 the first
    // block's head and first event, 68 the first block, 88 the second's head.
    const std::vector<SCutCase> pwrEnds = {{8, 0, 1, 1},   {28, 0, 0, 1},  {48, 1, 1, 1},
                                           {68, 2, 2, 1},  {88, 2, 2, 0},  {108, 3, 2, 1}};
    for (size_t length = 8; length <= pwr.size(); ++length) {
        auto end = std::find_if(pwrEnds.begin(), pwrEnds.end(), [&](const SCutCase& c) { return c.length == length; });
        pwrCases.push_back(end != pwrEnds.end() ? *end : SCutCase{length, -1, 1, 1});
    }
    for (const bool isPwr : {false, true}) {
        for (const SCutCase& c : isPwr ? pwrCases : spdCases) {
            SCOPED_TRACE((isPwr ? ".PWR cut at " : ".SPD cut at ") + std::to_string(c.length));
            ReplaceExRightsList(*m_a, {kSecond});
            ReplaceExRightsList(*m_b, {kSecond});
            m_a->SetDataModified(DATAKIND_EXRIGHTS, false);
            m_b->SetDataModified(DATAKIND_EXRIGHTS, false);
            const std::string path = m_dir.File("cut.SPD");
            ASSERT_TRUE(WriteFileAtomically(path, spd.substr(0, c.length)));
            EXPECT_EQ(isPwr ? ImportPwrBytes(m_list, pwr.substr(0, c.length)) : ImportSpdFile(m_list, path), c.result);
            EXPECT_EQ(m_a->GetExRightsList().size(), c.a);
            EXPECT_EQ(m_b->GetExRightsList().size(), c.b);
            EXPECT_EQ(m_a->IsDataModified(DATAKIND_EXRIGHTS) || m_b->IsDataModified(DATAKIND_EXRIGHTS), c.result >= 0 && c.length > 8)
                << "only a file taken marks what it changed";
        }
    }
}

// An .SPD entry whose count is wrong but fits the file would take the next
// code's bytes as its events: the entries must end where the file ends.
TEST_F(ExRightsFilesTest, AnSpdEntryWithAWrongCountIsRefusedWhole)
{
    ReplaceExRightsList(*m_a, {kFirst, kSecond});
    ReplaceExRightsList(*m_b, {kFirst});
    const std::string good = ExRightsFileBytes(m_list);
    const size_t firstCount = 4 + 12;
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"the first entry says one event of its two", [&] {
             std::string b = good;
             b[firstCount] = 1;
             return b;
         }()},
        {"the first entry says three, the second's bytes among them", [&] {
             std::string b = good;
             b[firstCount] = 3;
             return b;
         }()},
        {"one entry more than the file holds", [&] {
             std::string b = good;
             b[2] = 3;
             return b;
         }()},
        {"one entry less than the file holds", [&] {
             std::string b = good;
             b[2] = 1;
             return b;
         }()},
        {"bytes past the last entry", good + std::string(20, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ReplaceExRightsList(*m_a, {kSecond});
        ReplaceExRightsList(*m_b, {kFirst});
        const std::string path = m_dir.File("wrong.SPD");
        ASSERT_TRUE(WriteFileAtomically(path, c.bytes));
        EXPECT_EQ(ImportSpdFile(m_list, path), -1);
        ASSERT_EQ(m_a->GetExRightsList().size(), 1u);
        EXPECT_EQ(m_a->GetExRightsList()[0].time, kSecond.time);
        ASSERT_EQ(m_b->GetExRightsList().size(), 1u);
        EXPECT_EQ(m_b->GetExRightsList()[0].time, kFirst.time);
    }
}
