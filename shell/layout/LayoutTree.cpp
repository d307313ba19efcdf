/*
 * Builds the layout model from the folders under the root and writes it back. Sub-folders become
 * schemes, except PUBLIC, whose files become global pages that belong to no scheme. Load puts
 * aside whatever blocks the program's own folders, reads what is there and builds default pages in
 * memory where they are missing. Such changes set m_bModified, which makes the next SaveAll write
 * the global pages whether or not their own flags are set; scheme pages are written by their own
 * flags.
 */
#include "shell/layout/LayoutTree.h"

#include "foundation/util/FileErrors.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/PathUtil.h"
#include "platform/core/File.h"
#include "foundation/util/Pinyin.h"
#include "resources/StringTable.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutNames.h"

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>

namespace {
// Not owned. SetGlobal only replaces the pointer, so whoever destroys the tree has to set another
// one or null first.
CLayoutTree* g_pLayoutTree = nullptr;

// A built-in page: its name from the string table and the builder of its cells.
struct SDefaultPage {
    // The loaded text is also the page's file title: Load looks for it among the titles of damaged
    // files.
    unsigned nameId;
    void (CLayoutItemGroup::*build)();
};

// The pages of the default scheme, for every market.
const SDefaultPage kDefaultSchemePages[] = {
    {CLayoutTree::IDS_PAGE_INTRADAY, &CLayoutItemGroup::BuildIntradayPage},
    {CLayoutTree::IDS_PAGE_TECHNICAL, &CLayoutItemGroup::BuildTechnicalPage},
    {CLayoutTree::IDS_PAGE_FULL_SCREEN, &CLayoutItemGroup::BuildFullScreenPage},
    {CLayoutTree::IDS_PAGE_BASE_INFO, &CLayoutItemGroup::BuildBaseInfoPage},
};

// Something that is no folder (a file, a loop of links) standing where the
// program keeps one of its own folders is damage: told once and put aside,
// so the folder can be made again. True when that was done.
bool SetAsideWhatIsNoFolder(const std::string& root, const std::string& name)
{
    const std::string path = root + name;
    struct stat st;
    if (!PathEntryExists(path))
        return false;
    // stat follows links, so a link to a folder passes as a folder. A plain file gives ENOTDIR and
    // a loop of links gives its own error; a link whose target is missing gives ENOENT and is left
    // alone.
    const int error = ::stat(path.c_str(), &st) == 0 ? (S_ISDIR(st.st_mode) ? 0 : ENOTDIR) : errno;
    if (error == 0 || error == ENOENT)
        return false;
    ReportFileException(CFileException(CFileException::CauseFromErrno(error), error, path), name);
    // True only when the move succeeded, because Load makes the contents anew on the strength of
    // this result.
    return MoveFileAside(path);
}

std::unique_ptr<CLayoutItemGroup> NewDefaultSchemePage(const CLayoutSchemeGroup& scheme, const SDefaultPage& d)
{
    std::unique_ptr<CLayoutItemGroup> page = scheme.NewPage(kPublicFolderName);
    page->m_strName = LoadResString(d.nameId);
    // The page is marked before its cells are built and is not yet in any list; the caller hands
    // it to AddPublicPage.
    page->m_bPredefined = 1;
    ((*page).*d.build)();
    return page;
}
} // namespace

CLayoutTree* CLayoutTree::GetGlobal()
{
    return g_pLayoutTree;
}

void CLayoutTree::SetGlobal(CLayoutTree* tree)
{
    g_pLayoutTree = tree;
}

std::vector<std::string> CLayoutTree::MarketCodesOf(const CSecuritiesList& list)
{
    std::vector<std::string> codes;
    // Null entries are skipped, so the result can be shorter than GetMarketCount(). Codes with '$'
    // stay in it; the schemes filter them out themselves.
    for (int i = 0; i < list.GetMarketCount(); ++i)
        if (const CSecMarket* market = list.GetMarketAt(i))
            codes.push_back(market->GetCode());
    return codes;
}

CLayoutTree::CLayoutTree(const std::string& root, std::vector<std::string> marketCodes)
    : m_strRoot(root), m_arrMarketCodes(std::move(marketCodes))
{
    // Paths are made by appending a name straight to the root: without the separator "/a/layout"
    // and "X" would become "/a/layoutX".
    EnsureTrailingBackslash(m_strRoot);
}

