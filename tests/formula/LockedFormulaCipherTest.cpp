// A locked formula with the program's own cipher installed: the record holds
// exactly the texts the openssl tool made for its password and source
// (tests/foundation/crypto/data/make_cipher_fixture.sh), reads back its source
// and asks for the password.

#include "ArchiveBytes.h"
#include "FormulaFixtures.h"

#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "platform/core/MessageBox.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct LockedFixture {
    std::string lockWord;
    std::string sourceCipher;
};

LockedFixture ReadFixture()
{
    std::ifstream in(std::string(MORAINE_SOURCE_DIR) + "/tests/formula/data/locked_formula.tsv");
    LockedFixture f;
    std::getline(in, f.lockWord, '\t');
    std::getline(in, f.sourceCipher);
    return f;
}

// The source field: its u32 length, then the text with its one-byte length
// prefix (both texts here are shorter than 255 bytes).
std::string SourceField(const std::string& text)
{
    const auto n = static_cast<uint32_t>(text.size());
    std::string bytes{char(n & 0xFF), char((n >> 8) & 0xFF), char((n >> 16) & 0xFF), char(n >> 24), char(n)};
    return bytes + text;
}

std::string g_typed;
bool TypedPassword(const std::string&, const std::string&, std::string* answer)
{
    *answer = g_typed;
    return true;
}

// The record as the fixture says it must be: the formula stored without a
// cipher keeps its source readable; the openssl text goes in its place.
std::string HandMadeRecord(const LockedFixture& fixture)
{
    SetFormulaTextCipher({});
    CScreenFormula plain;
    FillFormula(plain, "锁定", 1);
    plain.m_bLocked = 1;
    plain.m_strLockWord = fixture.lockWord;
    std::string bytes = StoreToBytes(plain);
    const std::string readable = SourceField("MA5:MA(CLOSE,5),COLORRED;");
    const size_t at = bytes.find(readable);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        bytes.replace(at, readable.size(), SourceField(fixture.sourceCipher));
    return bytes;
}

class LockedFormulaCipher : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetFormulaTextCipher({});
        SetFormulaPasswordPrompt(nullptr);
    }
};

TEST_F(LockedFormulaCipher, TheRecordHoldsTheTextsOpensslMadeAndReadsBack)
{
    const LockedFixture fixture = ReadFixture();
    ASSERT_FALSE(fixture.lockWord.empty());
    const std::string record = HandMadeRecord(fixture);

    InstallFormulaTextCipher();
    // Made anew with the cipher, the record is the hand-made one byte for byte.
    CScreenFormula made;
    FillFormula(made, "锁定", 1);
    made.m_bLocked = 1;
    made.m_strLockWord = fixture.lockWord;
    EXPECT_EQ(StoreToBytes(made), record);

    // Read, it gives the source, and written again the same bytes.
    CScreenFormula read;
    LoadFromBytes(read, record);
    EXPECT_EQ(read.m_strSource, "MA5:MA(CLOSE,5),COLORRED;");
    EXPECT_EQ(StoreToBytes(read), record);
    // An edited source is enciphered again under the same lock word.
    read.m_strSource = "X:CLOSE;";
    CScreenFormula edited;
    LoadFromBytes(edited, StoreToBytes(read));
    EXPECT_EQ(edited.m_strSource, "X:CLOSE;");
}

TEST_F(LockedFormulaCipher, OpensOnlyAfterItsPasswordIsTyped)
{
    const LockedFixture fixture = ReadFixture();
    const std::string record = HandMadeRecord(fixture);
    InstallFormulaTextCipher();
    SetFormulaPasswordPrompt(&TypedPassword);
    CScreenFormula read;
    LoadFromBytes(read, record);
    ScriptedMessageBoxes boxes;
    struct Case {
        const char* typed;
        int access;
    } cases[] = {{"密码pw", 1}, {"密码PW", 0}, {"", 0}, {"密码pw ", 0}};
    for (const Case& c : cases) {
        g_typed = c.typed;
        EXPECT_EQ(CFormulaObject::CheckEditAccess(read, true), c.access) << c.typed;
    }
    EXPECT_EQ(CFormulaObject::CheckEditAccess(read, false), -1);
}

TEST_F(LockedFormulaCipher, ALockMadeHereIsTheCipherOfThePassword)
{
    InstallFormulaTextCipher();
    const FormulaTextCipher& cipher = GetFormulaTextCipher();
    std::string lockWord;
    ASSERT_TRUE(cipher.encrypt("密码pw", std::string(), &lockWord));
    EXPECT_EQ(lockWord, ReadFixture().lockWord);
    std::string plain;
    // A text the cipher never made is refused rather than read as garbage.
    EXPECT_FALSE(cipher.decrypt("D055632885369143E56A2325818EF56C", std::string(), &plain));
    EXPECT_TRUE(cipher.decrypt(lockWord, std::string(), &plain));
    EXPECT_EQ(plain, "密码pw");
}

} // namespace
