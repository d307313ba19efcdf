#pragma once
// One security's info mine: the dated announcements and reports the data
// driver writes into the market's info-mine folder as <code>.lst (128-byte
// index records) and <code>.dat (their texts). The index is loaded newest
// first; an item's text is read on demand, and when the content file is
// missing the driver is asked for it (one request per attempt).
//
// The files come from the quote server: an index whose length is no whole,
// non-zero number of records yields no entries, and a record's text range is
// used only after it was held against the content file's length.

#include "info/InfoIndexRecord.h"

#include <string>
#include <vector>

class CSecurities;

class CInfoMineObj {
public:
    // Loads the security's index. With an empty folder: the market's
    // info-mine folder and the code without market letters; else the given
    // folder and the full code. Holding this security with entries already,
    // nothing is read again. False when the folder does not exist or the
    // index is missing, empty or not a whole number of records.
    bool LoadForSecurity(CSecurities* security, const std::string& folder = std::string());
    bool SetPaths(CSecurities* security, const std::string& folder);
    // The record's text as UTF-8 (GBK in the file, up to its first zero
    // byte); empty without a security or record, for a range outside the
    // content file, and when the content file is missing (then it is asked for).
    std::string GetEntryText(const SInfoIndexRecord* record) const;
    void Clear() { m_entries.clear(); }

    CSecurities* GetSecurity() const { return m_pSecurity; }
    const std::vector<SInfoIndexRecord>& Entries() const { return m_entries; }
    const std::string& IndexPath() const { return m_strIndexPath; }
    const std::string& ContentPath() const { return m_strContentPath; }

private:
    bool LoadIndex();

    CSecurities* m_pSecurity = nullptr; // borrowed
    std::vector<SInfoIndexRecord> m_entries; // newest first
    std::string m_strIndexPath;
    std::string m_strContentPath;
    bool m_bMarketFolder = true;
};
