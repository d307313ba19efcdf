/*
 * Holds the status bar's settings, moves them to and from the user file and ties the panes to
 * securities. The securities list must be filled before Load, because rotation codes are looked up
 * while reading. Load brings back the index codes only as text; BindIndexPanes has to follow
 * before the panes show them. Saving goes the other way and builds the code text from the
 * securities the panes hold at that moment, so a pane changed by SetPaneSecurity or RotatePane is
 * saved as it stands.
 */
#include "shell/statusbar/StatusBarSettings.h"

#include "platform/core/Archive.h"
#include "platform/text/StringUtil.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>

CStatusBarSettings::CStatusBarSettings(CSecuritiesList* securities) : m_pSecurities(securities)
{
    m_wKindId = kStatusBarFileKind;
    m_bVersioned = 0;
    SetDefaults();
}

// Leaves each pane's security and market, the strength securities and the colours alone; the panes
// follow the default codes only after BindIndexPanes.
void CStatusBarSettings::SetDefaults()
{
    m_bIndexRow = 1;
    m_bSecondRow = 0;
    m_bMessageRows = 0;
    m_nMessageRows = 4;
    m_nTotalRows = 1;
    m_nIndexPanes = 2;
    m_strIndexCodes = kDefaultIndexCodes;
    for (SIndexPane& pane : m_panes) {
        pane.rotation.clear();
        pane.rotationOn = 0;
        pane.rotationPos = 0;
        pane.intervalMs = 3000;
        pane.itemFlags = INDEXPANE_DEFAULT_ITEMS;
    }
}

bool CStatusBarSettings::Load(const std::string& path)
{
    // A failed read resets to the defaults, so the object is usable whatever the result, but
    // values set before the call are gone.
    if (!LoadFile(path)) {
        SetDefaults();
        return false;
    }
    return true;
}

bool CStatusBarSettings::Save(const std::string& path)
{
    return SaveFile(path) != 0;
}

void CStatusBarSettings::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_nTotalRows << m_nIndexPanes;
        // With no security in any pane the built text is empty, and the default list is written in
        // its place.
        const std::string codes = BuildIndexCodes();
        ar << (codes.empty() ? std::string(kDefaultIndexCodes) : codes);
        for (const SIndexPane& pane : m_panes) {
            // Null entries are skipped, so the codes are collected first: the count written ahead
            // of them must equal the number of texts that follow, or the reader loses its place.
            std::vector<std::string> codesOfList;
            for (CSecurities* s : pane.rotation)
                if (s)
                    codesOfList.push_back(s->GetFullCode());
            ar << static_cast<uint32_t>(codesOfList.size());
            for (const std::string& code : codesOfList)
                ar << code;
            ar << pane.rotationOn << pane.intervalMs << pane.itemFlags;
        }
        ar << m_crMessage[0] << m_crMessage[1] << m_crMessage[2] << m_crRadar;
        ar << m_bIndexRow << m_bSecondRow << m_bMessageRows << m_nMessageRows;
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    // Read into locals first: a file cut short leaves the settings as they were.
    uint32_t totalRows, indexPanes;
    ar >> totalRows >> indexPanes;
    std::string codes;
    ar >> codes;
    std::vector<CSecurities*> rotations[kIndexPaneCount];
    uint32_t on[kIndexPaneCount], interval[kIndexPaneCount], flags[kIndexPaneCount];
    for (int i = 0; i < kIndexPaneCount; ++i) {
        uint32_t n;
        ar >> n;
        // Every text takes at least its length byte.
        if (n > ar.RemainingBytes())
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        for (uint32_t k = 0; k < n; ++k) {
            std::string code;
            ar >> code;
            // A code that the list does not know is dropped from the rotation, but its text has
            // been read all the same, which keeps the following fields in step.
            if (CSecurities* s = m_pSecurities ? m_pSecurities->FindSecurity(code) : nullptr)
                rotations[i].push_back(s);
        }
        ar >> on[i] >> interval[i] >> flags[i];
    }
    COLORREF colours[4];
    ar >> colours[0] >> colours[1] >> colours[2] >> colours[3];
    uint32_t rows[4];
    ar >> rows[0] >> rows[1] >> rows[2] >> rows[3];

    m_nTotalRows = totalRows;
    // The bar has four index panes: a count outside 1..4 from the file would
    // switch panes that do not exist.
    m_nIndexPanes = std::clamp<uint32_t>(indexPanes, 1, kIndexPaneCount);
    // A code's place in the list is its pane number, so only a list of exactly four is taken;
    // otherwise the whole default list replaces it.
    m_strIndexCodes = (codes.empty() || SplitOn(codes, ',').size() != kIndexPaneCount) ? kDefaultIndexCodes : codes;
    for (int i = 0; i < kIndexPaneCount; ++i) {
        m_panes[i].rotation = std::move(rotations[i]);
        m_panes[i].rotationOn = on[i];
        m_panes[i].rotationPos = 0;
        m_panes[i].intervalMs = interval[i];
        m_panes[i].itemFlags = flags[i];
    }
    std::copy_n(colours, 3, m_crMessage);
    m_crRadar = colours[3];
    m_bIndexRow = rows[0];
    m_bSecondRow = rows[1];
    m_bMessageRows = rows[2];
    // Nothing draws the message rows; a count from the file only sizes the
    // bar, so keep it to what fits on a screen.
    m_nMessageRows = std::min<uint32_t>(rows[3], kMaxMessageRows);
}

