/*
 * Keeps web links in named groups, with a separate ordered list of common links, and reads and
 * writes them as one archive. The groups hold the links; m_arrCommon only points at them, so a
 * link must leave that list before it is deleted. Load fills the tree from the file, or with the
 * built-in set when that yields no group. Lookups by name ignore case and give the first match in
 * tree order, and the editing methods build on them.
 */
#include "info/WebUrl.h"

#include "foundation/util/Pinyin.h"
#include "foundation/util/TextHelpers.h"
#include "platform/core/Archive.h"
#include "platform/text/StringUtil.h"

#include <algorithm>

QV_IMPLEMENT_DYNCREATE(CWebUrlItem, CQVArchiveObj)
QV_IMPLEMENT_DYNCREATE(CWebUrlGroup, CQVObjGroup)
QV_IMPLEMENT_DYNCREATE(CWebUrlTree, CQVObjGroup)

namespace {

CWebUrlTree*& GlobalWebUrlTree()
{
    static CWebUrlTree* tree = nullptr;
    return tree;
}

// Every stored link takes more than this many bytes: a count that the rest of
// the file cannot hold is damage.
constexpr uint64_t kMinLinkBytes = 1 + 1 + 4 + 2 + 2 + 2;

void CheckCount(CArchive& ar, uint32_t count, uint64_t bytesEach)
{
    // With 100 bytes left and at least 12 for each link, a count of 8 passes and 9 is refused, so
    // a damaged count cannot start a huge run of allocations.
    if (count > ar.RemainingBytes() / bytesEach)
        throw CArchiveException(CArchiveException::badIndex, ar.FileName());
}

} // namespace

// ---------------------------------------------------------------- CWebUrlItem

CWebUrlItem::CWebUrlItem(std::string name, std::string hotKey, std::string url)
    : m_strName(std::move(name)), m_strHotKey(std::move(hotKey)), m_strUrl(std::move(url))
{
}

void CWebUrlItem::CopyFrom(const CWebUrlItem& o)
{
    m_strName = o.m_strName;
    m_strHotKey = o.m_strHotKey;
    m_strUrl = o.m_strUrl;
    m_wOpenMode = o.m_wOpenMode;
    m_wValue1 = o.m_wValue1;
    m_wValue2 = o.m_wValue2;
    // The flag alone is copied: if this link sits in a tree, the tree's common list does not
    // follow.
    m_bCommon = o.m_bCommon;
}

// ---------------------------------------------------------------- CWebUrlTree

CWebUrlTree::CWebUrlTree()
{
    m_wKindId = QVKIND_WEBURLTREE;
    m_wMinVersion = kMinVersion;
    m_wVersion = kMinVersion;
}

CWebUrlTree::~CWebUrlTree()
{
    if (GlobalWebUrlTree() == this)
        GlobalWebUrlTree() = nullptr;
    m_arrCommon.clear();
    DeleteAll();
}

CWebUrlTree* CWebUrlTree::GetGlobal() { return GlobalWebUrlTree(); }
void CWebUrlTree::SetGlobal(CWebUrlTree* tree) { GlobalWebUrlTree() = tree; }

BOOL CWebUrlTree::Load()
{
    m_arrCommon.clear();
    DeleteAll();
    // A damaged file gives the built-in set, not the groups read before the damage.
    if (!LoadFile(FilePath())) {
        m_arrCommon.clear();
        DeleteAll();
    }
    // Also reached after a file without groups, so Load ends with a group in either case and
    // returns TRUE.
    if (GetCount() == 0)
        BuildDefaults();
    return TRUE;
}

BOOL CWebUrlTree::Save()
{
    m_save.Saved();
    return SaveFile(FilePath()) ? TRUE : FALSE;
}