CLayoutTree::~CLayoutTree() = default;

BOOL CLayoutTree::Load()
{
    CreateFolderOfPath(m_strRoot);
    const std::string defaultScheme = LoadResString(IDS_DEFAULT_SCHEME);
    // This has to come before the folders are listed: ListSubFolders passes over anything that is
    // no folder, and the default scheme's folder could not be created while something else holds
    // its name.
    const bool defaultSchemeSetAside = SetAsideWhatIsNoFolder(m_strRoot, defaultScheme);
    // The folder of the default scheme's built-in pages, when that scheme is there.
    const bool defaultPagesSetAside =
        !defaultSchemeSetAside && SetAsideWhatIsNoFolder(m_strRoot, defaultScheme + "/" + kPublicFolderName);
    // The result is not needed: with no such folder listed, publicSeen stays false and the default
    // pages are made at the end.
    SetAsideWhatIsNoFolder(m_strRoot, kPublicFolderName);
    bool publicSeen = false;
    for (const std::string& folder : ListSubFolders(m_strRoot)) {
        if (folder == kPublicFolderName) {
            publicSeen = true;
            LoadPublic();
            continue;
        }
        // A folder whose name could not have been made by us is no scheme.
        if (!IsValidSchemeName(folder) || FindScheme(folder))
            continue;
        auto scheme = std::make_unique<CLayoutSchemeGroup>(m_strRoot, folder);
        // Load also fills UnreadPublicPages(), which the loop below depends on.
        const bool loaded = scheme->Load(m_arrMarketCodes);
        // A damaged built-in page of the default scheme was set aside: it is
        // made again (and written at exit), so the user keeps the page.
        bool remade = false;
        if (folder == defaultScheme)
            for (const SDefaultPage& d : kDefaultSchemePages) {
                const std::string name = LoadResString(d.nameId);
                const auto& unread = scheme->UnreadPublicPages();
                // All four pages are made again when their folder was put aside, otherwise just
                // those whose files were damaged. If only the technical page was damaged, one page
                // is remade and the other three stay as loaded. A page the user deleted is in
                // neither case and does not come back.
                if (!defaultPagesSetAside && std::find(unread.begin(), unread.end(), name) == unread.end())
                    continue;
                scheme->AddPublicPage(NewDefaultSchemePage(*scheme, d));
                remade = true;
            }
        if (remade) {
            // Load drops the market schemes when it finds no page at all. They are needed again
            // now, since the test below keeps only schemes that have some.
            if (scheme->MarketSchemes().empty())
                scheme->AddMarketSchemes(m_arrMarketCodes, false);
            m_bModified = true;
        }
        if ((loaded || remade) && !scheme->MarketSchemes().empty())
            m_arrSchemes.push_back(std::move(scheme));
    }
    // The default scheme is made when there is none, and made again when what
    // stood in its place was put aside.
    if (m_arrSchemes.empty() || (defaultSchemeSetAside && !FindScheme(defaultScheme)))
        CreateDefaultScheme();
    // This covers a missing folder; LoadPublic itself covers one that exists but yields no usable
    // page.
    if (!publicSeen)
        CreateDefaultPublicPages();
    return TRUE;
}

std::unique_ptr<CLayoutItemGroup> CLayoutTree::NewGlobalPage(const std::string& title) const
{
    auto page = std::make_unique<CLayoutItemGroup>();
    page->m_strRoot = m_strRoot;
    page->m_strName = title;
    // A global page has no scheme, so this field holds its file title instead. SavePublic builds
    // the file name from it and FindPublicPage searches by it, while m_strName may differ.
    page->m_strSchemeName = title;
    page->m_strMarketFolder = kPublicFolderName;
    page->m_bPublic = 1;
    return page;
}

