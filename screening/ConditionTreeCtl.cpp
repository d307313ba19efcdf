#include "screening/ConditionTreeCtl.h"

#include "platform/core/Archive.h"
#include "platform/core/File.h"

QV_IMPLEMENT_DYNCREATE(CConditionTreeCtl, CQVObjGroup)

CConditionTreeCtl::CConditionTreeCtl()
{
    m_wKindId = QVKIND_CONDITIONTREE;
}

CConditionTreeCtl::~CConditionTreeCtl()
{
    DeleteAll();
}

int CConditionTreeCtl::Load()
{
    const std::string path = FilePath();
    const bool there = PathEntryExists(path);
    DeleteAll();
    const int read = LoadFile(path);
    // What a damaged file gave before the damage is not taken: the store
    // falls back to its default, empty (the file itself is set aside). An
    // empty store reads as a missing file, so nothing is written until the
    // user changes it.
    if (read != 1)
        DeleteAll();
    m_bLoadedWhole = read == 1 || !there;
    SetModified(false);
    return read;
}

int CConditionTreeCtl::Save()
{
    m_save.Saved();
    const std::string path = FilePath();
    std::string old;
    if (ReadWholeFile(path, old) && !old.empty() && !WriteFileAtomically(path + ".bak", old))
        return 0;
    const int written = SaveFile(path);
    if (written)
        m_bLoadedWhole = true; // the file now holds this store
    return written;
}

int CConditionTreeCtl::SaveAtExit()
{
    if (!m_bLoadedWhole && !IsModified())
        return 1;
    return Save();
}

void CConditionTreeCtl::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        SerializeChildren(ar, [] { return nullptr; });
        return;
    }
    if (!SerializeFileHeader(ar, true))
        return;
    DeleteAll();
    SerializeChildren(ar, [] { return new CComposeCondition; });
}

CComposeCondition* CConditionTreeCtl::FindByName(const std::string& name) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (CComposeCondition* c = GetCondition(i); c && c->m_strName == name)
            return c;
    return nullptr;
}
