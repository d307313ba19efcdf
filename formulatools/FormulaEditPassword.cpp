/*
 * An edit lock is a flag together with a lock word, and this code sets it, removes it and checks a
 * typed password against it. ApplyEditPassword stores a new password through MakeLockWord;
 * CheckFormulaEditPassword prompts and hands the answer to MatchLockWord, which takes the hashed
 * and the older enciphered form. A match on the older form makes the caller replace the word by a
 * hash.
 */
#include "formulatools/FormulaEditPassword.h"

#include "formula/FormulaLockServices.h"
#include "formula/FormulaObject.h"
#include "resources/StringTable.h"
#include "shell/password/StartupPassword.h"

namespace {

constexpr unsigned kPasswordPromptId = 63515;

// Both parts are needed: a flag without a word, or a word without the flag, counts as not locked.
bool IsLocked(const CFormulaObject& formula) { return formula.m_bLocked != 0 && !formula.m_strLockWord.empty(); }

} // namespace

namespace formula_password {

std::string MakeLockWord(const std::string& password, int iterations)
{
    return startup_password::MakeStoredForm(password, iterations < 0 ? startup_password::kIterations : iterations);
}

bool IsHashedLockWord(const std::string& lockWord)
{
    return lockWord.rfind(startup_password::kPrefix, 0) == 0;
}

LockMatch MatchLockWord(const std::string& typed, const std::string& lockWord)
{
    if (IsHashedLockWord(lockWord))
        return startup_password::Matches(typed, lockWord) ? LockMatch::matched : LockMatch::wrong;
    // The old form: the password under the cipher's built-in key.
    const FormulaTextCipher& cipher = GetFormulaTextCipher();
    std::string password;
    // A missing cipher, a failed decryption and an empty result all count as wrong, so an empty
    // entry cannot match a word that deciphers to nothing.
    if (!cipher.decrypt || !cipher.decrypt(lockWord, std::string(), &password) || password.empty())
        return LockMatch::wrong;
    return startup_password::ConstantTimeEquals(typed, password) ? LockMatch::matchedOldForm : LockMatch::wrong;
}

void ApplyEditPassword(CFormulaObject& formula, bool checked, const std::string& typed, int iterations)
{
    if (!checked) {
        formula.m_bLocked = 0;
        formula.m_strLockWord.clear();
        return;
    }
    if (typed.empty()) {
        // Nothing typed: the password the formula has stays, and none is made.
        if (!IsLocked(formula)) {
            // Clears a half-set lock, so that flag and word agree again.
            formula.m_bLocked = 0;
            formula.m_strLockWord.clear();
        }
        return;
    }
    formula.m_strLockWord = MakeLockWord(typed, iterations);
    formula.m_bLocked = 1;
}

} // namespace formula_password

int CheckFormulaEditPassword(CFormulaObject& formula, bool ask, bool* converted)
{
    if (converted)
        *converted = false;
    // Unlocked formulas and code-only ones: the formula engine's own answer.
    if (!IsLocked(formula) || (!formula.m_code.empty() && formula.m_strSource.empty()))
        return CFormulaObject::CheckEditAccess(formula, ask);
    // The caller learns that a password is needed without a prompt being shown.
    if (!ask)
        return -1;
    FormulaPasswordPrompt prompt = GetFormulaPasswordPrompt();
    std::string typed;
    if (!prompt || !prompt(formula.m_strName, LoadResString(kPasswordPromptId), &typed))
        return 0;
    switch (formula_password::MatchLockWord(typed, formula.m_strLockWord)) {
    case formula_password::LockMatch::wrong: return 0;
    case formula_password::LockMatch::matched: return 1;
    case formula_password::LockMatch::matchedOldForm:
        // The plain password is at hand only now, after it matched, so the hash is made here. The
        // formula is changed in memory; saving it is up to the caller, told through converted.
        formula.m_strLockWord = formula_password::MakeLockWord(typed);
        if (converted)
            *converted = true;
        return 1;
    }
    return 0;
}