void CWebUrlTree::Serialize(CArchive& ar)
{
    CQVObjGroup::Serialize(ar);
    if (ar.IsStoring()) {
        SerializeFileHeader(ar, true);
        for (int g = 0; g < GetCount(); ++g) {
            CWebUrlGroup* group = Group(g);
            if (!group)
                continue;
            ar << group->m_strName << static_cast<uint32_t>(group->GetHeaderCount());
            for (int i = 0; i < group->GetCount(); ++i)
                if (const CWebUrlItem* link = group->Link(i))
                    ar << link->m_strName << link->m_strUrl << link->m_bCommon << link->m_wOpenMode << link->m_wValue1
                       << link->m_wValue2 << link->m_strHotKey;
        }
        std::string names;
        // Common links are stored by name in the list's order, which the flags alone could not
        // give back.
        for (const CWebUrlItem* link : m_arrCommon)
            names += link->m_strName + ",";
        ar << names;
        return;
    }
    m_arrCommon.clear();
    DeleteAll();
    if (!SerializeFileHeader(ar, true))
        return;
    // Older files hold no hot key field; reading one there would take the next link's name for it.
    const bool hasHotKeys = m_wVersion >= kMinVersion;
    bool filledHotKeys = false;
    // A group takes at least 5 bytes: one for its name and four for its link count.
    CheckCount(ar, m_dwCount, 1 + 4);
    for (uint32_t g = 0; g < m_dwCount; ++g) {
        auto* group = new CWebUrlGroup;
        // Added before it is read: when a read throws, the tree already holds the group and
        // DeleteAll can free it. The same goes for each link below.
        Add(group);
        ar >> group->m_strName;
        uint32_t links = 0;
        ar >> links;
        CheckCount(ar, links, kMinLinkBytes);
        for (uint32_t i = 0; i < links; ++i) {
            auto* link = new CWebUrlItem;
            group->Add(link);
            ar >> link->m_strName >> link->m_strUrl >> link->m_bCommon >> link->m_wOpenMode >> link->m_wValue1 >>
                link->m_wValue2;
            if (hasHotKeys)
                ar >> link->m_strHotKey;
            if (link->m_strHotKey.empty()) {
                link->m_strHotKey = GetPinyinInitials(link->m_strName);
                filledHotKeys = true;
            }
        }
        group->SetModified(false);
    }
    std::string names;
    ar >> names;
    std::vector<std::string> common;
    SplitString(names, common, ",");
    // Names without a link are passed over. The flag is set again so that it agrees with the list.
    for (const std::string& name : common)
        if (CWebUrlItem* link = FindLink(name)) {
            link->m_bCommon = 1;
            AddCommon(link);
        }
    // The next save writes hot keys, so the header must not name the older layout.
    if (m_wVersion < kMinVersion)
        m_wVersion = kMinVersion;
    // Hot keys made here are kept by the save at exit.
    m_bModified = filledHotKeys ? 1 : 0;
}

void CWebUrlTree::BuildDefaults()
{
    m_arrCommon.clear();
    DeleteAll();
    auto* group = new CWebUrlGroup("个股资讯");
    // The addresses hold the markers that ExpandUrlTemplate fills in: for code 600000 and market
    // SH, "**######" becomes "sh600000".
    group->Add(new CWebUrlItem("大事要闻", "", "https://finance.sina.com.cn/realstock/company/XXXXXX.@@/news.shtml"));
    group->Add(new CWebUrlItem("资金流向", "ZJLX", "https://data.eastmoney.com/zjlx/"));
    group->Add(new CWebUrlItem("Xview数据", "XSH", "https://data.eastmoney.com/zjlx/XXXXXX.html"));
    group->Add(new CWebUrlItem("大宗交易", "DZJY",
                               "https://data.eastmoney.com/dzjy/detail/XXXXXX.html?start=2009-01-01"));
    group->Add(new CWebUrlItem("东方财富F10", "DFCFF10", "https://emweb.securities.eastmoney.com/f10/**######"));
    Add(group);
    SetModified();
}

int CWebUrlTree::CommonIndexOf(const CWebUrlItem* link) const
{
    const auto it = std::find(m_arrCommon.begin(), m_arrCommon.end(), link);
    return it == m_arrCommon.end() ? -1 : static_cast<int>(it - m_arrCommon.begin());
}

CWebUrlItem* CWebUrlTree::FindLink(const std::string& name, CWebUrlGroup** groupOut) const
{
    if (name.empty())
        return nullptr;
    for (int g = 0; g < GetCount(); ++g) {
        CWebUrlGroup* group = Group(g);
        for (int i = 0; group && i < group->GetCount(); ++i)
            if (CWebUrlItem* link = group->Link(i); link && EqualsNoCase(link->m_strName, name)) {
                // Written on a hit only, so callers preset it to null.
                if (groupOut)
                    *groupOut = group;
                return link;
            }
    }
    return nullptr;
}

CWebUrlGroup* CWebUrlTree::FindGroup(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (int g = 0; g < GetCount(); ++g)
        if (CWebUrlGroup* group = Group(g); group && EqualsNoCase(group->m_strName, name))
            return group;
    return nullptr;
}

CWebUrlGroup* CWebUrlTree::GroupOf(const CWebUrlItem* link) const
{
    if (!link)
        return nullptr;
    // Goes by pointer, so links of equal names are told apart.
    for (int g = 0; g < GetCount(); ++g)
        if (CWebUrlGroup* group = Group(g); group && group->IndexOf(link) >= 0)
            return group;
    return nullptr;
}

CWebUrlGroup* CWebUrlTree::AddGroup(const std::string& name)
{
    if (name.empty() || FindGroup(name))
        return nullptr;
    auto* group = new CWebUrlGroup(name);
    Add(group);
    return group;
}

BOOL CWebUrlTree::AddLink(CWebUrlGroup* group, CWebUrlItem* link, BOOL checkName)
{
    // On FALSE the link stays with the caller; on TRUE the group has it.
    if (!group || !link || IndexOf(group) < 0 || HoldsLink(link))
        return FALSE;
    // Without this check two links may share a name, and lookups by name find the first.
    if (checkName && FindLink(link->m_strName))
        return FALSE;
    group->Add(link);
    if (link->m_bCommon)
        AddCommon(link);
    SetModified();
    return TRUE;
}

