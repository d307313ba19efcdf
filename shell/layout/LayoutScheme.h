#pragma once
// A layout scheme: a named set of pages, with pages shared by every market
// (the scheme's PUBLIC pages) and, per market, a market scheme holding that
// market's own pages and the index a chart window offers (own pages first,
// then the shared pages whose names no own page has).

#include "platform/core/WinTypes.h"
#include "shell/layout/LayoutItemGroup.h"

#include <memory>
#include <string>
#include <vector>

class CLayoutSchemeGroup;

using LayoutPageList = std::vector<std::unique_ptr<CLayoutItemGroup>>;

class CMarketLayoutScheme {
public:
    CMarketLayoutScheme(CLayoutSchemeGroup* scheme, const std::string& marketCode);

    // Replaces the own pages by the readable, non-empty pages of the market's folder.
    BOOL LoadPages();
    void RebuildIndex();
    CLayoutItemGroup* FindIndexedLayout(const std::string& name) const;
    // Among the scheme's PUBLIC pages (isPublic) or the market's own pages.
    CLayoutItemGroup* FindLayout(const std::string& name, BOOL isPublic) const;
    // {root}{scheme}/{market code or PUBLIC}/*.lyt; the folder is created.
    std::string GetSearchPattern(BOOL isPublic) const;
    // Removes the page from the model, deletes its file and the page.
    void DeleteLayout(CLayoutItemGroup* page);
    // Moves the page one place up (step -1) or down (+1) among the pages it
    // belongs to (the market's own or the scheme's PUBLIC pages); false when
    // it is not there or already at that end. The order lasts for the run:
    // pages are read back in file-name order.
    bool MoveLayout(CLayoutItemGroup* page, int step);
    // Adds a page of this market (owned); the index is rebuilt.
    CLayoutItemGroup* AddPage(std::unique_ptr<CLayoutItemGroup> page);
    // Writes every own page whose modified flag is set.
    BOOL SaveModified();

    const std::string& GetMarketCode() const { return m_strMarketCode; }
    const std::string& GetSchemeName() const;
    const LayoutPageList& Pages() const { return m_arrPages; }
    const std::vector<CLayoutItemGroup*>& Index() const { return m_arrIndex; }
    CLayoutSchemeGroup* GetScheme() const { return m_pScheme; }

private:
    std::string MarketFolder() const;

    CLayoutSchemeGroup* m_pScheme;
    std::string m_strMarketCode;
    LayoutPageList m_arrPages;
    std::vector<CLayoutItemGroup*> m_arrIndex; // not owned
};

class CLayoutSchemeGroup {
public:
    // root: the layout root, ending with '/'.
    CLayoutSchemeGroup(const std::string& root, const std::string& name);
    ~CLayoutSchemeGroup();

    // The PUBLIC pages, then one market scheme per market whose code holds no
    // '$'. TRUE when the scheme has at least one page; otherwise it keeps no
    // market scheme.
    BOOL Load(const std::vector<std::string>& marketCodes);
    BOOL LoadPublicPages();
    // {root}{scheme}/PUBLIC/, with "*.lyt" when asked; the folder is created.
    std::string GetPublicFolder(BOOL pattern) const;
    CMarketLayoutScheme* FindMarketScheme(const std::string& marketCode) const;
    // Adds one market scheme per market whose code holds no '$', indexes built.
    void AddMarketSchemes(const std::vector<std::string>& marketCodes, bool createFolders);
    void RebuildIndexes();
    // Adds a PUBLIC page (owned) and rebuilds every index.
    CLayoutItemGroup* AddPublicPage(std::unique_ptr<CLayoutItemGroup> page);
    // Takes a PUBLIC page out of the list and rebuilds every index; the caller owns it.
    std::unique_ptr<CLayoutItemGroup> TakePublicPage(CLayoutItemGroup* page);
    // A PUBLIC page one place up (-1) or down (+1); every index rebuilt.
    bool MovePublicPage(CLayoutItemGroup* page, int step);
    // Modified PUBLIC pages, then each market scheme's.
    BOOL SaveModified();
    void DeletePublicPages();
    void Clear();

    const std::string& GetName() const { return m_strName; }
    const std::string& GetShortName() const { return m_strShortName; }
    const std::string& GetRoot() const { return m_strRoot; }
    const LayoutPageList& PublicPages() const { return m_arrPublicPages; }
    // Titles of the PUBLIC page files the last LoadPublicPages could not take
    // and set aside as damaged (told by the page's reader); a file that could
    // not be read and stays in place is not among them.
    const std::vector<std::string>& UnreadPublicPages() const { return m_arrUnreadPublicPages; }
    const std::vector<std::unique_ptr<CMarketLayoutScheme>>& MarketSchemes() const { return m_arrMarkets; }
    // A new page of this scheme (not added anywhere) that reads and writes in its folder.
    std::unique_ptr<CLayoutItemGroup> NewPage(const std::string& marketFolder) const;

private:
    std::string m_strRoot;
    std::string m_strName;
    std::string m_strShortName;
    std::vector<std::unique_ptr<CMarketLayoutScheme>> m_arrMarkets;
    LayoutPageList m_arrPublicPages;
    std::vector<std::string> m_arrUnreadPublicPages;
};

// Titles of the .lyt entries in a folder, sorted (the platform lists in no
// fixed order). A folder or a link standing under such a name is listed too:
// reading it tells the damage and puts it aside.
std::vector<std::string> ListLayoutFileTitles(const std::string& folder);
// Names of the sub-folders of a folder, sorted; "." and ".." never appear.
std::vector<std::string> ListSubFolders(const std::string& folder);
