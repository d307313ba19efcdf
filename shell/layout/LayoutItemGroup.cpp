#include "shell/layout/LayoutItemGroup.h"

#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "foundation/util/Pinyin.h"
#include "platform/core/Archive.h"
#include "platform/core/File.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "shell/layout/LayoutNames.h"
#include "shell/layout/PanelRecords.h"

#include <memory>

QV_IMPLEMENT_DYNCREATE(CLayoutItemGroup, CQVObjGroup)

CLayoutItemGroup::CLayoutItemGroup()
{
    m_bVersioned = 1; // a page file starts with the archive words
    m_wVersion = 1;
    m_wMinVersion = 4;
    m_wKindId = QVKIND_LAYOUTITEMGROUP;
}

CLayoutItemGroup::~CLayoutItemGroup()
{
    DeleteItems();
}

void CLayoutItemGroup::DeleteItems()
{
    DeleteAll();
}

void CLayoutItemGroup::Serialize(CArchive& ar)
{
    CQVArchiveObj::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, false);
        if (m_strShortName.empty())
            m_strShortName = GetPinyinInitials(m_strName);
        ar << m_strName << m_strMarketFolder << m_strSchemeName << m_bPredefined << m_strShortName;
        for (CQVObject* child : m_arrObjects) {
            auto* item = static_cast<CLayoutItemObj*>(child);
            if (!item)
                continue;
            ar << item->m_wWindowKind;
            item->Serialize(ar);
        }
        return;
    }
    const uint32_t modified = m_bModified;
    DeleteItems();
    if (!SerializeFileHeader(ar, true) || m_wVersion < 3) {
        m_bModified = modified;
        return; // another kind of file, or too old: an empty page
    }
    ar >> m_strName >> m_strMarketFolder >> m_strSchemeName >> m_bPredefined;
    bool madeShortName = false;
    if (m_wVersion > 3)
        ar >> m_strShortName;
    if (m_strShortName.empty()) {
        m_strShortName = GetPinyinInitials(m_strName);
        madeShortName = true;
    }
    // Every item takes more than two bytes: a count the file cannot hold is damage.
    if (m_dwCount > ar.RemainingBytes() / 2)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
    bool clamped = false;
    for (uint32_t i = 0; i < m_dwCount; ++i) {
        uint16_t kind;
        ar >> kind;
        // An item of a kind nobody knows has no length to skip by: the rest
        // of the file cannot be read, so the whole page is given up.
        std::unique_ptr<CLayoutItemObj> item(CreateLayoutItem(kind));
        if (!item)
            throw CArchiveException(CArchiveException::badIndex, ar.FileName());
        item->Serialize(ar);
        clamped = clamped || item->m_bEdgesClamped;
        Add(item.release());
    }
    // Told once for the page, however many of its edges were brought inside it.
    if (clamped)
        QVMessageBox(Format("%s 文件操作错误:", GetFileNamePart(ar.FileName()).c_str()) + "窗口位置超出0到100, 已改正", MB_OK);
    m_bModified = madeShortName ? 1 : modified;
}

void CLayoutItemGroup::CopyFrom(const CLayoutItemGroup* source)
{
    if (!source || source == this)
        return;
    DeleteItems();
    m_strName = source->m_strName;
    m_strMarketFolder = source->m_strMarketFolder;
    m_strSchemeName = source->m_strSchemeName;
    m_bPublic = source->m_bPublic;
    m_bPredefined = source->m_bPredefined;
    m_strShortName = source->m_strShortName;
    m_strRoot = source->m_strRoot;
    for (int i = 0; i < source->GetCount(); ++i) {
        const CLayoutItemObj* from = source->GetItem(i);
        if (!from)
            continue;
        if (CLayoutItemObj* item = CreateLayoutItem(from->m_wWindowKind)) {
            item->CopyFrom(from);
            Add(item);
        }
    }
}

CLayoutItemObj* CLayoutItemGroup::AddItem(uint16_t kind)
{
    CLayoutItemObj* item = CreateLayoutItem(kind);
    if (item)
        Add(item);
    return item;
}

std::string CLayoutItemGroup::FolderPath() const
{
    if (m_strRoot.empty() || !IsValidLayoutName(m_strSchemeName) || !IsValidLayoutName(m_strMarketFolder))
        return {};
    std::string folder = m_strRoot + m_strSchemeName + "/" + m_strMarketFolder + "/";
    return IsPathInside(m_strRoot, folder) ? folder : std::string();
}

std::string CLayoutItemGroup::BuildFilePath(const std::string& name)
{
    if (!IsValidPageName(name))
        return {};
    m_strName = name;
    const std::string folder = FolderPath();
    if (folder.empty())
        return {};
    CreateFolderOfPath(folder);
    return folder + name + "." + kLayoutFileExtension;
}

BOOL CLayoutItemGroup::LoadFromFolder(const std::string& name)
{
    const std::string scheme = m_strSchemeName;
    const std::string market = m_strMarketFolder;
    const std::string path = BuildFilePath(name);
    if (path.empty() || LoadFile(path) != 1)
        return FALSE;
    // Where the page lives decides where it is written; a stored name that
    // could not be a file name gives way to the one it was read under.
    m_strSchemeName = scheme;
    m_strMarketFolder = market;
    if (!IsValidPageName(m_strName))
        m_strName = name;
    return TRUE;
}

BOOL CLayoutItemGroup::SaveToFolder(const std::string& name)
{
    const std::string path = BuildFilePath(name);
    return !path.empty() && SaveFile(path) == 1;
}

bool CLayoutItemGroup::CanBeStored() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (const auto* sheet = dynamic_cast<const CSheetWndLytObj*>(GetItem(i)))
            for (int k = 0; k < sheet->GetPropCount(); ++k)
                if (const auto* star = dynamic_cast<const CStarFieldLytObj*>(sheet->GetPropAt(k)); star && !star->m_pStarField)
                    return false;
    return true;
}

BOOL CLayoutItemGroup::DeleteFile()
{
    const std::string folder = FolderPath();
    if (folder.empty() || !IsValidPageName(m_strName))
        return FALSE;
    return CFile::Remove(folder + m_strName + "." + kLayoutFileExtension) ? TRUE : FALSE;
}

BOOL CLayoutItemGroup::Rename(const std::string& oldNameIn, const std::string& newName, const std::string& newShortName)
{
    // A copy: the caller may pass the page's own name, which the write below changes.
    const std::string oldName = oldNameIn;
    if (oldName.empty() || newName.empty() || newShortName.empty())
        return FALSE;
    if (!IsValidPageName(oldName) || !IsValidPageName(newName))
        return FALSE;
    const std::string previousShortName = m_strShortName;
    m_strShortName = newShortName;
    SetModified();
    // The page is written under its new name first: a failed write leaves the
    // old file, so the page is never left without one.
    if (!SaveToFolder(newName)) {
        m_strName = oldName;
        m_strShortName = previousShortName;
        return FALSE;
    }
    if (oldName != newName) {
        m_strName = oldName;
        DeleteFile();
        m_strName = newName;
    }
    return TRUE;
}
