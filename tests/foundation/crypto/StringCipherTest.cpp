// The string cipher: its texts against ones the openssl tool made on its own
// (data/make_cipher_fixture.sh), the marker and padding cases, keys and the
// hexadecimal digits.

#include "foundation/crypto/StringCipher.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Keys and texts are stored as hexadecimal digits, which lets them hold tabs, line ends or bytes
// outside ASCII without upsetting the split into fields and lines.
std::string CipherFromHex(const std::string& hex)
{
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

// Key and plain text are held as decoded bytes, while the expected cipher text stays as written in
// the file, marker and padding count included.
struct FixtureRow {
    std::string key;
    std::string plain;
    bool twice;
    std::string expected;
};

// Lines that do not split into exactly four fields are passed over, and a file that cannot be
// opened gives an empty list. Neither is reported here, so the caller has to check the number of
// rows.
std::vector<FixtureRow> ReadFixture()
{
    std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/foundation/crypto/data/cipher_texts.tsv");
    std::vector<FixtureRow> rows;
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> fields;
        std::stringstream split(line);
        std::string field;
        // An empty field between tabs is kept, so a row may have an empty key or text, but an
        // empty field at the end of the line is not returned and would leave the row one short.
        while (std::getline(split, field, '\t'))
            fields.push_back(field);
        if (fields.size() == 4)
            rows.push_back({CipherFromHex(fields[0]), CipherFromHex(fields[1]), fields[2] == "1", fields[3]});
    }
    return rows;
}

TEST(StringCipher, TextsEqualWhatOpensslMakesOfTheSameBlocks)
{
    // The fixture was made with the default build key.
    ASSERT_EQ(CStringCipher::BuiltInKey(), "MORAINEQVTEXTKEY");
    const std::vector<FixtureRow> rows = ReadFixture();
    ASSERT_EQ(rows.size(), 9u);
    for (const FixtureRow& row : rows) {
        SCOPED_TRACE(row.expected);
        // Starting from "old" shows that the output is replaced and not added to; the same holds
        // for the way back.
        std::string out = "old";
        EXPECT_EQ(CStringCipher::Encrypt(row.plain, out, row.key, row.twice), 1);
        EXPECT_EQ(out, row.expected);
        std::string back = "old";
        EXPECT_EQ(CStringCipher::Decrypt(row.expected, back, row.key, row.twice), 1);
        EXPECT_EQ(back, row.plain);
    }
}

