#pragma once
// A layout page: the ordered cells of one chart-style window, with its name,
// stored as one .lyt file (file kind 521, always written as version 4):
//   u16 version 4, u16 subversion 1
//   group header: u16 subversion, u16 version, u16 kind 521, u16 state, u32 save time, u32 item count
//   name, market folder, scheme name, u32 predefined, short name
//   per item: u16 window kind, the item's own form
// Pages live at {root}{scheme}/{market code or PUBLIC}/{name}.lyt, and the
// global pages of the non-chart windows at {root}PUBLIC/{title}.lyt.

#include "foundation/objmodel/QVObject.h"
#include "platform/core/WinTypes.h"
#include "shell/layout/LayoutItemObj.h"

#include <string>

inline constexpr const char* kPublicFolderName = "PUBLIC";
inline constexpr const char* kLayoutFileExtension = "lyt";

class CLayoutItemGroup : public CQVObjGroup {
    QV_DECLARE_DYNCREATE(CLayoutItemGroup)
public:
    CLayoutItemGroup();
    ~CLayoutItemGroup() override;

    // Reading takes the names and items only from a file of kind 521 and
    // version 3 or higher; otherwise the page stays empty. An item of a kind
    // no factory knows, or a count the file cannot hold, throws (badIndex):
    // the page is abandoned, never saved over. Reading is not an edit: the
    // page is marked modified only when its short name had to be made.
    void Serialize(CArchive& ar) override;

    // Replaces the items and every member by deep copies of the source's.
    void CopyFrom(const CLayoutItemGroup* source);
    CLayoutItemObj* GetItem(int index) const { return GetAtAs<CLayoutItemObj>(index); }
    // Adds an item made by CreateLayoutItem (owned from then on); marks the page modified.
    CLayoutItemObj* AddItem(uint16_t kind);

    // {root}{scheme}/{market folder}/{name}.lyt, the folder created; the page
    // takes the name first. Empty when a part is not a valid name.
    std::string BuildFilePath(const std::string& name);
    // Reads the page at BuildFilePath(name); the stored name then replaces the
    // given one when it is a valid name. The page keeps the scheme and market
    // folder it was read from, whatever the file says, so it is always written
    // back where it lives.
    BOOL LoadFromFolder(const std::string& name);
    // Writes the page (atomically) to BuildFilePath(name); clears the modified flag.
    BOOL SaveToFolder(const std::string& name);
    // False while the page holds a record whose stored form is not known yet
    // (a star field before the star-field window registered its definition).
    bool CanBeStored() const;
    // Nothing unless all three are given and both names are valid; writes the
    // page under the new name and, once that is done, deletes the old file.
    BOOL Rename(const std::string& oldName, const std::string& newName, const std::string& newShortName);
    // Removes the page's file from its folder.
    BOOL DeleteFile();

    // Default pages: each appends its items.
    void BuildQuoteListPage();
    void BuildSectorPage();
    void BuildStarFieldPage();
    void BuildPoolPage();
    void BuildIntradayPage();
    void BuildTechnicalPage();
    void BuildFullScreenPage();
    void BuildBaseInfoPage();

    std::string m_strName;
    std::string m_strMarketFolder; // "PUBLIC", or a market code
    std::string m_strSchemeName;   // the scheme folder; a global page's file title
    uint32_t m_bPublic = 1;        // not stored: set by whoever loads the page
    uint32_t m_bPredefined = 0;
    std::string m_strShortName;    // pinyin initials of the name
    // The layout root (ending with '/') the page's paths are built under; not stored.
    std::string m_strRoot;

private:
    // Appends a full-view (or given) cell of a kind; setting word 2 as given.
    CLayoutItemObj* AddCell(uint16_t kind, float left, float right, float top, float bottom, uint32_t setting2);
    // The side quote panel at 80..100 percent, 200 pixels fixed, with records of these kinds.
    void AddSideQuotePanel(std::initializer_list<uint16_t> recordKinds);
    void DeleteItems();
    std::string FolderPath() const;
};
