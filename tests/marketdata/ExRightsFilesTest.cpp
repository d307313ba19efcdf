// Ex-rights files: an .SPD written and read back comes out byte for byte;
// .PWR and .CQD files made by hand replace the events of known codes,
// drop those of unknown ones and stop where a count runs past the end.

#include "marketdata/ExRightsFiles.h"
#include "platform/core/File.h"
#include "securities/ExRightsAdjust.h"
#include "tests/marketdata/StoredBarsFixture.h"

#include <gtest/gtest.h>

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
