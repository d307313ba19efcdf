#pragma once
// Where the trading passwords are kept: never in basedatas.dat, but in the
// program's secret store (platform/core/secrets: the desktop's secret service
// through QtKeychain, or where none answers a file only the user may read,
// User/trade/secrets, mode 0600), as one entry holding every trading secret
// of the data folder.
//
// The store is read at the configuration's load and written at its save,
// both on the GUI thread.

#include "platform/core/secrets/SecretStore.h"

#include <map>
#include <string>

class ITradeSecretStore {
public:
    virtual ~ITradeSecretStore() = default;
    // Every secret, by key; false when the store could not be read.
    virtual bool Load(std::map<std::string, std::string>& secrets) = 0;
    // Replaces every secret; false when nothing could be written.
    virtual bool Save(const std::map<std::string, std::string>& secrets) = 0;
};

// Secrets in memory only (tests, and a run that must keep nothing).
class CTradeMemorySecretStore : public ITradeSecretStore {
public:
    bool Load(std::map<std::string, std::string>& secrets) override
    {
        secrets = m_secrets;
        return true;
    }
    bool Save(const std::map<std::string, std::string>& secrets) override
    {
        m_secrets = secrets;
        return true;
    }
    std::map<std::string, std::string> m_secrets;
};

class CTradeSecretStore : public ITradeSecretStore {
public:
    // dataRoot names the installation in the secret store; the fallback file
    // lies in the trading folder (ending in '/'). Without useKeychain the
    // file is used at once.
    CTradeSecretStore(const std::string& dataRoot, const std::string& tradeFolder, bool useKeychain = true);

    bool Load(std::map<std::string, std::string>& secrets) override;
    bool Save(const std::map<std::string, std::string>& secrets) override;

    CSecretStore::Place Where() const { return m_store.Where(); }
    const std::string& FilePath() const { return m_store.FilePath(); }

    // The text the one entry holds: a line per secret, key and value in hexadecimal.
    static std::string Encode(const std::map<std::string, std::string>& secrets);
    // False for a text that is not of that form (nothing is taken then).
    static bool Decode(const std::string& text, std::map<std::string, std::string>& secrets);

    static constexpr const char* kEntry = "accounts";

private:
    CSecretStore m_store;
};