TEST(StringCipher, MarkerAndPaddingFollowTheTextLength)
{
    // Each block of 16 bytes becomes 32 digits, followed by "././" and the number of bytes filled
    // up in the last block. 17 bytes need two blocks, so 64 digits and a count of 15; 16 bytes
    // fill one block and need no filling, so the count is 0. Empty text has no block at all.
    struct Case {
        size_t length;
        size_t digits;
        const char* tail;
    } cases[] = {{0, 0, "././0"}, {1, 32, "././15"}, {15, 32, "././1"}, {16, 32, "././0"}, {17, 64, "././15"},
                 {32, 64, "././0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const std::string plain(c.length, 'x');
        std::string out;
        CStringCipher::Encrypt(plain, out);
        EXPECT_EQ(out.size(), c.digits + std::string(c.tail).size());
        EXPECT_EQ(out.substr(c.digits), c.tail);
        // The first character that is no uppercase digit must be the marker's dot, which proves
        // that everything before it is one.
        EXPECT_EQ(out.find_first_not_of("0123456789ABCDEF"), c.digits);
        std::string back;
        CStringCipher::Decrypt(out, back);
        EXPECT_EQ(back, plain);
    }
}

TEST(StringCipher, RoundTripsWithEveryKeyKindAndTheDoubleForm)
{
    // Two of the texts end in the character 0, which must survive: the end of the text is found
    // from the padding count, not by stripping zeros.
    const std::string texts[] = {"a", "交易密码", std::string(40, 'z'), "0000", "mixed 0 end0"};
    // The keys are empty, shorter than 16 bytes, longer and exactly 16. The empty one selects the
    // built-in key.
    const std::string keys[] = {"", "7", "account-identifier-longer-than-16", std::string(16, 'Q')};
    for (const std::string& text : texts)
        for (const std::string& key : keys)
            for (bool twice : {false, true}) {
                SCOPED_TRACE(text + " / " + key + (twice ? " twice" : ""));
                std::string cipher;
                CStringCipher::Encrypt(text, cipher, key, twice);
                std::string back;
                CStringCipher::Decrypt(cipher, back, key, twice);
                EXPECT_EQ(back, text);
            }
}

TEST(StringCipher, KeysAreCutOrFilledWithZerosToSixteenBytes)
{
    EXPECT_EQ(CStringCipher::KeyBytes("pw"), std::string("pw") + std::string(14, '\0'));
    EXPECT_EQ(CStringCipher::KeyBytes("ABCDEFGHIJKLMNOPQRST"), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(CStringCipher::KeyBytes(""), CStringCipher::BuiltInKey());
    // Only the first sixteen bytes count.
    std::string a, b;
    CStringCipher::Encrypt("same", a, "ABCDEFGHIJKLMNOPxyz");
    CStringCipher::Encrypt("same", b, "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(a, b);
}

TEST(StringCipher, TextsNotMadeByEncryptGiveWhatTheirDigitsSay)
{
    // 17 characters give 64 digits and then "././15", so the rows below can cut at 64 to get the
    // digits and the marker apart.
    std::string cipher;
    CStringCipher::Encrypt("0123456789ABCDEFG", cipher);
    struct Case {
        const char* name;
        std::string in;
        bool givesPlain;
        bool empty;
    } cases[] = {
        {"without the marker", cipher.substr(0, 64), false, true},
        {"lowercase digits", [&] {
             std::string s = cipher;
             // Only the digits change, since the marker and its count have no letters. A lowercase
             // letter is not accepted as a digit, so the blocks come out wrong, but the text is
             // not empty.
             for (char& c : s)
                 c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
             return s;
         }(), false, false},
        {"a short rest of digits is ignored", cipher.substr(0, 64) + "ABC" + cipher.substr(64), true, false},
        {"a padding count larger than the text", cipher.substr(0, 64) + "././999", false, true},
        {"a padding count past the int range", cipher.substr(0, 64) + "././99999999999999999999", false, true},
        {"a negative padding count", cipher.substr(0, 64) + "././-3", false, false},
        {"only the marker", "././", false, true},
        {"nothing", "", false, true},
    };
    // Worked out from the 32 bytes in the two blocks: a padding count of 999 is more than there is
    // and leaves nothing, while "ABC" before the marker is too short for another block and is left
    // out.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out = "old";
        // The result is 1 even for input that Encrypt never made, so a caller cannot tell failure
        // from the return value and has to look at the text.
        EXPECT_EQ(CStringCipher::Decrypt(c.in, out), 1);
        EXPECT_EQ(out == "0123456789ABCDEFG", c.givesPlain);
        EXPECT_EQ(out.empty(), c.empty);
    }
}

TEST(StringCipher, HexDigitsAreUppercaseAndStopAtAnyOther)
{
    // Two digits and the terminator; a smaller buffer would be overrun.
    char two[3];
    CStringCipher::ByteToHex(0xAF, two);
    EXPECT_STREQ(two, "AF");
    CStringCipher::ByteToHex(0x05, two);
    EXPECT_STREQ(two, "05");
    struct Case {
        const char* digits;
        int value;
    } cases[] = {{"FF", 255}, {"0A", 10}, {"ff", 0}, {"1g", 1}, {"G1", 0}, {"9\0", 9}};
    for (const Case& c : cases) {
        // The 77 shows that the value is written even if not one digit is accepted.
        uint8_t value = 77;
        CStringCipher::HexToByte(c.digits, value);
        // Reading stops at the first character that is no uppercase digit and keeps what came
        // before: "1g" gives 1, not 16, and "G1" gives 0.
        EXPECT_EQ(value, c.value) << c.digits;
    }
    const uint8_t bytes[] = {0x00, 0x7F, 0xC8};
    std::string hex = "junk";
    CStringCipher::BytesToHex(bytes, hex, 3);
    EXPECT_EQ(hex, "007FC8");
    uint8_t back[4] = {9, 9, 9, 9};
    CStringCipher::HexToBytes("007FC8", back, 4); // one byte more than the digits give
    EXPECT_EQ(back[0], 0x00);
    EXPECT_EQ(back[1], 0x7F);
    EXPECT_EQ(back[2], 0xC8);
    // The byte past the end of the digits is set to 0 and does not keep its old 9.
    EXPECT_EQ(back[3], 0x00);
}

} // namespace