void CLayoutTree::LoadPublic()
{
    m_arrPublicPages.clear();
    const std::string folder = PublicFolder();
    for (const std::string& title : ListLayoutFileTitles(folder)) {
        if (!IsValidPageName(title))
            continue;
        std::unique_ptr<CLayoutItemGroup> page = NewGlobalPage(title);
        if (page->LoadFile(folder + title + "." + kLayoutFileExtension) != 1 || page->GetCount() == 0)
            continue;
        // A global page is written back to the file it came from.
        page->m_strSchemeName = title;
        page->m_strMarketFolder = kPublicFolderName;
        // The title passed the same check above, so it can stand in for a name that does not.
        if (!IsValidPageName(page->m_strName))
            page->m_strName = title;
        m_arrPublicPages.push_back(std::move(page));
    }
    if (m_arrPublicPages.empty())
        CreateDefaultPublicPages();
}

void CLayoutTree::SavePublic()
{
    const std::string folder = PublicFolder();
    // The default pages are made again at each start while the folder is
    // missing: it is not made with one of them left out, which the next start
    // would never bring back.
    const bool allStorable = std::all_of(m_arrPublicPages.begin(), m_arrPublicPages.end(),
                                         [](const auto& p) { return p->CanBeStored(); });
    // With four default pages, one of them not storable, and no folder, nothing is written and the
    // next start builds all four again. If the folder exists, the other three are still written.
    if (!allStorable && DirectoryExists(folder) != 1)
        return;
    CreateFolderOfPath(folder);
    for (const auto& page : m_arrPublicPages) {
        // The scheme name field becomes part of a path here, so it is checked again just before
        // use.
        if (page->GetCount() == 0 || !IsValidPageName(page->m_strSchemeName) || !page->CanBeStored())
            continue;
        if (m_bModified || page->IsModified())
            page->SaveFile(folder + page->m_strSchemeName + "." + kLayoutFileExtension);
    }
}

BOOL CLayoutTree::SaveAll()
{
    m_save.Saved();
    for (const auto& scheme : m_arrSchemes)
        scheme->SaveModified();
    // A page changed by itself may leave m_bModified unset, so the pages' own flags are asked as
    // well.
    const bool pagesModified = std::any_of(m_arrPublicPages.begin(), m_arrPublicPages.end(),
                                           [](const auto& p) { return p->IsModified(); });
    if (m_bModified || pagesModified)
        SavePublic();
    // Cleared only after SavePublic, which reads it to decide whether to write unmodified pages
    // too.
    m_bModified = false;
    return TRUE;
}

void CLayoutTree::CreateDefaultPublicPages()
{
    static const SDefaultPage kPages[] = {
        {IDS_PAGE_QUOTE_LIST, &CLayoutItemGroup::BuildQuoteListPage},
        {IDS_PAGE_SECTOR, &CLayoutItemGroup::BuildSectorPage},
        {IDS_PAGE_STAR_FIELD, &CLayoutItemGroup::BuildStarFieldPage},
        {IDS_PAGE_POOL, &CLayoutItemGroup::BuildPoolPage},
    };
    // Pages are appended without clearing or a check for equal names, so the list has to be empty
    // on entry.
    for (const SDefaultPage& d : kPages) {
        std::unique_ptr<CLayoutItemGroup> page = NewGlobalPage(LoadResString(d.nameId));
        ((*page).*d.build)();
        m_arrPublicPages.push_back(std::move(page));
    }
    m_bModified = true;
}

void CLayoutTree::CreateDefaultScheme()
{
    auto scheme = std::make_unique<CLayoutSchemeGroup>(m_strRoot, LoadResString(IDS_DEFAULT_SCHEME));
    // AddPublicPage rebuilds the indexes of existing market schemes, and there are none yet;
    // AddMarketSchemes below builds them with these pages in place.
    for (const SDefaultPage& d : kDefaultSchemePages)
        scheme->AddPublicPage(NewDefaultSchemePage(*scheme, d));
    // Called to create the folder; the path itself is not used.
    scheme->GetPublicFolder(FALSE);
    scheme->AddMarketSchemes(m_arrMarketCodes, true);
    m_arrSchemes.push_back(std::move(scheme));
    m_bModified = true;
}

CLayoutSchemeGroup* CLayoutTree::FindScheme(const std::string& name) const
{
    if (name.empty())
        return nullptr;
    for (const auto& scheme : m_arrSchemes)
        if (scheme->GetName() == name)
            return scheme.get();
    return nullptr;
}

