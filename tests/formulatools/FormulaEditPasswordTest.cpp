// The edit password of a formula: set, removed, kept, checked by hashing, and
// an old enciphered password read once and replaced by a hash.

#include "formula/FormulaKinds.h"
#include "formula/FormulaLockServices.h"
#include "formula/FormulaTextCipherInstall.h"
#include "formulatools/FormulaEditPassword.h"
#include "tests/formula/ArchiveBytes.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using formula_password::ApplyEditPassword;
using formula_password::IsHashedLockWord;
using formula_password::LockMatch;
using formula_password::MatchLockWord;

// Follows a formula's edit lock as it is set, kept, removed, asked about, converted from the
// enciphered form and stored in a record. ApplyEditPassword writes the lock word, MatchLockWord
// compares a password with it, and CheckFormulaEditPassword gets the answer through the installed
// prompt and returns 1 for access, 0 for refusal and -1 when it is locked but may not ask. The
// prompt here replies from g_answer and counts in g_asked, so a test sets g_answer before a check
// that asks.
constexpr int kFast = 1000; // the fewest iterations a lock word may have

// A cancelled question and an empty answer are different inputs: the first has no value, the
// second is an empty string.
std::optional<std::string> g_answer; // empty: the question is cancelled
int g_asked = 0;
bool Answer(const std::string&, const std::string&, std::string* answer)
{
    // Counted before the cancel test, so that cancelled questions count as well.
    ++g_asked;
    if (!g_answer)
        return false;
    *answer = *g_answer;
    return true;
}

// Cipher and prompt are installed globally, not in the formula, so SetUp puts them in place for
// each test and TearDown takes them out again.
class FormulaEditPasswordTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallFormulaTextCipher();
        SetFormulaPasswordPrompt(&Answer);
        g_asked = 0;
        m_formula.m_strName = "锁定指标";
        m_formula.m_strSource = "MA5:MA(CLOSE,5);";
    }
    void TearDown() override
    {
        SetFormulaPasswordPrompt(nullptr);
        SetFormulaTextCipher({});
    }
    // A lock word as formulas written before hold it.
    static std::string OldLockWord(const std::string& password)
    {
        std::string cipher;
        EXPECT_TRUE(GetFormulaTextCipher().encrypt(password, std::string(), &cipher));
        return cipher;
    }
    CIndiAnaysisFormula m_formula;
};

