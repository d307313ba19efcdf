/*
 * Stores the screened range of blocks as names and looks the blocks up only on request, so a
 * loaded condition holds no block pointers.
 */
#include "screening/ScreenCondition.h"

#include "platform/core/Archive.h"
#include "platform/core/Exceptions.h"
#include "securities/SecBlockManager.h"

QV_IMPLEMENT_DYNCREATE(CScreenCondition, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CBaseInfoCondition, CScreenCondition)

CScreenCondition::~CScreenCondition()
{
    DeleteAll();
}

void CScreenCondition::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << uint32_t(m_arrBlockNames.size()) << m_wScreenKind;
        for (const std::string& name : m_arrBlockNames)
            ar << name;
        return;
    }
    uint32_t count = 0;
    ar >> count >> m_wScreenKind;
    // Every name takes at least its length byte.
    if (count > ar.RemainingBytes())
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    // Reached only with a plausible count; a rejected one throws with the old names still in place
    // and m_wScreenKind already replaced.
    m_arrBlockNames.clear();
    for (uint32_t i = 0; i < count; ++i)
        m_arrBlockNames.push_back(ar.ReadString());
}

std::vector<CSecBlock*> CScreenCondition::FindBlocks(const CSecBlockManager& blocks) const
{
    std::vector<CSecBlock*> found;
    for (const std::string& name : m_arrBlockNames)
        if (CSecBlock* block = blocks.FindBlock(name))
            found.push_back(block);
    // Can be shorter than m_arrBlockNames, so indexes do not match.
    return found;
}
