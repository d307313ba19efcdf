#include "foundation/objmodel/QVObject.h"

#include "foundation/util/FileErrors.h"
#include "foundation/util/FileUtil.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

QV_IMPLEMENT_DYNCREATE(CQVObject, CObject)
QV_IMPLEMENT_DYNCREATE(CQVArchiveObj, CQVObject)
QV_IMPLEMENT_DYNCREATE(CQVObjGroup, CQVArchiveObj)

void CQVArchiveObj::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!m_bVersioned)
            return;
        if (m_wVersion < m_wMinVersion)
            m_wVersion = m_wMinVersion;
        ar << m_wVersion << m_wSubVersion;
        return;
    }
    const uint16_t held = m_wVersion;
    if (m_bVersioned)
        ar >> m_wVersion >> m_wSubVersion;
    if (m_wVersion < held)
        throw CArchiveException(CArchiveException::badClass, ar.FileName());
}

bool CQVArchiveObj::SerializeFileHeader(CArchive& ar, bool checkKind)
{
    if (ar.IsStoring()) {
        m_dwCount = GetHeaderCount();
        if (m_wVersion < m_wMinVersion)
            m_wVersion = m_wMinVersion;
        if (m_bModified)
            m_dwSaveTime = static_cast<uint32_t>(CurrentTimeSeconds());
        ar << m_wSubVersion << m_wVersion << m_wKindId << m_wState << m_dwSaveTime << m_dwCount;
        return true;
    }
    // Read into locals first: a header cut short throws part way, and what it
    // held (another kind, say) must never reach the object, or the next save
    // would write it under that kind.
    uint16_t subVersion = 0, version = 0, kind = 0, state = 0;
    uint32_t saveTime = 0, count = 0;
    ar >> subVersion >> version >> kind >> state >> saveTime >> count;
    if (checkKind && kind != m_wKindId) {
        m_dwCount = 0;
        m_bForeignFile = true;
        return false;
    }
    m_wSubVersion = subVersion;
    m_wVersion = version;
    m_wKindId = kind;
    m_wState = state;
    m_dwSaveTime = saveTime;
    m_dwCount = count;
    return true;
}

int CQVArchiveObj::LoadFile(const std::string& path)
{
    m_bForeignFile = false;
    const std::string name = GetFileNamePart(path);
    CFile file;
    CFileException openError;
    if (!file.Open(path, CFile::modeRead, &openError)) {
        if (openError.m_lOsError == ENOENT || openError.m_lOsError == ENOTDIR)
            return 0; // a missing file is normal: the object keeps its defaults
        ReportFileException(openError, name);
        // A folder or a loop of links in the file's place can never be read:
        // it is damage, put aside at once so the defaults can take its place.
        // Anything else that is there but cannot be read (permissions, an I/O
        // error) is never taken as missing, so the defaults do not silently
        // replace it.
        const bool neverReadable = openError.m_lOsError == EISDIR || openError.m_lOsError == ELOOP;
        if (!neverReadable || !MoveFileAside(path))
            m_strProtectedPath = path;
        return 0;
    }

    // The version words and the header a failed read leaves behind belong to
    // the file, not to the object: they are put back, so the defaults the
    // owner makes next are written under the object's own kind and version.
    const uint16_t subVersion = m_wSubVersion, version = m_wVersion, kind = m_wKindId, state = m_wState;
    const uint32_t saveTime = m_dwSaveTime, count = m_dwCount;
    enum class Failure { none, olderVersion, damaged, unreadable } failure = Failure::none;
    {
        CArchive ar(&file, CArchive::load);
        try {
            Serialize(ar);
            ar.Close();
        } catch (const CArchiveException& e) {
            ar.Abort();
            if (e.m_cause == CArchiveException::badClass) {
                ReportNewerFileVersion(name);
                failure = Failure::olderVersion;
            } else {
                ReportFileException(e, name);
                failure = Failure::damaged;
            }
        } catch (const CFileException& e) {
            ar.Abort();
            ReportFileException(e, name);
            failure = Failure::unreadable;
        } catch (const std::exception&) {
            // A reader that met something it could not hold (a count too large
            // for memory, say): the file is damaged.
            ar.Abort();
            ReportFileException(CArchiveException(CArchiveException::badIndex, name), name);
            failure = Failure::damaged;
        }
    }
    file.Abort();

    // A file of another kind holds nothing this object can take: damaged like
    // any other, so the owner falls back to its defaults and writes them.
    if (failure == Failure::none && m_bForeignFile) {
        ReportFileException(CArchiveException(CArchiveException::badIndex, name), name);
        failure = Failure::damaged;
    }
    if (failure != Failure::none) {
        m_wSubVersion = subVersion, m_wVersion = version, m_wKindId = kind, m_wState = state;
        m_dwSaveTime = saveTime, m_dwCount = count;
    }
    switch (failure) {
    case Failure::none: break;
    case Failure::olderVersion:
        // On Yes it is put aside as ".bad" (never deleted, so nothing the user
        // had is lost); on No it stays, and the next save to it moves it aside first.
        m_strProtectedPath = path;
        if (QVMessageBox(Format("系统将要删除低版本文件%s, 是否继续", path.c_str()), MB_YESNO) == IDYES) {
            if (MoveFileAside(path))
                m_strProtectedPath.clear();
            else
                QVMessageBox(Format("文件删除失败，请手动删除%s文件", path.c_str()), MB_OK);
        }
        return 0;
    case Failure::damaged:
        // Told once, then kept aside for the user; where it cannot be moved it
        // stays, and the next save moves it aside before writing.
        m_strProtectedPath = path;
        if (MoveFileAside(path))
            m_strProtectedPath.clear();
        return 0;
    case Failure::unreadable:
        m_strProtectedPath = path;
        return 0;
    }
    if (m_strProtectedPath == path)
        m_strProtectedPath.clear();
    return 1;
}

