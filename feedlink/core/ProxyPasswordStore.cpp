/*
 * Loads and saves one password in the system keychain, or in a private file when the keychain
 * can't be reached. m_place carries the choice between calls: a keychain that answers sets it to
 * keychain, a failure sets it to file, and from then on this object doesn't ask the keychain
 * again. Load and Save settle the place, so WhereText has nothing to say while it is still
 * unknown.
 */
#include "feedlink/core/ProxyPasswordStore.h"

#include "platform/core/File.h"
#include "platform/core/secrets/KeychainJob.h"

#include <qt6keychain/keychain.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kService[] = "moraine-feedlink";

} // namespace

ProxyPasswordStore::ProxyPasswordStore(std::string dataRoot, bool useKeychain)
    : m_key("proxy@" + dataRoot), m_filePath(dataRoot + "/User/proxy-password"),
      m_place(useKeychain ? Place::unknown : Place::file)
{
}

std::string ProxyPasswordStore::WhereText() const
{
    switch (m_place) {
    case Place::keychain: return "代理密码保存在系统密钥环中";
    case Place::file: return "代理密码存于仅本人可读的文件 User/proxy-password";
    case Place::unknown: break;
    }
    return {};
}

bool ProxyPasswordStore::Load(std::string& password)
{
    password.clear();
    // A place already found to be the keychain is asked again too, so a later failure still moves
    // this object to the file.
    if (m_place != Place::file) {
        switch (KeychainRead(password)) {
        case KeychainResult::ok:
            m_place = Place::keychain;
            return true;
        case KeychainResult::missing:
            // The store answers but has none: one saved to the file before the
            // service ran is still read.
            m_place = Place::keychain;
            return FileRead(password);
        case KeychainResult::unavailable: m_place = Place::file; break;
        }
    }
    return FileRead(password);
}

bool ProxyPasswordStore::Save(const std::string& password)
{
    if (m_place != Place::file) {
        if (KeychainWrite(password) == KeychainResult::ok) {
            m_place = Place::keychain;
            // No copy stays behind in a file once the secret store holds it.
            FileWrite({});
            return true;
        }
        m_place = Place::file;
    }
    return FileWrite(password);
}

ProxyPasswordStore::KeychainResult ProxyPasswordStore::KeychainRead(std::string& password) const
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(m_key));
    // Without the insecure fallback the job fails when no secret store is there, instead of
    // keeping plain text elsewhere; the caller then turns to its own file.
    job.setInsecureFallback(false);
    if (!RunKeychainJob(job))
        return KeychainResult::unavailable;
    // Kept apart from a failure: a missing entry leaves the keychain as the place, while
    // unavailable gives it up.
    if (job.error() == QKeychain::EntryNotFound)
        return KeychainResult::missing;
    if (job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    password = job.textData().toStdString();
    return KeychainResult::ok;
}

ProxyPasswordStore::KeychainResult ProxyPasswordStore::KeychainWrite(const std::string& password) const
{
    // An empty password means removal; an entry that was not there counts as done, since the
    // outcome is the same.
    if (password.empty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(QString::fromStdString(m_key));
        job.setInsecureFallback(false);
        if (!RunKeychainJob(job))
            return KeychainResult::unavailable;
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound
                   ? KeychainResult::ok
                   : KeychainResult::unavailable;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(m_key));
    job.setInsecureFallback(false);
    job.setTextData(QString::fromStdString(password));
    if (!RunKeychainJob(job) || job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    return KeychainResult::ok;
}

// Accepts just a regular file of this user with no group or other permission bits: mode 0600
// passes, 0640 leaves 040 under the mask and is refused.
bool ProxyPasswordStore::FileRead(std::string& password) const
{
    struct stat st {};
    // lstat looks at a symbolic link itself, so a link fails the regular-file test below. No file
    // means no password was stored: true, with the text as the caller emptied it.
    if (::lstat(m_filePath.c_str(), &st) != 0)
        return errno == ENOENT;
    // A file others may read was not written here: its content is not trusted
    // to be the user's own.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid())
        return false;
    return ReadWholeFile(m_filePath, password);
}

bool ProxyPasswordStore::FileWrite(const std::string& password) const
{
    if (password.empty())
        return ::unlink(m_filePath.c_str()) == 0 || errno == ENOENT;
    // Mode 0600 however the file came to be before.
    return WriteFileAtomically(m_filePath, password, 0600) && ::chmod(m_filePath.c_str(), 0600) == 0;
}
