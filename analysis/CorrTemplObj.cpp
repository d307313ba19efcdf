/*
 * Keeps named templates in memory and stores each in a file titled by its name. The group owns its
 * templates and finds them by m_strName, while m_strSavedAs remembers which file a template last
 * came from or went to. The two can differ, and a save under a new name uses that difference to
 * remove the old file once the new one is written.
 */
#include "analysis/CorrTemplObj.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "foundation/util/PathUtil.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kCorrTemplExtension = ".tlc";

float BarField(const SHisData& bar, uint32_t fieldId)
{
    switch (fieldId) {
    case 0x40114: return bar.open;
    case 0x40115: return bar.high;
    case 0x40116: return bar.low;
    case 0x40117: return bar.close;
    case 0x40118: return bar.volume;
    case 0x40119: return bar.amount;
    default: return 0;
    }
}

} // namespace

bool IsSafeStoreFileTitle(const std::string& title)
{
    // The length is counted in bytes, so multi-byte characters use up the 200 sooner. Refusing a
    // leading dot also rules out "." and "..".
    if (title.empty() || title.size() > 200 || title[0] == '.' || !IsValidFileName(title))
        return false;
    // The bytes are read as unsigned, so those of multi-byte characters are not negative and do
    // not fall below 0x20.
    for (unsigned char c : title)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

CCorrTemplObj::CCorrTemplObj()
{
    m_wKindId = QVKIND_CORRTEMPL;
    m_bVersioned = 1;
}

// The target's m_strSavedAs and m_pList stay as they were, so a fresh object filled by this is
// tied to no file and SaveAs removes nothing for it.
void CCorrTemplObj::Copy(const CCorrTemplObj& other)
{
    m_wPeriod = other.m_wPeriod;
    m_strCode = other.m_strCode;
    m_strSecName = other.m_strSecName;
    m_strName = other.m_strName;
    m_strDescription = other.m_strDescription;
    m_pSecurity = other.m_pSecurity;
    m_tmStart = other.m_tmStart;
    m_tmEnd = other.m_tmEnd;
}

void CCorrTemplObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_wPeriod << m_strCode << m_strSecName << m_strName << m_strDescription;
        // The full code follows only when this flag is 1; the reading side relies on that to find
        // the dates after it.
        ar << uint32_t(m_pSecurity ? 1 : 0);
        if (m_pSecurity)
            ar << m_pSecurity->GetFullCode();
        ar << m_tmStart << m_tmEnd;
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    ar >> m_wPeriod;
    m_strCode = ar.ReadString();
    m_strSecName = ar.ReadString();
    m_strName = ar.ReadString();
    m_strDescription = ar.ReadString();
    uint32_t hasSecurity = 0;
    ar >> hasSecurity;
    m_pSecurity = nullptr;
    if (hasSecurity == 1) {
        // The code is read even without a list to search, since skipping it would shift the reads
        // that follow.
        const std::string code = ar.ReadString();
        m_pSecurity = m_pList ? m_pList->FindSecurity(code) : nullptr;
    }
    ar >> m_tmStart >> m_tmEnd;
    // Cached bars belong to the security and dates held before the read.
    m_arrBars.clear();
}

int CCorrTemplObj::Load(const std::string& folder, const CSecuritiesList* list)
{
    if (!IsSafeStoreFileTitle(m_strName))
        return 0;
    // This must be set before LoadFile, because Serialize looks the security up through it.
    m_pList = list;
    // Serialize overwrites m_strName with the stored name, so the title is kept aside first.
    const std::string title = m_strName;
    const int ok = LoadFile(folder + title + kCorrTemplExtension);
    if (!ok || IsForeignFile())
        return 0;
    // A stored name that could not name a file of its own keeps the file's title.
    if (!IsSafeStoreFileTitle(m_strName))
        m_strName = title;
    // The file's title is recorded, not the stored name. If a.tlc holds the name "b", a later
    // SaveAs under "b" writes b.tlc and removes a.tlc.
    m_strSavedAs = title;
    return 1;
}

