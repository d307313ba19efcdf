/*
 * Turns a group's password into a storable text and later tests a typed password against it.
 * Hashing draws a fresh random salt, so the same password gives another text each time. Checking
 * splits that text again, refuses one that does not fit the form, and repeats the derivation with
 * the salt and count found in it. Both ways share one derivation, so a change of its digest or
 * length makes stored texts fail.
 */
#include "trading/TradeGroupPassword.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <string_view>
#include <vector>

namespace {

constexpr const char kForm[] = "pbkdf2-sha256";
constexpr int kIterations = 100000;
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;
// A stored count beyond this is no hash of ours (and would stall the check).
constexpr int kMaxIterations = 10000000;

QByteArray Derive(const std::string& plain, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, QByteArray::fromStdString(plain), salt,
                                              iterations, kHashBytes);
}

// Keeps empty pieces: "a$$b" gives "a", "" and "b". The views point into text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos)
            return parts;
        start = at + 1;
    }
}

} // namespace

std::string HashTradeGroupPassword(const std::string& plain)
{
    QByteArray salt(kSaltBytes, '\0');
    // Fills whole 32-bit words, so kSaltBytes must stay a multiple of 4; 16 bytes are 4 words.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), kSaltBytes / 4);
    const QByteArray hash = Derive(plain, salt, kIterations);
    return std::string(kForm) + "$" + std::to_string(kIterations) + "$" + salt.toHex().toStdString() + "$" +
           hash.toHex().toStdString();
}

bool CheckTradeGroupPassword(const std::string& hash, const std::string& plain)
{
    const std::vector<std::string_view> parts = Split(hash, '$');
    // Eight digits at most: even 99999999 fits an int, so the sum below cannot overflow before the
    // range check.
    if (parts.size() != 4 || parts[0] != kForm || parts[1].empty() || parts[1].size() > 8)
        return false;
    int iterations = 0;
    for (char c : parts[1]) {
        if (c < '0' || c > '9')
            return false;
        iterations = iterations * 10 + (c - '0');
    }
    if (iterations < 1 || iterations > kMaxIterations)
        return false;
    const QByteArray salt = QByteArray::fromHex(QByteArray(parts[2].data(), qsizetype(parts[2].size())));
    const QByteArray expected = QByteArray::fromHex(QByteArray(parts[3].data(), qsizetype(parts[3].size())));
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray got = Derive(plain, salt, iterations);
    // Compared without an early end, so the time tells nothing of the hash.
    unsigned char differ = 0;
    for (int i = 0; i < kHashBytes; ++i)
        differ |= static_cast<unsigned char>(got[i] ^ expected[i]);
    return differ == 0;
}
