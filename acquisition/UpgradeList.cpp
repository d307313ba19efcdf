/*
 * Authenticates the text list of upgrade packages, splits it into jobs and compares versions and
 * file hashes. VerifyUpgradeList hands back the signed part of the text; ParseUpgradeEntries
 * checks no signature itself, so a caller has to verify first and parse what came back. Digits and
 * lengths are tested before any number is converted, so malformed versions give a plain answer and
 * no exception.
 */
#include "acquisition/UpgradeList.h"

#include <sodium.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <memory>
#include <sstream>

namespace {

// Empty parts are dropped and later ones move up: "a,,b" gives "a" and "b". A five-field entry
// with one field left empty thus has four parts, which ParseUpgradeEntries refuses.
std::vector<std::string> SplitNonEmpty(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        // The min turns npos into the text's size, so the last part is taken too; start then
        // becomes size + 1 and ends the loop.
        const size_t end = std::min(text.find(separator, start), text.size());
        if (end > start)
            parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string Trimmed(const std::string& s)
{
    const size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

bool FromHex(const std::string& hex, unsigned char* out, size_t size)
{
    size_t written = 0;
    return hex.size() == size * 2 &&
           sodium_hex2bin(out, size, hex.data(), hex.size(), nullptr, &written, nullptr) == 0 && written == size;
}

bool Dotted(const std::string& text, std::vector<uint64_t>& fields)
{
    fields.clear();
    if (text.empty())
        return false;
    for (const std::string& part : SplitNonEmpty(text, '.')) {
        // Nine digits at most keep std::stoull from throwing on overflow.
        if (part.size() > 9 || !std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        fields.push_back(std::stoull(part));
    }
    // The split hides empty fields, so the dots are counted as well: "1..2" has two dots but two
    // parts, and 3 != 2 refuses it.
    return !fields.empty() && std::count(text.begin(), text.end(), '.') + 1 == static_cast<long>(fields.size());
}

} // namespace

bool ParseUpgradeEntries(const std::string& text, std::vector<UpgradeJob>& jobs)
{
    jobs.clear();
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const size_t files = line.find("Files=");
        if (files == std::string::npos)
            continue;
        const std::vector<std::string> entries = SplitNonEmpty(Trimmed(line.substr(line.find('=') + 1)), '|');
        if (entries.empty())
            return false;
        for (const std::string& entry : entries) {
            const std::vector<std::string> fields = SplitNonEmpty(entry, ',');
            // Entries read before this one stay in jobs, so the vector must not be used after
            // false. Fields beyond the fifth are ignored.
            if (fields.size() < 5)
                return false;
            UpgradeJob job;
            job.packageName = Trimmed(fields[0]);
            job.version = Trimmed(fields[1]);
            job.sha256 = Trimmed(fields[2]);
            // Lower case matches what FileSha256Hex returns, so the two can be compared as
            // strings.
            std::transform(job.sha256.begin(), job.sha256.end(), job.sha256.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            job.url = Trimmed(fields[3]);
            job.mandatory = Trimmed(fields[4]) == "1" ? 1 : 0;
            jobs.push_back(std::move(job));
        }
    }
    return true;
}

bool VerifyUpgradeList(const std::string& signedText, const std::string& publicKeyHex, std::string& list)
{
    // sodium_init answers 1 when it has already run, so only a negative value is a failure.
    if (sodium_init() < 0)
        return false;
    unsigned char key[crypto_sign_PUBLICKEYBYTES];
    if (!FromHex(Trimmed(publicKeyHex), key, sizeof key))
        return false;
    // The signature line is the last one; everything before it is signed as it stands.
    std::string body = signedText;
    // Closing line breaks are dropped only to find the last line; they come after the signature
    // and are not part of the signed bytes.
    while (!body.empty() && (body.back() == '\n' || body.back() == '\r'))
        body.pop_back();
    const size_t lineStart = body.rfind('\n') == std::string::npos ? 0 : body.rfind('\n') + 1;
    const std::string last = Trimmed(body.substr(lineStart));
    constexpr const char* kPrefix = "Signature=";
    if (last.rfind(kPrefix, 0) != 0)
        return false;
    unsigned char signature[crypto_sign_BYTES];
    if (!FromHex(last.substr(std::char_traits<char>::length(kPrefix)), signature, sizeof signature))
        return false;
    // The message keeps the line break before the signature line: "A\nSignature=..." is checked as
    // "A\n". Trimming it would make a good signature fail.
    const std::string message = body.substr(0, lineStart);
    if (crypto_sign_verify_detached(signature, reinterpret_cast<const unsigned char*>(message.data()), message.size(),
                                    key) != 0)
        return false;
    // Written only once the signature has passed; on every false the caller's list is left as it
    // was.
    list = message;
    return true;
}

int CompareVersionText(const std::string& a, const std::string& b)
{
    std::vector<uint64_t> x, y;
    const bool okA = Dotted(a, x), okB = Dotted(b, y);
    // Two unreadable texts count as equal; a readable one beats an unreadable one.
    if (!okA || !okB)
        return okA == okB ? 0 : okA ? 1 : -1;
    const size_t n = std::max(x.size(), y.size());
    // Padding with zeros makes "1.2" equal to "1.2.0", and the vectors then compare from the first
    // field on.
    x.resize(n, 0);
    y.resize(n, 0);
    return x < y ? -1 : x > y ? 1 : 0;
}

bool ParseVersionNumber(const std::string& text, uint32_t& version)
{
    // 4294967295 has ten digits, so longer text is refused before conversion; ten digits can still
    // be too many, as 9999999999 is, which the range check catches.
    if (text.empty() || text.size() > 10 ||
        !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); }))
        return false;
    const unsigned long long v = std::stoull(text);
    if (v > 0xFFFFFFFFull)
        return false;
    version = static_cast<uint32_t>(v);
    return true;
}

std::string FileSha256Hex(const std::string& path)
{
    if (sodium_init() < 0)
        return {};
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return {};
    crypto_hash_sha256_state state;
    crypto_hash_sha256_init(&state);
    unsigned char buffer[65536];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        crypto_hash_sha256_update(&state, buffer, n);
    // fread answers 0 at the end and on an error alike; without this test the hash of a half-read
    // file would be returned. An empty file still gets a hash.
    if (std::ferror(file.get()))
        return {};
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256_final(&state, digest);
    char hex[crypto_hash_sha256_BYTES * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool IsSha256Hex(const std::string& text)
{
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}