TEST_F(FormulaEditPasswordTest, TheDialogsCheckAndBoxSetKeepOrRemoveTheLock)
{
    struct Case {
        const char* what;
        const char* before; // password the formula has (null: none)
        bool checked;
        const char* typed;
        const char* after; // the password that opens it afterwards (null: unlocked)
    };
    // The typed text matters only while the box is checked. With the box checked but nothing
    // typed, an existing lock stays and an unlocked formula stays unlocked.
    const Case cases[] = {
        {"set", nullptr, true, "秘密123", "秘密123"},
        {"replaced", "old", true, "new", "new"},
        {"removed", "old", false, "", nullptr},
        {"removed though typed", "old", false, "new", nullptr},
        {"empty box stores none", nullptr, true, "", nullptr},
        {"empty box keeps the lock", "old", true, "", "old"},
    };
    for (const Case& c : cases) {
        CIndiAnaysisFormula f;
        // The earlier lock is made by the same function, so the second call meets a real hashed
        // lock word.
        if (c.before)
            ApplyEditPassword(f, true, c.before, kFast);
        ApplyEditPassword(f, c.checked, c.typed, kFast);
        // Unlocked means both the flag and the word are cleared; one without the other would fail
        // here.
        if (!c.after) {
            EXPECT_EQ(f.m_bLocked, 0u) << c.what;
            EXPECT_TRUE(f.m_strLockWord.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(f.m_bLocked, 1u) << c.what;
        EXPECT_TRUE(IsHashedLockWord(f.m_strLockWord)) << c.what;
        EXPECT_EQ(f.m_strLockWord.find(c.after), std::string::npos) << c.what;
        EXPECT_EQ(MatchLockWord(c.after, f.m_strLockWord), LockMatch::matched) << c.what;
        EXPECT_EQ(MatchLockWord("x", f.m_strLockWord), LockMatch::wrong) << c.what;
    }
}

TEST_F(FormulaEditPasswordTest, TheSamePasswordGivesEveryFormulaItsOwnSalt)
{
    CIndiAnaysisFormula a, b;
    // Password and iteration count are equal, so only the salt can make the words differ. Equal
    // passwords can't be found by comparing lock words.
    ApplyEditPassword(a, true, "同一个", kFast);
    ApplyEditPassword(b, true, "同一个", kFast);
    EXPECT_NE(a.m_strLockWord, b.m_strLockWord);
}

TEST_F(FormulaEditPasswordTest, TheQuestionOpensOnlyWithTheRightPassword)
{
    ApplyEditPassword(m_formula, true, "right", kFast);
    const std::string lock = m_formula.m_strLockWord;
    struct Case {
        std::optional<std::string> answer;
        bool ask;
        int access;
    };
    // Wrong, empty and cancelled answers all give 0; -1 comes even with the right answer waiting,
    // because asking is not allowed.
    const Case cases[] = {
        {"right", true, 1}, {"wrong", true, 0}, {"", true, 0}, {std::nullopt, true, 0}, {"right", false, -1},
    };
    for (const Case& c : cases) {
        g_answer = c.answer;
        // Starts as true so that the check below proves the function wrote false.
        bool converted = true;
        EXPECT_EQ(CheckFormulaEditPassword(m_formula, c.ask, &converted), c.access) << c.answer.value_or("(cancel)");
        EXPECT_FALSE(converted);
        EXPECT_EQ(m_formula.m_strLockWord, lock);
    }
    // An unlocked formula is not asked about.
    CIndiAnaysisFormula open;
    open.m_strSource = "X:1;";
    // The loop above has raised the count.
    g_asked = 0;
    EXPECT_EQ(CheckFormulaEditPassword(open, true), 1);
    EXPECT_EQ(g_asked, 0);
}

TEST_F(FormulaEditPasswordTest, AnOldEncipheredPasswordIsAcceptedOnceAndReplacedByAHash)
{
    // Flag and word are set by hand, because ApplyEditPassword writes only the hashed form.
    m_formula.m_bLocked = 1;
    m_formula.m_strLockWord = OldLockWord("旧密码");
    const std::string old = m_formula.m_strLockWord;

    g_answer = "别的";
    bool converted = true;
    EXPECT_EQ(CheckFormulaEditPassword(m_formula, true, &converted), 0);
    EXPECT_FALSE(converted);
    // A wrong answer must leave the old word alone, or the owner could no longer open the formula.
    EXPECT_EQ(m_formula.m_strLockWord, old);

    g_answer = "旧密码";
    EXPECT_EQ(CheckFormulaEditPassword(m_formula, true, &converted), 1);
    // Tells the caller that the check itself has changed the formula's lock word.
    EXPECT_TRUE(converted);
    EXPECT_TRUE(IsHashedLockWord(m_formula.m_strLockWord));
    // The cipher text opens nothing any more; the password does, by its hash.
    EXPECT_EQ(MatchLockWord("旧密码", old), LockMatch::matchedOldForm);
    // The same answer now matches the hash, so nothing is converted a second time.
    EXPECT_EQ(CheckFormulaEditPassword(m_formula, true, &converted), 1);
    EXPECT_FALSE(converted);
    std::string deciphered;
    // The new word is no cipher text, so the password can't be got back by deciphering it.
    EXPECT_FALSE(GetFormulaTextCipher().decrypt(m_formula.m_strLockWord, std::string(), &deciphered));
}

TEST_F(FormulaEditPasswordTest, AFormulaWithAHashedLockKeepsItsSourceThroughItsRecord)
{
    ApplyEditPassword(m_formula, true, "right", kFast);
    const std::string bytes = StoreToBytes(m_formula);
    EXPECT_EQ(bytes.find("MA5:MA(CLOSE,5)"), std::string::npos); // the source is enciphered
    EXPECT_EQ(bytes.find("right"), std::string::npos);
    CIndiAnaysisFormula read;
    // Loading takes no password: the source comes back readable and the lock word unchanged, so
    // the lock still holds for editing.
    LoadFromBytes(read, bytes);
    EXPECT_EQ(read.m_strSource, "MA5:MA(CLOSE,5);");
    EXPECT_EQ(read.m_strLockWord, m_formula.m_strLockWord);
    EXPECT_EQ(MatchLockWord("right", read.m_strLockWord), LockMatch::matched);
}

} // namespace