// Code number i goes to pane i. A code that is not found is passed on as null, and SetPaneSecurity
// then tries the index of market i.
void CStatusBarSettings::BindIndexPanes()
{
    const std::vector<std::string> codes = SplitOn(m_strIndexCodes, ',');
    for (size_t i = 0; i < codes.size() && i < kIndexPaneCount; ++i) {
        m_panes[i].market = nullptr;
        CSecurities* s = m_pSecurities ? m_pSecurities->FindSecurity(codes[i]) : nullptr;
        // Set only for a code found in the list; a pane filled by the market's index instead does
        // not count. Nothing here clears the flag again.
        if (s)
            m_bBound = true;
        SetPaneSecurity(s, static_cast<int>(i));
    }
    for (int k = 0; k < 2; ++k)
        m_pStrength[k] = m_pSecurities ? m_pSecurities->FindSecurity(kStrengthCodes[k]) : nullptr;
}

void CStatusBarSettings::SetPaneSecurity(CSecurities* security, int i)
{
    if (i < 0 || i >= kIndexPaneCount)
        return;
    if (!security && m_pSecurities && i < m_pSecurities->GetMarketCount())
        security = m_pSecurities->GetMarketAt(i)->GetIndexSecurity();
    SIndexPane& pane = m_panes[i];
    pane.security = security;
    CSecMarket* market = security ? security->GetMarket() : nullptr;
    // Stays null for a security that is not its market's index. DescribeIndexPane depends on this:
    // with a market it shows the market's name and works out the percent itself.
    pane.market = market && market->GetIndexSecurity() == security ? market : nullptr;
}

std::string CStatusBarSettings::BuildIndexCodes() const
{
    std::string codes;
    int present = 0;
    for (const SIndexPane& pane : m_panes) {
        if (!pane.security)
            continue;
        codes += pane.security->GetFullCode();
        // A comma follows each of the first three codes, so four filled panes give three
        // separators and none at the end.
        if (++present <= 3)
            codes += ",";
    }
    return codes;
}

bool CStatusBarSettings::RotatePane(int i)
{
    if (i < 0 || i >= kIndexPaneCount)
        return false;
    SIndexPane& pane = m_panes[i];
    if (pane.rotation.empty())
        return false;
    // The position is checked on entry, not after the step below, so it may rest one past the end
    // between calls. A list of A and B shows A, B, then A again.
    if (pane.rotationPos >= pane.rotation.size())
        pane.rotationPos = 0;
    SetPaneSecurity(pane.rotation[pane.rotationPos], i);
    ++pane.rotationPos;
    return true;
}

// The same sum as the row count in ComputeStatusBarLayout; the two must change together. It is
// worked out from the switches and does not use m_nTotalRows.
uint32_t CStatusBarSettings::CountRows() const
{
    return (m_bSecondRow ? 1 : 0) + (m_bIndexRow ? 1 : 0) + (m_bMessageRows ? m_nMessageRows : 0);
}
