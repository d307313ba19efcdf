/*
 * Wraps the string cipher in two functions that turn UTF-8 text into enciphered GBK and back, and
 * registers both with the formula lock in one call.
 */
#include "formula/FormulaTextCipherInstall.h"

#include "formula/FormulaLockServices.h"
#include "foundation/crypto/StringCipher.h"
#include "platform/text/Gbk.h"

namespace {

bool EncryptFormulaText(const std::string& plain, const std::string& key, std::string* cipher)
{
    return CStringCipher::Encrypt(Utf8ToGbk(plain), *cipher, key) == 1;
}

bool DecryptFormulaText(const std::string& cipher, const std::string& key, std::string* plain)
{
    // The cipher reads any text; only one with the marker was ever made by it.
    if (cipher.find(CStringCipher::kMarker) == std::string::npos)
        return false;
    // Deciphers into a local string, so the caller's plain stays untouched on failure.
    std::string gbk;
    if (CStringCipher::Decrypt(cipher, gbk, key) != 1)
        return false;
    *plain = GbkToUtf8(gbk);
    return true;
}

} // namespace

void InstallFormulaTextCipher()
{
    FormulaTextCipher cipher;
    cipher.encrypt = &EncryptFormulaText;
    cipher.decrypt = &DecryptFormulaText;
    SetFormulaTextCipher(cipher);
}
