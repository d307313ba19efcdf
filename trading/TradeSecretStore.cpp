/*
 * Keeps all trading secrets as one text entry in the program's secret store. Saving encodes the
 * whole map and replaces the entry; loading fetches the text and decodes it. Decoding is all or
 * nothing, so a damaged text never yields half the secrets.
 */
#include "trading/TradeSecretStore.h"

#include <QByteArray>

namespace {

// Hexadecimal holds no blank or newline, so any key or value fits the line form.
std::string Hex(const std::string& bytes)
{
    return QByteArray::fromStdString(bytes).toHex().toStdString();
}

// Checked strictly first, because QByteArray::fromHex silently skips characters that are not
// hexadecimal.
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
    : m_store("moraine-trading", dataRoot, tradeFolder + "secrets", useKeychain)
{
}

// Key "a" with value "b" becomes the line "61 62".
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
        // An empty value is allowed ("61 " is key "a" with nothing); an empty key is not.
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
    // Cleared first, so a failed load leaves no old secrets behind.
    secrets.clear();
    std::string text;
    return m_store.Load(kEntry, text) && Decode(text, secrets);
}

bool CTradeSecretStore::Save(const std::map<std::string, std::string>& secrets)
{
    // No secret left: the entry goes.
    return m_store.Save(kEntry, secrets.empty() ? std::string() : Encode(secrets));
}
