#pragma once
// One market (SH) over a data folder inside the process's private folder,
// for the targets that read a market's store files. The market's own files
// are put back in order before every input: the input's file is the only one.

#include "FuzzSupport.h"

#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/MarketGen.h"

#include <filesystem>
#include <memory>
#include <string>

namespace fuzz {

class MarketFolder {
public:
    MarketFolder()
    {
        QuietMessageBoxes();
        m_list.SetDataFolder(Folder().Path() + "/Data/");
        marketgen::AddDefaultMarkets(m_list);
        m_market = m_list.FindMarket("SH");
        m_market->Init();
    }
    CSecMarket& Market() { return *m_market; }
    CSecuritiesList& List() { return m_list; }
    // Empties the market's folder (files set aside, journals) and writes path.
    std::string PutFile(const std::string& path, const uint8_t* data, size_t size)
    {
        std::error_code ec;
        const std::string folder = m_market->GetDataFolder();
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        return WriteFile(path, data, size);
    }
    // The one security the targets write to (600000, made once).
    CSecurities& Security()
    {
        CSecurities* s = m_market->FindSecurity("600000");
        return s ? *s : *m_market->CreateSecurity("600000", "浦发银行");
    }

private:
    CSecuritiesList m_list;
    CSecMarket* m_market = nullptr;
};

inline MarketFolder& Market()
{
    static MarketFolder folder;
    return folder;
}

} // namespace fuzz
