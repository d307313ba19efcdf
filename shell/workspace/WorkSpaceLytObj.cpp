/*
 * Stores one window entry and turns its saved block names into blocks on request. Serialize keeps
 * the names as text, and ResolvePages looks them up at each call, so a result reflects the blocks
 * known at that moment.
 */
#include "shell/workspace/WorkSpaceLytObj.h"

#include "platform/core/Archive.h"
#include "securities/SecBlockManager.h"
#include "shell/workspace/ChildWindowKinds.h"

void CWorkSpaceLytObj::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        ar << m_wKind << m_bOpen;
        // Other kinds end after these two fields; the reading branch makes the same test, and the
        // two must stay alike.
        if (m_wKind != CWK_QUOTE_LIST)
            return;
        ar << m_dwListMode << static_cast<uint32_t>(m_pages.size());
        for (const BlockNamePage& page : m_pages) {
            ar << static_cast<uint32_t>(page.size());
            for (const std::string& name : page)
                ar << (name.empty() ? std::string(kNoBlockName) : name);
        }
        return;
    }
    ar >> m_wKind >> m_bOpen;
    if (m_wKind != CWK_QUOTE_LIST)
        return;
    uint32_t count = 0;
    ar >> m_dwListMode >> count;
    m_pages.clear();
    // Each page takes at least its 4-byte count, each name at least a byte.
    if (count > ar.RemainingBytes() / 4)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    for (uint32_t p = 0; p < count; ++p) {
        uint32_t blocks = 0;
        ar >> blocks;
        // The count is checked before the loop, so a damaged one cannot drive a huge read.
        if (blocks > ar.RemainingBytes())
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        BlockNamePage page;
        for (uint32_t b = 0; b < blocks; ++b)
            page.push_back(ar.ReadString());
        // Empty pages are dropped, so m_pages may hold fewer than the stored count.
        if (!page.empty())
            m_pages.push_back(std::move(page));
    }
}

std::vector<std::vector<CSecBlock*>> CWorkSpaceLytObj::ResolvePages(const CSecBlockManager* blocks) const
{
    std::vector<std::vector<CSecBlock*>> pages;
    if (!blocks)
        return pages;
    for (const BlockNamePage& names : m_pages) {
        std::vector<CSecBlock*> page;
        // The placeholder is read back as an ordinary name and is passed over here without a
        // lookup.
        for (const std::string& name : names)
            if (CSecBlock* block = name == kNoBlockName ? nullptr : blocks->FindBlock(name))
                page.push_back(block);
        if (!page.empty())
            pages.push_back(std::move(page));
    }
    return pages;
}
