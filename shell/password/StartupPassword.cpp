/*
 * Turns passwords into their stored form and checks typed ones against it. ApplyChange checks the
 * user's input, lets Matches test the old password and stores what MakeStoredForm returns.
 * MakeStoredForm and Matches share Derive, so a change to its encoding or key length would make
 * existing forms fail. The salt and the iteration count travel inside the stored form, so another
 * default count leaves existing passwords valid.
 */
#include "shell/password/StartupPassword.h"

#include "foundation/crypto/Md5.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/Gbk.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace startup_password {

namespace {

QByteArray Derive(const std::string& password, const QByteArray& salt, int iterations)
{
    // The password's GBK bytes, as the old digest took them.
    const std::string gbk = Utf8ToGbk(password);
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(gbk), salt,
                                              iterations, 32);
}

bool IsLowerHex(const std::string& s)
{
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return !s.empty();
}

} // namespace

bool ConstantTimeEquals(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    // Differences are gathered over the whole length instead of stopping at the first, so the time
    // doesn't tell how many leading characters agree.
    unsigned char diff = 0;
    for (size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

bool IsLegacyForm(const std::string& stored)
{
    return stored.size() == 32 && IsLowerHex(stored);
}

std::string MakeStoredForm(const std::string& password, int iterations)
{
    iterations = std::clamp(iterations, kMinIterations, kMaxIterations); // a form Matches takes
    QByteArray salt(16, '\0');
    // Four 32-bit numbers fill the 16 salt bytes. With a fresh salt, the same password set again
    // gets a different form.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    const QByteArray key = Derive(password, salt, iterations);
    return std::string(kPrefix) + std::to_string(iterations) + "$" + salt.toHex().toStdString() + "$" +
           key.toHex().toStdString();
}

bool Matches(const std::string& typed, const std::string& stored)
{
    if (IsLegacyForm(stored))
        return ConstantTimeEquals(Md5HexString(typed), stored);
    const std::string prefix = kPrefix;
    // A stored text shorter than the prefix, the empty one included, compares unequal and matches
    // nothing.
    if (stored.compare(0, prefix.size(), prefix) != 0)
        return false;
    std::vector<std::string> parts;
    SplitString(stored.substr(prefix.size()), parts, "$");
    if (parts.size() != 3 || !IsLowerHex(parts[1]) || !IsLowerHex(parts[2]) || parts[2].size() != 64)
        return false;
    char* end = nullptr;
    const long iterations = std::strtol(parts[0].c_str(), &end, 10);
    // *end is not zero when text follows the digits, as in "2000x". A number too large for long
    // comes back as LONG_MAX and fails the upper limit, so the cast to int below loses nothing.
    if (parts[0].empty() || *end || iterations < kMinIterations || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(QByteArray::fromStdString(parts[1]));
    const QByteArray key = Derive(typed, salt, int(iterations));
    return ConstantTimeEquals(key.toHex().toStdString(), parts[2]);
}

bool ApplyChange(const SChange& change, int& storedFlag, std::string& storedForm, std::string& message,
                 int iterations)
{
    if (change.require && change.newPassword.empty()) {
        message = "请输入密码";
        return false;
    }
    if (change.require && change.repeated.empty()) {
        message = "请确认密码";
        return false;
    }
    if (change.newPassword != change.repeated) {
        message = "密码输入不一致";
        return false;
    }
    // Matches gives false for an empty stored form, so the case of no password yet is settled
    // here.
    const bool oldMatches = storedForm.empty() ? change.oldPassword.empty()
                                               : !change.oldPassword.empty() && Matches(change.oldPassword, storedForm);
    if (!oldMatches) {
        message = "密码与原密码不符";
        return false;
    }
    // The password can be empty here only when require is false, since the first check refuses the
    // other case.
    if (change.newPassword.empty()) {
        storedFlag = 0;
        storedForm.clear();
    } else {
        storedFlag = change.require ? 1 : 0;
        storedForm = MakeStoredForm(change.newPassword, iterations);
    }
    message = "软件密码设置完成";
    return true;
}

} // namespace startup_password
