/*
 * Finds a security's index and content paths, loads and sorts the index, and reads item texts from
 * disk on request. LoadForSecurity sets the paths before LoadIndex uses them, and GetEntryText
 * relies on the security and content path left behind by it.
 */
#include "info/InfoMineObj.h"

#include "acquisition/DataRequest.h"
#include "info/InfoRequests.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

bool CInfoMineObj::LoadForSecurity(CSecurities* security, const std::string& folder)
{
    // An empty list does not count as loaded, so a failed load is tried again on the next call and
    // Clear forces a fresh read.
    if (security && security == m_pSecurity && !m_entries.empty())
        return true;
    m_entries.clear();
    m_pSecurity = security;
    if (!SetPaths(security, folder))
        return false;
    return LoadIndex();
}

bool CInfoMineObj::SetPaths(CSecurities* security, const std::string& folder)
{
    // Cleared first, so after a failure GetEntryText finds no path and cannot read the previous
    // security's file.
    m_strIndexPath.clear();
    m_strContentPath.clear();
    if (!security)
        return false;
    m_bMarketFolder = folder.empty();
    std::string dir = folder;
    std::string name = security->GetFullCode();
    if (m_bMarketFolder) {
        CSecMarket* market = security->GetMarket();
        if (!market)
            return false;
        dir = market->GetInfoMineFolder();
        name = security->GetCode();
    }
    if (dir.empty() || name.empty())
        return false;
    if (dir.back() != '/')
        dir += '/';
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return false;
    m_strIndexPath = dir + name + ".lst";
    m_strContentPath = dir + name + ".dat";
    return true;
}

bool CInfoMineObj::LoadIndex()
{
    if (!ReadInfoIndexFile(m_strIndexPath, m_entries))
        return false;
    // Stable, so records with equal times keep their file order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const SInfoIndexRecord& a, const SInfoIndexRecord& b) { return a.Time() > b.Time(); });
    return true;
}

std::string CInfoMineObj::GetEntryText(const SInfoIndexRecord* record) const
{
    if (!m_pSecurity || !record || m_strContentPath.empty())
        return {};
    std::string text;
    if (ReadInfoItemText(m_strContentPath, *record, text) == EInfoTextRead::noContentFile) {
        SDataRequest request;
        request.mode = DATAREQ_MINE_DATA;
        request.entries.push_back({m_pSecurity->GetFullCode()});
        RequestInfoData(request);
    }
    return text;
}