CMarketLayoutScheme* CLayoutTree::FindMarketScheme(const std::string& scheme, const std::string& marketCode) const
{
    const CLayoutSchemeGroup* found = FindScheme(scheme);
    return found ? found->FindMarketScheme(marketCode) : nullptr;
}

CLayoutItemGroup* CLayoutTree::FindPage(const std::string& scheme, const std::string& marketCode,
                                        const std::string& name) const
{
    if (scheme.empty() || marketCode.empty() || name.empty())
        return nullptr;
    for (const auto& s : m_arrSchemes) {
        if (s->GetName() != scheme)
            continue;
        // The market's own page wins over a shared page of the same name, as in the index. If
        // market SH has its own "A" and the scheme shares another "A", SH gets its own and the
        // other markets get the shared one.
        if (const CMarketLayoutScheme* market = s->FindMarketScheme(marketCode))
            if (CLayoutItemGroup* page = market->FindLayout(name, FALSE))
                return page;
        for (const auto& page : s->PublicPages())
            if (page->m_strName == name)
                return page.get();
    }
    return nullptr;
}

CLayoutItemGroup* CLayoutTree::FindPublicPage(const std::string& title) const
{
    for (const auto& page : m_arrPublicPages)
        if (page->m_strSchemeName == title)
            return page.get();
    return nullptr;
}

int CLayoutTree::CreateScheme(const std::string& name, const std::vector<const CLayoutItemGroup*>& pages)
{
    if (!IsValidSchemeName(name) || FindScheme(name))
        return 0;
    auto scheme = std::make_unique<CLayoutSchemeGroup>(m_strRoot, name);
    scheme->GetPublicFolder(FALSE);
    for (const CLayoutItemGroup* source : pages) {
        if (!source)
            continue;
        std::unique_ptr<CLayoutItemGroup> copy = scheme->NewPage(kPublicFolderName);
        // The fields below are set after the copy, so whatever CopyFrom brings over from the
        // source's scheme is replaced and the page is saved under the new one.
        copy->CopyFrom(source);
        copy->m_strRoot = m_strRoot;
        copy->m_strSchemeName = name;
        copy->m_strMarketFolder = kPublicFolderName;
        copy->m_bPublic = 1;
        copy->m_strShortName = GetPinyinInitials(copy->m_strName);
        // Each copy is written at once, and only one that reached the disk joins the scheme. Of
        // three sources, one empty and one failing to save, the scheme gets one page.
        if (copy->GetCount() == 0 || !copy->SaveToFolder(copy->m_strName))
            continue;
        scheme->AddPublicPage(std::move(copy));
    }
    scheme->AddMarketSchemes(m_arrMarketCodes, false);
    // Without a single stored page the scheme object is discarded and the tree stays unchanged.
    if (scheme->PublicPages().empty())
        return 0;
    m_arrSchemes.push_back(std::move(scheme));
    m_bModified = true;
    return 1;
}

int CLayoutTree::DeleteScheme(const std::string& name)
{
    auto it = std::find_if(m_arrSchemes.begin(), m_arrSchemes.end(),
                           [&](const auto& s) { return s->GetName() == name; });
    if (it == m_arrSchemes.end())
        return 0;
    const std::string folder = m_strRoot + name;
    // The whole folder tree goes, so the name must be a plain path component and the folder must
    // lie inside the root. If either test fails, the scheme leaves the model but the disk is
    // untouched.
    if (IsValidSchemeName(name) && IsPathInside(m_strRoot, folder))
        DeleteDirectoryTree(folder);
    // Destroys the scheme with its pages, so windows have to let go of them beforehand. The name
    // is not read after this point, so it may be a reference to the scheme's own name.
    m_arrSchemes.erase(it);
    return 1;
}

int CLayoutTree::RestoreDefaults()
{
    std::string folder = m_strRoot;
    // Turns "/a/layout/" into "/a/layout"; the size test keeps a lone "/" from becoming empty.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    // On failure the model in memory stays as it was. On success it is left empty, and the
    // defaults come from the next Load.
    if (!DeleteDirectoryTree(folder))
        return 0;
    m_arrSchemes.clear();
    m_arrPublicPages.clear();
    return 1;
}
