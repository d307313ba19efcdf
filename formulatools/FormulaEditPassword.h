#pragma once
// The user's own lock on editing a formula. The lock word of a formula holds
// a salted slow hash of its edit password ("pbkdf2-sha256$<iterations>$<salt>$
// <key>", the form of the start-up password), so nothing in the formula or in
// a .fml file gives the password back and no dialog ever shows it. Formulas
// written before hold the password enciphered with the text cipher's built-in
// key; such a lock word is read once, on the first correct entry, and then
// replaced by a hash (the formula's source is enciphered again with the new
// lock word when the formula is next written).

#include <string>

class CFormulaObject;

namespace formula_password {

// The hash form of a new password (iterations kept within what is checked).
std::string MakeLockWord(const std::string& password, int iterations = -1);
// True for a lock word in the hash form.
bool IsHashedLockWord(const std::string& lockWord);

enum class LockMatch { wrong, matched, matchedOldForm };
// Compares a typed password with a lock word of either form.
LockMatch MatchLockWord(const std::string& typed, const std::string& lockWord);

// The password part of the editor dialog's "确定": with the check clear the
// lock is removed; with it set a typed password replaces the lock and an
// empty box keeps the lock the formula has (none when it has none).
void ApplyEditPassword(CFormulaObject& formula, bool checked, const std::string& typed, int iterations = -1);

} // namespace formula_password

// Whether the user may edit the formula: 1 yes, 0 refused (wrong password,
// the question cancelled, a code-only formula), -1 the user would have to be
// asked and ask is false. An old-form lock word that matched is replaced by a
// hash and *converted set, so the caller marks the formula's file modified.
int CheckFormulaEditPassword(CFormulaObject& formula, bool ask, bool* converted = nullptr);
