#pragma once
// Where the proxy password is kept: never in Server.ini, but in the desktop's
// secret store (through QtKeychain) and, where no secret service answers, in
// a file only the user may read (mode 0600) in the data root's User folder.
// The place is found at the first load or save and then kept.

#include <string>

class ProxyPasswordStore {
public:
    enum class Place { unknown, keychain, file };

    // `dataRoot` names the installation (the secret store keeps one password
    // per data root) and holds the fallback file. Without `useKeychain` the
    // file is used at once.
    explicit ProxyPasswordStore(std::string dataRoot, bool useKeychain = true);

    // The stored password; empty when none was stored. False when the store
    // could not be read.
    bool Load(std::string& password);
    // An empty password removes what was stored.
    bool Save(const std::string& password);

    Place Where() const { return m_place; }
    // What the communication settings say about it (UTF-8).
    std::string WhereText() const;
    const std::string& FilePath() const { return m_filePath; }

private:
    enum class KeychainResult { ok, missing, unavailable };
    KeychainResult KeychainRead(std::string& password) const;
    KeychainResult KeychainWrite(const std::string& password) const;
    bool FileRead(std::string& password) const;
    bool FileWrite(const std::string& password) const;

    std::string m_key;
    std::string m_filePath;
    Place m_place = Place::unknown;
};
