#pragma once
// The user's per-security web links ("个股相关网站链接"): named groups of
// links whose address is a template (UrlTemplate.h), a list of common links
// that the web region shows as tabs, and the links' hot keys for the keyboard
// wizard. Kept whole in urlset.dat in the user folder; a missing, empty or
// damaged file gives the built-in group "个股资讯".

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "platform/save/PendingSave.h"

#include <cstdint>
#include <string>
#include <vector>

class CWebUrlItem : public CQVArchiveObj {
    QV_DECLARE_DYNCREATE(CWebUrlItem)
public:
    static constexpr size_t kMaxNameBytes = 12; // six Chinese characters
    enum OpenMode : uint16_t { openInside = 0, openOutside = 1 };

    CWebUrlItem() = default;
    CWebUrlItem(std::string name, std::string hotKey, std::string url);
    void CopyFrom(const CWebUrlItem& other);
    bool OpensOutside() const { return m_wOpenMode == openOutside; }

    std::string m_strName;
    std::string m_strHotKey; // upper case
    std::string m_strUrl;    // the address template
    uint16_t m_wOpenMode = openInside;
    uint16_t m_wValue1 = 0; // stored and copied, not interpreted
    uint16_t m_wValue2 = 2;
    uint32_t m_bCommon = 0;
};

class CWebUrlGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CWebUrlGroup)
public:
    CWebUrlGroup() = default;
    explicit CWebUrlGroup(std::string name) : m_strName(std::move(name)) {}
    ~CWebUrlGroup() override { DeleteAll(); }
    CWebUrlItem* Link(int i) const { return GetAtAs<CWebUrlItem>(i); }

    std::string m_strName;
};

// What the keyboard wizard lists for a link.
struct SWebLinkCandidate {
    CWebUrlItem* link;
    std::string caption; // hot key (at most 6 characters), two blanks, name, "(资讯)"
};

class CWebUrlTree : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CWebUrlTree)
public:
    static constexpr const char* kFileName = "urlset.dat";
    static constexpr const char* kOtherGroup = "其它";
    static constexpr uint16_t kMinVersion = 3; // hot keys are stored from version 3 on

    CWebUrlTree();
    ~CWebUrlTree() override;

    static CWebUrlTree* GetGlobal();
    static void SetGlobal(CWebUrlTree* tree);

    void SetFolder(const std::string& folder) { m_strFolder = folder; }
    std::string FilePath() const { return m_strFolder + kFileName; }
    // Reads urlset.dat; with no group read, the built-in set (marked modified).
    BOOL Load();
    BOOL Save();
    // A change of the user's: modified, and the file written soon after;
    // false only clears the flag.
    void SetModified(bool modified = true)
    {
        CQVObjGroup::SetModified(modified);
        if (modified)
            m_save.MarkChanged();
    }
    void Serialize(CArchive& ar) override;
    void BuildDefaults();

    CWebUrlGroup* Group(int i) const { return GetAtAs<CWebUrlGroup>(i); }
    const std::vector<CWebUrlItem*>& CommonLinks() const { return m_arrCommon; }
    int CommonIndexOf(const CWebUrlItem* link) const;

    // Names compare without regard to ASCII case; an empty name finds nothing.
    CWebUrlItem* FindLink(const std::string& name, CWebUrlGroup** group = nullptr) const;
    CWebUrlGroup* FindGroup(const std::string& name) const;
    CWebUrlGroup* GroupOf(const CWebUrlItem* link) const;
    bool HoldsLink(const CWebUrlItem* link) const { return GroupOf(link) != nullptr; }

    CWebUrlGroup* AddGroup(const std::string& name);
    // The group takes the link when it is added (TRUE); otherwise the caller keeps it.
    BOOL AddLink(CWebUrlGroup* group, CWebUrlItem* link, BOOL checkName);
    BOOL MoveLink(CWebUrlGroup* group, CWebUrlItem* link);
    BOOL MoveLinkNextTo(CWebUrlItem* link, CWebUrlItem* target);
    BOOL RemoveLink(const std::string& name);
    BOOL SetCommon(const std::string& name, BOOL common);
    BOOL DeleteGroup(const std::string& name, BOOL deleteLinks);
    BOOL RenameGroup(CWebUrlGroup* group, const std::string& name);

    // Every link whose hot key starts with the typed character (as typed).
    std::vector<SWebLinkCandidate> KeyboardCandidates(char typed) const;

private:
    void AddCommon(CWebUrlItem* link);
    void DropCommon(const CWebUrlItem* link);

    std::string m_strFolder;
    std::vector<CWebUrlItem*> m_arrCommon; // not owned: links of the groups
    CPendingSave m_save{[this] {
        if (IsModified())
            Save();
    }};
};
