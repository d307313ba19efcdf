// Finance files made by hand byte by byte: an .FNC written and read back
// comes out byte for byte and a damaged one changes nothing; .CWD and both
// .FIN forms put each value in its field, drop unknown codes and refuse
// forms that no whole file can have.

#include "marketdata/FinanceFiles.h"
#include "platform/core/File.h"
#include "securities/Securities.h"
#include "securities/SecurityTypes.h"
#include "tests/marketdata/StoredBarsFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds finance files in memory from small little-endian writers, imports them into a list of two
// securities and compares single fields afterwards. Each security starts with marker values, 7 in
// share capital and 9 in finance, and with its modified flags cleared, so a test can tell an
// imported field from an untouched one. The written values name their origin: the .FNC and second
// .FIN builders store the field's own number, the others 1000 plus the position in the record.
// Refused files are checked for the error and for markers left in place.
void PutU16(std::string& out, uint16_t v)
{
    out.push_back(char(v & 0xFF));
    out.push_back(char(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

void PutFloat(std::string& out, float f)
{
    // The float's bits are copied into an integer so that PutU32 fixes the byte order, as it does
    // for the counts.
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutU32(out, bits);
}

void PutText(std::string& out, const std::string& text, size_t width)
{
    // Shorter text is padded with zero bytes and longer text would be cut, so the field is exactly
    // width bytes and the offsets after it hold.
    std::string f = text;
    f.resize(width, '\0');
    out += f;
}

// Value number v of a hand-made record is 1000 + v, so a field shows which value it got.
void PutRecordValues(std::string& out, int n)
{
    for (int v = 0; v < n; ++v)
        PutFloat(out, float(1000 + v));
}

class FinanceFilesTest : public StoredBarsFixture {
protected:
    void SetUp() override
    {
        StoredBarsFixture::SetUp();
        m_a = m_list.AddSecurity("SH600000", "浦发银行");
        m_b = m_list.AddSecurity("SH600004", "白云机场");
        Reset();
    }
    // Values an import must overwrite or keep.
    void Reset()
    {
        // The two groups get different markers, so a failed check shows which group was touched.
        // Both are nonzero, which also gives each security the dates that the .FNC writer asks
        // for. The flags are cleared last, so one found set later comes from the import.
        for (CSecurities* s : {m_a, m_b}) {
            s->Capital().fill(7.0f);
            s->Finance().fill(9.0f);
            s->SetDataModified(DATAKIND_FINANCE, false);
            s->SetDataModified(DATAKIND_CAPITAL, false);
        }
    }
    // In these tests the numbers 411 to 427 are the 17 share capital values and 451 to 484 the 34
    // finance values; both go through the same lookup.
    float Field(const CSecurities* s, uint32_t id) const { return s->GetBaseInfoField(id); }
    CSecurities* m_a = nullptr;
    CSecurities* m_b = nullptr;
};

// The four-byte .FNC head: the 16-bit mark 511, then the 16-bit number of blocks. The number is a
// parameter so that a test can announce more blocks than it appends.
std::string FncHead(uint16_t blocks)
{
    std::string out;
    PutU16(out, 511);
    PutU16(out, blocks);
    return out;
}

// One block takes 12 + 4 + 17 * 4 + 4 + 34 * 4 = 224 bytes. The counts a and b are only written,
// never used for the loops, so a wrong count leaves the block's length right and nothing but the
// count itself can give it away.
void PutFncBlock(std::string& out, const std::string& code, uint32_t a = 17, uint32_t b = 34)
{
    PutText(out, code, 12);
    PutU32(out, a);
    for (int i = 0; i < 17; ++i)
        PutFloat(out, float(411 + i));
    PutU32(out, b);
    for (int i = 0; i < 34; ++i)
        PutFloat(out, float(451 + i));
}

} // namespace

TEST_F(FinanceFilesTest, AnFncFileComesBackByteForByteAndLeavesOutSecuritiesWithoutDates)
{
    std::string fixture = FncHead(1);
    PutFncBlock(fixture, "SH600000");
    m_b->Capital()[0] = 0;
    m_b->Finance()[0] = 0; // neither update date nor report period: not written
    // The markers of the first security are wiped before the import, so the bytes compared below
    // can only come from the fixture.
    m_a->Capital().fill(0);
    m_a->Finance().fill(0);
    ASSERT_EQ(ImportFncBytes(m_list, fixture).count, 1);
    // 427 and 484 are the last values of the two groups; a reader that slipped by one position
    // would show here.
    EXPECT_FLOAT_EQ(Field(m_a, 427), 427);
    EXPECT_FLOAT_EQ(Field(m_a, 484), 484);
    EXPECT_TRUE(m_a->IsDataModified(DATAKIND_FINANCE));
    EXPECT_TRUE(m_a->IsDataModified(DATAKIND_CAPITAL));
    EXPECT_EQ(FinanceFileBytes(m_list), fixture);

    const std::string path = m_dir.File("Finance.FNC");
    EXPECT_EQ(WriteFinanceFile(m_list, path), 1);
    std::string written;
    ASSERT_TRUE(ReadWholeFile(path, written));
    EXPECT_EQ(written, fixture);
    EXPECT_EQ(WriteFinanceFile(m_list, m_dir.File("no/folder/x.FNC")), -1);
}

TEST_F(FinanceFilesTest, ADamagedFncFileIsRefusedWholeAndChangesNothing)
{
    // SH600004 stands first and is sound in the damaged files built from these blocks. An import
    // that stored each block as it read it would already have changed that security before it met
    // the fault in the second one.
    std::string two = FncHead(2);
    PutFncBlock(two, "SH600004");
    PutFncBlock(two, "SH600000");
    std::string wrongCounts = FncHead(2);
    PutFncBlock(wrongCounts, "SH600004");
    PutFncBlock(wrongCounts, "SH600000", 17, 33);
    const struct {
        const char* what;
        std::string bytes;
        FinanceImportError error;
    } cases[] = {
        {"cut inside the second block", two.substr(0, two.size() - 1), FinanceImportError::badForm},
        {"more blocks than the file holds", FncHead(3) + two.substr(4), FinanceImportError::badForm},
        {"a block whose finance count is not 34", wrongCounts, FinanceImportError::badForm},
        {"an ex-rights file", std::string("\xFE\x01\x00\x00", 4), FinanceImportError::wrongHead},
        {"cut in the head", two.substr(0, 3), FinanceImportError::wrongHead},
        {"empty", std::string(), FinanceImportError::wrongHead},
    };
    // There is no reset between cases: every refused file must leave the markers and flags as they
    // were, or the next case fails too.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SFinanceImport result = ImportFncBytes(m_list, c.bytes);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(result.count, 0);
        for (const CSecurities* s : {m_a, m_b}) {
            EXPECT_FLOAT_EQ(Field(s, 412), 7);
            EXPECT_FLOAT_EQ(Field(s, 453), 9);
            EXPECT_FALSE(s->IsDataModified(DATAKIND_FINANCE));
        }
    }
    // The whole file is taken.
    EXPECT_EQ(ImportFncBytes(m_list, two).count, 2);
    // The same bytes that were refused when cut by one are accepted whole, so the refusals above
    // come from the damage and not from the fixture.
    EXPECT_FLOAT_EQ(Field(m_b, 412), 412);
}

TEST_F(FinanceFilesTest, CwdRecordsHold38Or57ValuesByVersionAndSkipUnknownCodes)
{
    for (const uint32_t version : {0x100u, 0x101u}) {
        SCOPED_TRACE(version);
        // The short form runs first and the long one must not inherit its values: the fields
        // expected to stay at 9 need fresh markers in each round.
        Reset();
        // With its 12-byte code a record is 12 + 38 * 4 = 164 bytes for version 0x100 and 12 + 57
        // * 4 = 240 for 0x101. A wrong length would shift the second record, the only one whose
        // code is known.
        const int n = version >= 0x101 ? 57 : 38;
        std::string cwd;
        PutU32(cwd, uint32_t(-41));
        PutU32(cwd, version);
        PutU32(cwd, 0);
        PutText(cwd, "SH688999", 12); // not in the list: read and dropped
        PutRecordValues(cwd, n);
        PutText(cwd, "SH600000", 12);
        PutRecordValues(cwd, n);
        const SFinanceImport result = ImportCwdBytes(m_list, cwd);
        EXPECT_EQ(result.error, FinanceImportError::none);
        EXPECT_EQ(result.count, 1);
        EXPECT_EQ(m_list.FindSecurity("SH688999"), nullptr);
        // Each expected value minus 1000 is the position it was read from: field 464 holds 1010,
        // so it comes from value 10. Field 473 comes from value 40, which a record of 38 values
        // does not have.
        const struct {
            uint32_t field;
            float value;
        } fields[] = {
            {411, 1000}, {412, 1001}, {419, 1002}, {414, 1007}, {417, 1008}, {464, 1010}, {472, 1017},
            {457, 1018}, {477, 1020}, {478, 1021}, {479, 1023}, {482, 1028}, {462, 1029}, {458, 1032},
            {453, 1033}, {455, 1037},
            // share capital without a source becomes 0, finance without one keeps its value
            {413, 0}, {418, 0}, {427, 0}, {470, 9}, {451, 9}, {456, 9},
            // only the long records reach these
            {473, n == 57 ? 1040.f : 9}, {474, n == 57 ? 1043.f : 9}, {475, n == 57 ? 1046.f : 9},
            {461, n == 57 ? 1053.f : 9}, {460, n == 57 ? 1054.f : 9},
        };
        for (const auto& f : fields)
            EXPECT_FLOAT_EQ(Field(m_a, f.field), f.value) << "field " << f.field;
        EXPECT_TRUE(m_a->IsDataModified(DATAKIND_CAPITAL));
        // The security that the file does not mention keeps both its values and its cleared flag.
        EXPECT_FLOAT_EQ(Field(m_b, 412), 7);
        EXPECT_FALSE(m_b->IsDataModified(DATAKIND_CAPITAL));
    }
}

TEST_F(FinanceFilesTest, ACwdFileEndsWhereItsLastWholeRecordEnds)
{
    // Unlike an .FNC, this format carries no record count in its head, so a short tail is dropped
    // and the whole records before it still count. The second record has 30 of its 38 values.
    std::string cwd;
    PutU32(cwd, uint32_t(-41));
    PutU32(cwd, 0x100);
    PutU32(cwd, 0);
    PutText(cwd, "SH600000", 12);
    PutRecordValues(cwd, 38);
    PutText(cwd, "SH600004", 12);
    PutRecordValues(cwd, 30); // cut short
    EXPECT_EQ(ImportCwdBytes(m_list, cwd).count, 1);
    EXPECT_FLOAT_EQ(Field(m_b, 412), 7);
    std::string wrong = cwd;
    // -41 is stored as D7 FF FF FF, so changing the first byte to D6 makes the mark -42.
    wrong[0] = '\xD6'; // the .CQD mark
    EXPECT_EQ(ImportCwdBytes(m_list, wrong).error, FinanceImportError::wrongHead);
    // Eleven bytes are one short of the three 32-bit words of the head.
    EXPECT_EQ(ImportCwdBytes(m_list, cwd.substr(0, 11)).error, FinanceImportError::wrongHead);
}

TEST_F(FinanceFilesTest, TheFirstFinFormJoinsMarketAndCodeAndMapsLikeCwd)
{
    // The head is two words, and a record is 4 bytes of market, 10 of code and 38 values, 166
    // bytes in all. SH and 600004 must be joined to SH600004 to match the list. The unknown code
    // comes first, so it must be stepped over by its full length.
    std::string fin;
    PutU32(fin, 0x223FD90Cu);
    PutU32(fin, 0);
    for (const char* code : {"688999", "600004"}) {
        PutText(fin, "SH", 4);
        PutText(fin, code, 10);
        PutRecordValues(fin, 38);
    }
    const SFinanceImport result = ImportFinBytes(m_list, fin);
    EXPECT_EQ(result.error, FinanceImportError::none);
    EXPECT_EQ(result.count, 1);
    EXPECT_FLOAT_EQ(Field(m_b, 412), 1001);
    EXPECT_FLOAT_EQ(Field(m_b, 455), 1037);
    EXPECT_FLOAT_EQ(Field(m_b, 413), 0);
    EXPECT_FLOAT_EQ(Field(m_b, 470), 9);
    EXPECT_FLOAT_EQ(Field(m_a, 412), 7);
}

namespace {

// The record takes 12 + 3 * 4 + 32 * 4 + 16 * 4 = 216 bytes. The three dates are whole numbers
// written as year, month and day, such as 20240331, not floats, and the finance values come before
// the share capital, the reverse of an .FNC block.
std::string NewFinRecord(const std::string& code, uint32_t d411, uint32_t d451, uint32_t d452)
{
    std::string r;
    PutText(r, code, 12);
    PutU32(r, d411);
    PutU32(r, d451);
    PutU32(r, d452);
    for (int i = 0; i < 32; ++i)
        PutFloat(r, float(453 + i));
    for (int i = 0; i < 16; ++i)
        PutFloat(r, float(412 + i));
    return r;
}

// The second word is the record size, which lets a test announce a size that the records do not
// have.
std::string NewFinHead()
{
    std::string h;
    PutU32(h, 0x223FD90Du);
    PutU32(h, 216);
    return h;
}

} // namespace

TEST_F(FinanceFilesTest, TheSecondFinFormTakesDatesAndSkipsRecordsWithoutThem)
{
    // Only the first record can be stored: the second has no update date and the third has a code
    // that is not in the list.
    const std::string fin = NewFinHead() + NewFinRecord("SH600000", 20240331, 20231231, 19991110) +
                            NewFinRecord("SH600004", 0, 20231231, 20000101) +
                            NewFinRecord("SZ000001", 20240331, 20231231, 0);
    ASSERT_EQ(fin.size(), 8u + 3 * 216);
    const SFinanceImport result = ImportFinBytes(m_list, fin);
    EXPECT_EQ(result.error, FinanceImportError::none);
    EXPECT_EQ(result.count, 1);
    EXPECT_EQ(m_a->GetCapitalDate(), marketgen::ChinaDay(2024, 3, 31));
    EXPECT_EQ(m_a->GetFinanceDate(FINANCE_REPORTDATE), marketgen::ChinaDay(2023, 12, 31));
    EXPECT_EQ(m_a->GetFinanceDate(FINANCE_LISTDATE), marketgen::ChinaDay(1999, 11, 10));
    // These are the first and last float of each group, so a group that starts or ends one place
    // off is noticed.
    for (uint32_t id : {412u, 427u, 453u, 484u})
        EXPECT_FLOAT_EQ(Field(m_a, id), float(id)) << id;
    EXPECT_TRUE(m_a->IsDataModified(DATAKIND_FINANCE));
    EXPECT_FLOAT_EQ(Field(m_b, 412), 7); // its update date is 0: skipped

    // A date of 0 or less becomes the time value 0.
    ImportFinBytes(m_list, NewFinHead() + NewFinRecord("SH600000", 20240331, 20231231, uint32_t(-5)));
    // The -5 is written as an unsigned word, so the reader has to take the date as signed to see
    // it as below zero; read unsigned it would be a huge number.
    EXPECT_EQ(m_a->GetFinanceDate(FINANCE_LISTDATE), 0u);
}

TEST_F(FinanceFilesTest, AFinFileOfNoKnownFormIsRefusedAndChangesNothing)
{
    const std::string record = NewFinRecord("SH600000", 20240331, 20231231, 0);
    std::string otherSize = NewFinHead();
    // Byte 4 is the low byte of the record size, so the head now says 200 while the record that
    // follows still has 216 bytes.
    otherSize[4] = char(200);
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"a length that is no whole number of records", NewFinHead() + record + "x"},
        {"a record size other than 216", otherSize + record},
        {"another first word", std::string("\x0E\xD9\x3F\x22\0\0\0\0", 8) + record},
        {"cut in the head", NewFinHead().substr(0, 6)},
    };
    // All four faults give badForm, even the short head that the .FNC and .CWD readers report as
    // wrongHead. The record itself is sound, so any change to field 412 would mean that it was
    // stored despite the refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ImportFinBytes(m_list, c.bytes).error, FinanceImportError::badForm);
        EXPECT_FLOAT_EQ(Field(m_a, 412), 7);
        EXPECT_FALSE(m_a->IsDataModified(DATAKIND_FINANCE));
    }
}

TEST_F(FinanceFilesTest, TheFileReaderIsPickedByTheExtensionInAnyCase)
{
    std::string fnc = FncHead(1);
    PutFncBlock(fnc, "SH600000");
    ASSERT_TRUE(WriteFileAtomically(m_dir.File("a.fnc"), fnc));
    // The same valid bytes under another extension must be refused: the choice rests on the name,
    // not on the content.
    ASSERT_TRUE(WriteFileAtomically(m_dir.File("a.txt"), fnc));
    EXPECT_EQ(ImportFinanceFile(m_list, m_dir.File("a.txt")).error, FinanceImportError::unreadable);
    EXPECT_EQ(ImportFinanceFile(m_list, m_dir.File("missing.FNC")).error, FinanceImportError::unreadable);
    // Neither failed call may have touched the list, otherwise the success below would prove
    // nothing.
    EXPECT_FLOAT_EQ(Field(m_a, 412), 7);
    EXPECT_EQ(ImportFinanceFile(m_list, m_dir.File("a.fnc")).count, 1);
    EXPECT_FLOAT_EQ(Field(m_a, 412), 412);
}
