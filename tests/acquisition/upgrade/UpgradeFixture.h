#pragma once
// A signed upgrade server for the tests: the HTTPS loopback server with a
// test certificate authority, an Ed25519 key pair made for the test, the
// list published at the query the program asks for, and packages made as
// zip archives of the files given.

#include "acquisition/AutoUpgrade.h"
#include "foundation/util/VersionNumber.h"
#include "foundation/zip/QvZip.h"
#include "platform/core/MessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/gui/GuiTestSupport.h"
#include "tests/support/net/HttpsTestServer.h"

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace upgradetest {

namespace fs = std::filesystem;

inline std::string Hex(const unsigned char* bytes, size_t n)
{
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), bytes, n);
    hex.pop_back();
    return hex;
}

inline std::string Sha256(const std::string& bytes)
{
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return Hex(digest, sizeof digest);
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

inline void WriteAll(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Every file below a folder with its contents.
inline std::map<std::string, std::string> Listing(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
        if (it->is_regular_file())
            files[fs::relative(it->path(), folder).generic_string()] = ReadAll(it->path().string());
    return files;
}

class UpgradeServer {
public:
    explicit UpgradeServer(const std::string& folder) : m_server((fs::create_directories(folder + "/tls"), folder + "/tls")), m_folder(folder)
    {
        if (sodium_init() < 0)
            return;
        crypto_sign_keypair(m_public, m_secret);
    }
    bool Ok() const { return m_server.Ok(); }
    std::string PublicKeyHex() const { return Hex(m_public, sizeof m_public); }
    std::string BaseUrl() const { return m_server.BaseUrl(); }
    std::string CaFile() const { return m_server.CaFile(); }
    int Requests() const { return m_server.Requests(); }
    const std::string& LastRequest() const { return m_server.LastRequest(); }
    static std::string ListPath() { return "/download/upgrade.php?sid=2&sv=" + std::to_string(kHostVersion); }

    // The list text followed by its signature line (spoilt: one byte of the list changed afterwards).
    std::string Signed(const std::string& list, bool spoilt = false) const
    {
        unsigned char signature[crypto_sign_BYTES];
        crypto_sign_detached(signature, nullptr, reinterpret_cast<const unsigned char*>(list.data()), list.size(),
                             m_secret);
        std::string text = list + "Signature=" + Hex(signature, sizeof signature) + "\n";
        if (spoilt)
            text[0] = text[0] == 'X' ? 'Y' : 'X';
        return text;
    }
    void PublishList(const std::string& list, bool spoilt = false) { m_server.Set(ListPath(), {200, Signed(list, spoilt)}); }
    void Set(const std::string& path, nettest::HttpsTestServer::Reply reply) { m_server.Set(path, std::move(reply)); }

    // A zip of the files (name -> contents) served at /pkg/<name>; its SHA-256.
    std::string Package(const std::string& name, const std::map<std::string, std::string>& files)
    {
        const std::string src = m_folder + "/src-" + name;
        std::vector<CQvZip::SItem> items;
        for (const auto& [file, contents] : files) {
            const std::string path = src + "/" + std::to_string(items.size());
            WriteAll(path, contents);
            items.push_back({path, file});
        }
        const std::string archive = m_folder + "/" + name;
        if (!CQvZip::Zip(archive, items))
            return {};
        return Serve(name, ReadAll(archive));
    }
    // Any bytes served at /pkg/<name>; their SHA-256.
    std::string Serve(const std::string& name, const std::string& bytes)
    {
        m_server.Set("/pkg/" + name, {200, bytes});
        return Sha256(bytes);
    }
    std::string PackageUrl(const std::string& name) const { return BaseUrl() + "/pkg/" + name; }

private:
    nettest::HttpsTestServer m_server;
    std::string m_folder;
    unsigned char m_public[crypto_sign_PUBLICKEYBYTES] = {};
    unsigned char m_secret[crypto_sign_SECRETKEYBYTES] = {};
};

// The user's side of a check: the questions and messages, and on which thread they came.
struct SUser {
    std::vector<std::string> asked, told;
    std::vector<int> answers; // in order; IDYES once they run out
    bool offGuiThread = false;
    int restarts = 0;
    uint32_t driverSeen = 0;
    bool downloadWithoutAsking = true;
    std::thread::id gui = std::this_thread::get_id();

    CAutoUpgrade::SHooks Hooks()
    {
        CAutoUpgrade::SHooks h;
        h.ask = [this](const std::string& text) {
            offGuiThread |= std::this_thread::get_id() != gui;
            asked.push_back(text);
            const size_t i = asked.size() - 1;
            return i < answers.size() ? answers[i] : IDYES;
        };
        h.tell = [this](const std::string& text) {
            offGuiThread |= std::this_thread::get_id() != gui;
            told.push_back(text);
        };
        h.downloadWithoutAsking = [this] { return downloadWithoutAsking; };
        h.driverVersionSeen = [this] { return driverSeen; };
        h.restartNow = [this] { ++restarts; };
        return h;
    }
};

} // namespace upgradetest
