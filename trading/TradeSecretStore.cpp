#include "trading/TradeSecretStore.h"

#include "platform/core/File.h"

#include <qt6keychain/keychain.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const char kService[] = "moraine-trading";
// A secret service that does not answer in this time counts as absent.
constexpr int kKeychainWaitMs = 5000;

// Runs the job to its end on the calling thread; false when it did not end in time.
bool RunJob(QKeychain::Job& job)
{
    if (!QCoreApplication::instance())
        return false;
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(kKeychainWaitMs);
    job.setAutoDelete(false);
    job.start();
    if (!done)
        loop.exec();
    return done;
}

std::string Hex(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

bool FromHex(const std::string& hex, std::string& bytes)
{
    if (hex.size() % 2 != 0)
        return false;
    for (char c : hex)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    bytes = QByteArray::fromHex(QByteArray::fromStdString(hex)).toStdString();
    return true;
}

} // namespace

CTradeSecretStore::CTradeSecretStore(const std::string& dataRoot, const std::string& tradeFolder, bool useKeychain)
    : m_key("trading@" + dataRoot), m_filePath(tradeFolder + "secrets"),
      m_place(useKeychain ? Place::unknown : Place::file)
{
}

std::string CTradeSecretStore::Encode(const std::map<std::string, std::string>& secrets)
{
    std::string text;
    for (const auto& [key, value] : secrets)
        text += Hex(key) + " " + Hex(value) + "\n";
    return text;
}

bool CTradeSecretStore::Decode(const std::string& text, std::map<std::string, std::string>& secrets)
{
    std::map<std::string, std::string> read;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        const size_t space = line.find(' ');
        std::string key, value;
        if (space == std::string::npos || !FromHex(line.substr(0, space), key) ||
            !FromHex(line.substr(space + 1), value) || key.empty())
            return false;
        read[key] = value;
    }
    secrets = std::move(read);
    return true;
}

bool CTradeSecretStore::Load(std::map<std::string, std::string>& secrets)
{
    secrets.clear();
    std::string text;
    if (m_place != Place::file) {
        switch (KeychainRead(text)) {
        case KeychainResult::ok:
            m_place = Place::keychain;
            return Decode(text, secrets);
        case KeychainResult::missing:
            // The service answers but holds none: what was kept in the file
            // before the service ran is still read.
            m_place = Place::keychain;
            break;
        case KeychainResult::unavailable: m_place = Place::file; break;
        }
    }
    return FileRead(text) && Decode(text, secrets);
}

bool CTradeSecretStore::Save(const std::map<std::string, std::string>& secrets)
{
    const std::string text = secrets.empty() ? std::string() : Encode(secrets);
    if (m_place != Place::file) {
        if (KeychainWrite(text) == KeychainResult::ok) {
            m_place = Place::keychain;
            // No copy stays behind in a file once the secret store holds it.
            FileWrite({});
            return true;
        }
        m_place = Place::file;
    }
    return FileWrite(text);
}

CTradeSecretStore::KeychainResult CTradeSecretStore::KeychainRead(std::string& text) const
{
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(m_key));
    job.setInsecureFallback(false);
    if (!RunJob(job))
        return KeychainResult::unavailable;
    if (job.error() == QKeychain::EntryNotFound)
        return KeychainResult::missing;
    if (job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    text = job.textData().toStdString();
    return KeychainResult::ok;
}

CTradeSecretStore::KeychainResult CTradeSecretStore::KeychainWrite(const std::string& text) const
{
    if (text.empty()) {
        QKeychain::DeletePasswordJob job(kService);
        job.setKey(QString::fromStdString(m_key));
        job.setInsecureFallback(false);
        if (!RunJob(job))
            return KeychainResult::unavailable;
        return job.error() == QKeychain::NoError || job.error() == QKeychain::EntryNotFound
                   ? KeychainResult::ok
                   : KeychainResult::unavailable;
    }
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(m_key));
    job.setInsecureFallback(false);
    job.setTextData(QString::fromStdString(text));
    if (!RunJob(job) || job.error() != QKeychain::NoError)
        return KeychainResult::unavailable;
    return KeychainResult::ok;
}

bool CTradeSecretStore::FileRead(std::string& text) const
{
    struct stat st {};
    if (::lstat(m_filePath.c_str(), &st) != 0)
        return errno == ENOENT;
    // A file others may read was not written here: its content is not
    // trusted to be the user's own.
    if (!S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_uid != ::getuid())
        return false;
    return ReadWholeFile(m_filePath, text);
}

bool CTradeSecretStore::FileWrite(const std::string& text) const
{
    if (text.empty())
        return ::unlink(m_filePath.c_str()) == 0 || errno == ENOENT;
    return WriteFileAtomically(m_filePath, text, 0600) && ::chmod(m_filePath.c_str(), 0600) == 0;
}
