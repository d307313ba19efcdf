/*
 * Reads and writes one workspace file: the base part, a file header, the workspace's own fields,
 * then its window entries. Both directions go through Serialize, so the field order there is the
 * file format.
 */
#include "shell/workspace/WorkSpaceLytGroup.h"

#include "platform/core/Archive.h"

CWorkSpaceLytGroup::CWorkSpaceLytGroup()
{
    m_wKindId = QVKIND_WORKSPACE;
}

CWorkSpaceLytGroup::~CWorkSpaceLytGroup()
{
    DeleteAll();
}

std::string CWorkSpaceLytGroup::FilePath() const
{
    // Nothing is put between folder and name, so the folder must already end in '/'.
    return m_strFolder + m_strName + "." + kWorkSpaceFileExtension;
}

CWorkSpaceLytObj* CWorkSpaceLytGroup::AddEntry(uint16_t kind)
{
    auto* entry = new CWorkSpaceLytObj;
    entry->m_wKind = kind;
    Add(entry);
    return entry;
}

void CWorkSpaceLytGroup::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        ar << m_dwSerial << m_bCurrent << m_dwReserved1 << m_dwReserved2 << m_strName << m_dwReserved3;
        ar.Write(m_reserved.data(), m_reserved.size());
        SerializeChildren(ar, [] { return new CWorkSpaceLytObj; });
        return;
    }
    // Entries from an earlier load go first, so loading again replaces them, and a refused header
    // leaves none.
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return; // another kind of file: an empty workspace, which activation refuses
    // The file's title names the workspace; the stored name is read past.
    std::string storedName;
    ar >> m_dwSerial >> m_bCurrent >> m_dwReserved1 >> m_dwReserved2 >> storedName >> m_dwReserved3;
    ar.ReadExact(m_reserved.data(), m_reserved.size());
    SerializeChildren(ar, [] { return new CWorkSpaceLytObj; });
}
