/*
 * Loads and saves secrets by key, trying the keychain first and falling back to a private file of
 * hex lines. The two share m_place: once a keychain call comes back unavailable, it turns to file
 * and this object makes no further keychain calls. A load that finds no keychain entry still looks
 * in the file, and a save that reaches the keychain takes the key out of the file. File changes
 * read the whole map, alter it and write it back.
 */
#include "platform/core/secrets/SecretStore.h"

#include "platform/core/File.h"
#include "platform/core/secrets/KeychainJob.h"

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kHex[] = "0123456789abcdef";

// Hex keeps spaces and newlines inside a key or secret from breaking the line format. The unsigned
// loop variable keeps the table index within 0 to 15: byte 0xE9 gives 14 and 9, so "e9".
std::string ToHex(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        out += kHex[c >> 4];
        out += kHex[c & 15];
    }
    return out;
}

// Takes only the lower-case digits ToHex writes, in pairs: "4a" becomes 4 * 16 + 10 = 74. Empty
// input succeeds with empty bytes, and a failure may leave bytes partly filled.
bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2)
        return false;
    bytes.clear();
    for (size_t i = 0; i < hex.size(); i += 2) {
        int v = 0;
        for (size_t j = i; j < i + 2; ++j) {
            const char c = hex[j];
            const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (d < 0)
                return false;
            v = v * 16 + d;
        }
        bytes += static_cast<char>(v);
    }
    return true;
}

} // namespace

CSecretStore::CSecretStore(std::string service, std::string scope, std::string filePath, bool useKeychain)
    : m_service(std::move(service)), m_scope(std::move(scope)), m_filePath(std::move(filePath)),
      m_place(useKeychain ? Place::unknown : Place::file)
{
}

bool CSecretStore::Load(const std::string& key, std::string& secret)
{
    // Cleared first, so a key found nowhere returns true with an empty secret.
    secret.clear();
    if (m_place != Place::file) {
        switch (KeychainRead(key, secret)) {
        case KeychainResult::ok: m_place = Place::keychain; return true;
        case KeychainResult::missing: m_place = Place::keychain; break; // one saved to the file before may be there
        case KeychainResult::unavailable: m_place = Place::file; break;
        }
    }
    std::map<std::string, std::string> secrets;
    if (!FileRead(secrets))
        return false;
    auto it = secrets.find(key);
    if (it != secrets.end())
        secret = it->second;
    return true;
}

bool CSecretStore::Save(const std::string& key, const std::string& secret)
{
    std::map<std::string, std::string> secrets;
    // Read before the keychain is tried, since both outcomes need it: success to drop an old copy,
    // failure to add to the existing entries.
    const bool fileRead = FileRead(secrets);
    if (m_place != Place::file) {
        if (KeychainWrite(key, secret) == KeychainResult::ok) {
            m_place = Place::keychain;
            // No copy stays behind in the file once the secret store holds it.
            if (fileRead && secrets.erase(key))
                FileWrite(secrets);
            return true;
        }
        m_place = Place::file;
    }
    // A file that is there but may not be read is never replaced.
    if (!fileRead)
        return false;
    if (secret.empty())
        secrets.erase(key);
    else
        secrets[key] = secret;
    return FileWrite(secrets);
}

CSecretStore::KeychainResult CSecretStore::KeychainRead(const std::string& key, std::string& secret) const
{
    QKeychain::ReadPasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromStdString(EntryKey(key)));
    // Stops QtKeychain from using its own plain-text fallback; the fallback here is this class's
    // file.
    job.setInsecureFallback(false);
    if (!RunKeychainJob(job))
        return KeychainResult::unavailable;
    if (job.error() == QKeychain::EntryNotFound)
        return KeychainResult::missing;
    if (job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    secret = job.textData().toStdString();
    return KeychainResult::ok;
}

CSecretStore::KeychainResult CSecretStore::KeychainWrite(const std::string& key, const std::string& secret) const
{
    if (secret.empty()) {
        QKeychain::DeletePasswordJob job(QString::fromStdString(m_service));
        job.setKey(QString::fromStdString(EntryKey(key)));
        job.setInsecureFallback(false);
        if (!RunKeychainJob(job))
            return KeychainResult::unavailable;
        // An entry that was not there counts as removed, so deleting twice succeeds.
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound
                   ? KeychainResult::ok
                   : KeychainResult::unavailable;
    }
    QKeychain::WritePasswordJob job(QString::fromStdString(m_service));
    job.setKey(QString::fromStdString(EntryKey(key)));
    job.setInsecureFallback(false);
    job.setTextData(QString::fromStdString(secret));
    if (!RunKeychainJob(job) || job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    return KeychainResult::ok;
}

// One "hexkey hexsecret" a line.
bool CSecretStore::FileRead(std::map<std::string, std::string>& secrets) const
{
    secrets.clear();
    struct stat st {};
    // An absent file reads as an empty store, which lets the first save create it. lstat examines
    // a symbolic link itself, so a link fails the regular-file test below.
    if (::lstat(m_filePath.c_str(), &st) != 0)
        return errno == ENOENT || errno == ENOTDIR;
    // A file others may read was not written here: it is not trusted.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid())
        return false;
    std::string text;
    if (!ReadWholeFile(m_filePath, text))
        return false;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(pos, end - pos);
        // Without a final newline this passes the end of the text and ends the loop.
        pos = end + 1;
        const size_t space = line.find(' ');
        std::string key, secret;
        // A damaged line is skipped; the others still hold.
        if (space != std::string::npos && FromHex(line.substr(0, space), key) &&
            FromHex(line.substr(space + 1), secret) && !key.empty())
            secrets[key] = secret;
    }
    return true;
}

bool CSecretStore::FileWrite(const std::map<std::string, std::string>& secrets) const
{
    // Removing the last secret deletes the file, and one already gone is a success.
    if (secrets.empty())
        return ::unlink(m_filePath.c_str()) == 0 || errno == ENOENT;
    std::string text;
    for (const auto& [key, secret] : secrets)
        text += ToHex(key) + " " + ToHex(secret) + "\n";
    // FileRead refuses a file with any group or other permission bits, so the mode must end up as
    // 0600 for later loads to work.
    return WriteFileAtomically(m_filePath, text, 0600) && ::chmod(m_filePath.c_str(), 0600) == 0;
}