int CQVArchiveObj::SaveFile(const std::string& path)
{
    CSafeFile file;
    if (!file.Open(path))
        return 0;

    try {
        CArchive ar(&file, CArchive::store);
        try {
            Serialize(ar);
            ar.Close();
        } catch (...) {
            ar.Abort();
            throw;
        }
        if (!m_strProtectedPath.empty() && m_strProtectedPath == path) {
            // The file this object could not take in is kept; when it cannot be
            // moved aside (and is still there), nothing is written over it.
            if (!MoveFileAside(file.TargetPath()) && errno != ENOENT) {
                file.Discard();
                ReportFileAccessFailure(GetFileNamePart(path), false);
                return 0;
            }
            m_strProtectedPath.clear();
        }
        file.Commit();
    } catch (const CFileException& e) {
        ReportFileException(e, GetFileNamePart(path));
        m_wState = 0;
        return 0;
    } catch (const CArchiveException& e) {
        ReportFileException(e, GetFileNamePart(path));
        m_wState = 0;
        return 0;
    }
    m_bModified = 0;
    return 1;
}

CQVObjGroup::CQVObjGroup()
{
    m_bVersioned = 0;
}

uint32_t CQVObjGroup::GetHeaderCount() const
{
    return static_cast<uint32_t>(
        std::count_if(m_arrObjects.begin(), m_arrObjects.end(), [](const CQVObject* o) { return o != nullptr; }));
}

int CQVObjGroup::Add(CQVObject* child)
{
    m_arrObjects.push_back(child);
    m_bModified = 1;
    return GetCount() - 1;
}

CQVObject* CQVObjGroup::GetAt(int index) const
{
    if (index < 0 || index >= GetCount())
        return nullptr;
    return m_arrObjects[static_cast<size_t>(index)];
}

int CQVObjGroup::IndexOf(const CQVObject* child) const
{
    auto it = std::find(m_arrObjects.begin(), m_arrObjects.end(), child);
    return it == m_arrObjects.end() ? -1 : static_cast<int>(it - m_arrObjects.begin());
}

int CQVObjGroup::InsertAt(int index, CQVObject* child)
{
    index = std::clamp(index, 0, GetCount());
    m_arrObjects.insert(m_arrObjects.begin() + index, child);
    m_bModified = 1;
    return index;
}

int CQVObjGroup::Remove(CQVObject* child)
{
    if (!child)
        return 0;
    auto it = std::find(m_arrObjects.begin(), m_arrObjects.end(), child);
    if (it == m_arrObjects.end())
        return 0;
    m_arrObjects.erase(it);
    m_bModified = 1;
    return 1;
}

int CQVObjGroup::RemoveAndDelete(CQVObject* child)
{
    if (!Remove(child))
        return 0;
    delete child;
    return 1;
}

int CQVObjGroup::RemoveAt(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    m_arrObjects.erase(m_arrObjects.begin() + index);
    m_bModified = 1;
    return 1;
}

int CQVObjGroup::DeleteAt(int index)
{
    if (index < 0 || index >= GetCount())
        return 0;
    delete m_arrObjects[static_cast<size_t>(index)];
    m_arrObjects.erase(m_arrObjects.begin() + index);
    m_bModified = 1;
    return 1;
}

int CQVObjGroup::DeleteAll()
{
    std::vector<CQVObject*> children;
    children.swap(m_arrObjects);
    for (CQVObject* c : children)
        delete c;
    return 1;
}

int DeleteFromObjectVector(std::vector<CQVObject*>* objects, CQVObject* object)
{
    if (!objects || objects->empty())
        return 0;
    auto it = std::find(objects->begin(), objects->end(), object);
    if (it == objects->end())
        return 0;
    objects->erase(it);
    delete object;
    return 1;
}
