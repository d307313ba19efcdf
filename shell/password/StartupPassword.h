#pragma once
// The start-up password as the "others" section of the general options keeps
// it ("qdmm"). Two forms are read:
// - the old one, the MD5 of the password's GBK bytes as 32 lowercase
//   hexadecimal digits, which settings written before still hold;
// - the one every new password is stored in: "pbkdf2-sha256$<iterations>$
//   <salt>$<key>" (PBKDF2 with HMAC-SHA-256, a random 16-byte salt, the salt
//   and the 32-byte key in lowercase hexadecimal). Its "$" signs tell it from
//   the old form, which holds digits and letters only.
// Both are compared in constant time.

#include <string>

namespace startup_password {

constexpr const char* kPrefix = "pbkdf2-sha256$";
constexpr int kIterations = 200000;
// The iterations a stored form may ask for: fewer would not be slow, more would
// make the start wait minutes for an edited setting. Others match nothing.
constexpr int kMinIterations = 1000;
constexpr int kMaxIterations = 1000000;

// The stored form of a new password (salted, slow; iterations kept in range).
std::string MakeStoredForm(const std::string& password, int iterations = kIterations);
// True when the typed password matches what is stored (either form).
bool Matches(const std::string& typed, const std::string& stored);
// True for the old MD5 form, which the next change of the password replaces.
bool IsLegacyForm(const std::string& stored);
// Equal in constant time for texts of the same length.
bool ConstantTimeEquals(const std::string& a, const std::string& b);

// What the user typed in the dialog that sets the password.
struct SChange {
    bool require = false; // "软件启动需输入密码"
    std::string oldPassword;
    std::string newPassword;
    std::string repeated;
};
// Checks a change and, only when every check passes, applies it to the stored
// flag and form: a new password is stored with the box's flag, an empty one
// clears both. The old password must match what is stored (left empty when
// nothing is). Gives the message to show; true when the change was made.
bool ApplyChange(const SChange& change, int& storedFlag, std::string& storedForm, std::string& message,
                 int iterations = kIterations);

} // namespace startup_password
