#pragma once
// Secrets (passwords) kept out of the program's option files: in the
// desktop's secret store through QtKeychain, one entry per key under the
// store's service name, and, where no secret service answers, in one file
// only the user may read (mode 0600, owned by the user) holding every key of
// the store. The place is found at the first load or save and then kept.
// Calls run on a thread with a Qt event loop (they wait for the service).

#include <map>
#include <string>

class CSecretStore {
public:
    enum class Place { unknown, keychain, file };

    // `service` names the program's part (e.g. "moraine-remote-alert"),
    // `scope` the installation (the data root), `filePath` the fallback file.
    // Without `useKeychain` the file is used at once.
    CSecretStore(std::string service, std::string scope, std::string filePath, bool useKeychain = true);

    // The secret of `key`; empty when none was stored. False when the store
    // could not be read.
    bool Load(const std::string& key, std::string& secret);
    // An empty secret removes the key.
    bool Save(const std::string& key, const std::string& secret);
    bool Remove(const std::string& key) { return Save(key, {}); }

    Place Where() const { return m_place; }
    const std::string& FilePath() const { return m_filePath; }

private:
    enum class KeychainResult { ok, missing, unavailable };
    KeychainResult KeychainRead(const std::string& key, std::string& secret) const;
    KeychainResult KeychainWrite(const std::string& key, const std::string& secret) const;
    bool FileRead(std::map<std::string, std::string>& secrets) const;
    bool FileWrite(const std::map<std::string, std::string>& secrets) const;
    std::string EntryKey(const std::string& key) const { return key + "@" + m_scope; }

    std::string m_service;
    std::string m_scope;
    std::string m_filePath;
    Place m_place = Place::unknown;
};