int CCorrTemplObj::Save(const std::string& folder)
{
    if (!IsSafeStoreFileTitle(m_strName))
        return 0;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    SetModified();
    if (!SaveFile(folder + m_strName + kCorrTemplExtension))
        return 0;
    m_strSavedAs = m_strName;
    return 1;
}

bool CCorrTemplObj::GetValues(float* out, uint32_t fieldId, int n) const
{
    if (m_arrBars.empty() || !out)
        return false;
    // A negative n counts as 0: nothing is written, yet the result is true as long as the cache
    // has bars.
    const int count = std::min(int(m_arrBars.size()), std::max(n, 0));
    for (int i = 0; i < count; ++i)
        out[i] = BarField(m_arrBars[size_t(i)], fieldId);
    return true;
}

CCorrTemplGroup::CCorrTemplGroup(std::string folder, const CSecuritiesList* list)
    : m_strFolder(std::move(folder)), m_pList(list)
{
    // File paths are made by plain concatenation, so the separator has to be there.
    if (!m_strFolder.empty() && m_strFolder.back() != '/')
        m_strFolder += '/';
}

CCorrTemplGroup::~CCorrTemplGroup()
{
    for (CCorrTemplObj* t : m_templates)
        delete t;
}

int CCorrTemplGroup::LoadAll()
{
    namespace fs = std::filesystem;
    std::vector<std::string> titles;
    std::error_code ec;
    // The error code forms do not throw; a folder that cannot be opened just yields no titles.
    for (fs::directory_iterator it(m_strFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        if (p.extension() == kCorrTemplExtension && it->is_regular_file(ec))
            titles.push_back(p.stem().string());
    }
    // Directory order is unspecified, so sorting makes it predictable which of two files with the
    // same stored name is kept.
    std::sort(titles.begin(), titles.end());
    for (const std::string& title : titles) {
        auto* t = new CCorrTemplObj;
        t->m_strName = title;
        // Never two templates of one name: the later file of a name met twice stays on disk only.
        if (!t->Load(m_strFolder, m_pList) || FindByName(t->m_strName)) {
            delete t;
            continue;
        }
        m_templates.push_back(t);
    }
    return 1;
}

CCorrTemplObj* CCorrTemplGroup::FindByName(const std::string& name) const
{
    for (CCorrTemplObj* t : m_templates)
        if (t->m_strName == name)
            return t;
    return nullptr;
}

void CCorrTemplGroup::InsertFront(CCorrTemplObj* templ)
{
    if (templ)
        m_templates.insert(m_templates.begin(), templ);
}

int CCorrTemplGroup::DeleteTemplate(const std::string& name, bool remove)
{
    if (!IsSafeStoreFileTitle(name))
        return 0;
    // Without remove the template stays in the group and only the file goes.
    if (remove) {
        auto it = std::find_if(m_templates.begin(), m_templates.end(),
                               [&name](const CCorrTemplObj* t) { return t->m_strName == name; });
        if (it == m_templates.end())
            return 0;
        delete *it;
        m_templates.erase(it);
    }
    CFile::Remove(m_strFolder + name + kCorrTemplExtension);
    return 1;
}

CCorrTemplGroup::SaveResult CCorrTemplGroup::SaveAs(CCorrTemplObj* templ, const std::string& newName, bool isNew)
{
    if (!templ || !IsSafeStoreFileTitle(newName))
        return NAME_REFUSED;
    const CCorrTemplObj* holder = FindByName(newName);
    if (holder && holder != templ)
        return NAME_TAKEN;
    // Save overwrites m_strSavedAs, so the old title must be taken before it.
    const std::string oldFile = templ->m_strSavedAs;
    const std::string oldName = templ->m_strName;
    templ->m_strName = newName;
    if (!templ->Save(m_strFolder)) {
        // After a failed write the template goes back to its old name and a new one is not
        // inserted, so the caller still owns it.
        templ->m_strName = oldName;
        return WRITE_FAILED;
    }
    // The old file goes only after the new one is written. Renaming "a" to "b" writes b.tlc, then
    // removes a.tlc; saving "a" as "a" removes nothing.
    if (!oldFile.empty() && oldFile != newName)
        CFile::Remove(m_strFolder + oldFile + kCorrTemplExtension);
    if (isNew)
        InsertFront(templ);
    return SAVED;
}