BOOL CWebUrlTree::MoveLink(CWebUrlGroup* target, CWebUrlItem* link)
{
    CWebUrlGroup* from = nullptr;
    // The lookup goes by name and must return this very link, so one standing behind an earlier
    // link of the same name is not moved.
    if (!target || !link || IndexOf(target) < 0 || FindLink(link->m_strName, &from) != link || from == target)
        return FALSE;
    from->Remove(link);
    target->Add(link);
    // The groups changed, and only the tree's flag makes the exit save it.
    SetModified();
    return TRUE;
}

BOOL CWebUrlTree::MoveLinkNextTo(CWebUrlItem* link, CWebUrlItem* target)
{
    CWebUrlGroup* from = GroupOf(link);
    CWebUrlGroup* to = GroupOf(target);
    if (!from || !to || link == target)
        return FALSE;
    if (from == to) {
        // The target's index is taken before the removal, so the direction of the move decides the
        // side. In A B C D, moving A to C takes index 2 and gives B C A D; moving D to B takes
        // index 1 and gives A D B C.
        const int at = to->IndexOf(target);
        from->Remove(link);
        to->InsertAt(at, link);
    } else {
        from->Remove(link);
        // From another group the link lands right after the target.
        to->InsertAt(to->IndexOf(target) + 1, link);
    }
    SetModified();
    return TRUE;
}

BOOL CWebUrlTree::RemoveLink(const std::string& name)
{
    CWebUrlGroup* group = nullptr;
    CWebUrlItem* link = FindLink(name, &group);
    if (!link)
        return FALSE;
    // Must come before the delete, or the list would keep a dangling pointer.
    DropCommon(link);
    SetModified();
    group->RemoveAndDelete(link);
    return TRUE;
}

BOOL CWebUrlTree::SetCommon(const std::string& name, BOOL common)
{
    CWebUrlItem* link = FindLink(name);
    if (!link)
        return FALSE;
    SetModified();
    link->m_bCommon = common ? 1 : 0;
    if (common)
        AddCommon(link);
    else
        DropCommon(link);
    return TRUE;
}

BOOL CWebUrlTree::DeleteGroup(const std::string& name, BOOL deleteLinks)
{
    CWebUrlGroup* group = FindGroup(name);
    if (!group)
        return FALSE;
    // The kOtherGroup group cannot hand its links to itself, so they go with it even when
    // deleteLinks is false.
    if (deleteLinks || EqualsNoCase(group->m_strName, kOtherGroup)) {
        for (int i = 0; i < group->GetCount(); ++i)
            DropCommon(group->Link(i));
    } else {
        CWebUrlGroup* other = FindGroup(kOtherGroup);
        if (!other)
            other = AddGroup(kOtherGroup);
        // The links themselves move: a common link stays common as it is.
        while (group->GetCount() > 0) {
            CQVObject* link = group->GetAt(0);
            // Taken out before it is handed on, so no link is in two groups at once. Taking index
            // 0 each time keeps the order.
            group->RemoveAt(0);
            other->Add(link);
        }
    }
    RemoveAndDelete(group);
    SetModified();
    return TRUE;
}

BOOL CWebUrlTree::RenameGroup(CWebUrlGroup* group, const std::string& name)
{
    if (!group || IndexOf(group) < 0 || name.empty())
        return FALSE;
    // Finding the group itself is fine: that allows changing only the case of its name.
    if (CWebUrlGroup* same = FindGroup(name); same && same != group)
        return FALSE;
    group->m_strName = name;
    SetModified();
    return TRUE;
}

std::vector<SWebLinkCandidate> CWebUrlTree::KeyboardCandidates(char typed) const
{
    std::vector<SWebLinkCandidate> out;
    for (int g = 0; g < GetCount(); ++g) {
        CWebUrlGroup* group = Group(g);
        for (int i = 0; group && i < group->GetCount(); ++i) {
            CWebUrlItem* link = group->Link(i);
            // Case counts here, unlike in the lookups by name.
            if (!link || link->m_strHotKey.empty() || link->m_strHotKey[0] != typed)
                continue;
            // The hot key is cut to six characters: "DFCFF10" is shown as "DFCFF1".
            out.push_back({link, link->m_strHotKey.substr(0, 6) + "  " + link->m_strName + "(资讯)"});
        }
    }
    return out;
}

void CWebUrlTree::AddCommon(CWebUrlItem* link)
{
    if (link && CommonIndexOf(link) < 0)
        m_arrCommon.push_back(link);
}

void CWebUrlTree::DropCommon(const CWebUrlItem* link)
{
    // Compares pointers without reading the link; m_bCommon is left to the caller.
    std::erase(m_arrCommon, link);
}
