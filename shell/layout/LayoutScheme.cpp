/*
 * Keeps the pages of one scheme in memory and moves them between lists and .lyt files under
 * {root}{scheme}/. The scheme owns the shared pages and the market schemes; a market scheme owns
 * its market's pages and an index of plain pointers into both lists. Load reads the shared pages
 * first, then each market's pages, then builds that market's index, which needs both lists.
 * Adding, taking out or moving a page rebuilds the affected indexes, while LoadPages and
 * LoadPublicPages leave that to their caller.
 */
#include "shell/layout/LayoutScheme.h"

#include "foundation/util/FolderUtil.h"
#include "foundation/util/Pinyin.h"
#include "platform/core/File.h"
#include "resources/StringTable.h"
#include "shell/layout/LayoutNames.h"

#include <algorithm>
#include <filesystem>

namespace {
constexpr unsigned kRetiredPageNameId = 63663; // "个股资讯": no longer a page of its own

bool IsTradedMarketCode(const std::string& code)
{
    return code.find('$') == std::string::npos;
}
} // namespace

namespace {
// Swaps the page with its neighbour in the list; false when it is not there
// or has no neighbour on that side.
bool MoveInList(LayoutPageList& pages, const CLayoutItemGroup* page, int step)
{
    auto it = std::find_if(pages.begin(), pages.end(), [&](const auto& p) { return p.get() == page; });
    // The end() test comes first because it + 1 may only be formed for a page that was found. Of
    // step only the sign counts: -3 also moves one place, and with three pages a positive step on
    // the last one gives false.
    if (it == pages.end() || (step < 0 && it == pages.begin()) || (step > 0 && it + 1 == pages.end()) || step == 0)
        return false;
    // The owning pointers are swapped, not the pages, so page addresses stay valid; an index built
    // earlier still has the old order until it is rebuilt.
    std::iter_swap(it, step < 0 ? it - 1 : it + 1);
    return true;
}

// Names the keep function gives for the entries of a folder, sorted (the
// platform lists in no fixed order); an unreadable folder gives none.
template <typename Keep>
std::vector<std::string> ListFolder(const std::string& folder, Keep keep)
{
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms do not throw: a folder that cannot be opened gives no turn of the loop,
    // and a failure midway ends it with the names found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (std::string name; keep(*it, name))
            names.push_back(std::move(name));
    // Names compare byte by byte, so "B" comes before "a"; loaded pages take this order.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

std::vector<std::string> ListLayoutFileTitles(const std::string& folder)
{
    return ListFolder(folder, [](const std::filesystem::directory_entry& e, std::string& title) {
        // The extension must match exactly, letter case included. The stem drops only the last
        // extension: "a.b.lyt" gives the title "a.b".
        if (e.path().extension() != std::string(".") + kLayoutFileExtension)
            return false;
        title = e.path().stem().string();
        return true;
    });
}

std::vector<std::string> ListSubFolders(const std::string& folder)
{
    return ListFolder(folder, [](const std::filesystem::directory_entry& e, std::string& name) {
        std::error_code ec;
        // This test follows links, so a link to a folder counts as a folder; an entry that cannot
        // be examined is left out.
        if (!e.is_directory(ec))
            return false;
        name = e.path().filename().string();
        return true;
    });
}

// ---- market scheme -------------------------------------------------------------

CMarketLayoutScheme::CMarketLayoutScheme(CLayoutSchemeGroup* scheme, const std::string& marketCode)
    : m_pScheme(scheme), m_strMarketCode(marketCode)
{
}

const std::string& CMarketLayoutScheme::GetSchemeName() const
{
    return m_pScheme->GetName();
}

std::string CMarketLayoutScheme::MarketFolder() const
{
    // The market code becomes a folder name, so it has to pass the name check. The empty result
    // means "no folder", and callers test for it before they touch the disk.
    if (!IsValidLayoutName(m_strMarketCode))
        return {};
    return m_pScheme->GetRoot() + GetSchemeName() + "/" + m_strMarketCode + "/";
}

std::string CMarketLayoutScheme::GetSearchPattern(BOOL isPublic) const
{
    const std::string folder = isPublic ? m_pScheme->GetPublicFolder(FALSE) : MarketFolder();
    if (folder.empty())
        return {};
    // AddMarketSchemes calls this method for this side effect alone and drops the returned
    // pattern.
    CreateFolderOfPath(folder);
    return folder + "*." + kLayoutFileExtension;
}

BOOL CMarketLayoutScheme::LoadPages()
{
    // This destroys the old pages while m_arrIndex may still point to them, so RebuildIndex must
    // follow before the index is used.
    m_arrPages.clear();
    const std::string folder = MarketFolder();
    if (folder.empty())
        return TRUE;
    CreateFolderOfPath(folder);
    for (const std::string& title : ListLayoutFileTitles(folder)) {
        std::unique_ptr<CLayoutItemGroup> page = m_pScheme->NewPage(m_strMarketCode);
        // DeleteLayout and MoveLayout choose the list to search by this flag, so it has to be 0
        // for a page in m_arrPages.
        page->m_bPublic = 0;
        if (page->LoadFromFolder(title) && page->GetCount() > 0)
            m_arrPages.push_back(std::move(page));
    }
    return TRUE;
}

void CMarketLayoutScheme::RebuildIndex()
{
    // Both lists keep their order. With own pages A and B and shared pages B and C, the index is
    // A, the own B, then C.
    m_arrIndex.clear();
    for (const auto& page : m_arrPages)
        m_arrIndex.push_back(page.get());
    // A market page hides the shared page of the same name.
    for (const auto& shared : m_pScheme->PublicPages())
        if (!FindLayout(shared->m_strName, FALSE))
            m_arrIndex.push_back(shared.get());
}

CLayoutItemGroup* CMarketLayoutScheme::FindIndexedLayout(const std::string& name) const
{
    for (CLayoutItemGroup* page : m_arrIndex)
        if (page->m_strName == name)
            return page;
    return nullptr;
}

CLayoutItemGroup* CMarketLayoutScheme::FindLayout(const std::string& name, BOOL isPublic) const
{
    const LayoutPageList& pages = isPublic ? m_pScheme->PublicPages() : m_arrPages;
    for (const auto& page : pages)
        if (page->m_strName == name)
            return page.get();
    return nullptr;
}

CLayoutItemGroup* CMarketLayoutScheme::AddPage(std::unique_ptr<CLayoutItemGroup> page)
{
    // The page's place is overwritten with this market's, wherever it was made. Names are not
    // compared with those already present; of two equal ones FindLayout returns the first.
    page->m_bPublic = 0;
    page->m_strSchemeName = GetSchemeName();
    page->m_strMarketFolder = m_strMarketCode;
    page->m_strRoot = m_pScheme->GetRoot();
    CLayoutItemGroup* added = page.get();
    m_arrPages.push_back(std::move(page));
    RebuildIndex();
    return added;
}

void CMarketLayoutScheme::DeleteLayout(CLayoutItemGroup* page)
{
    if (!page)
        return;
    // Holds the page until the function returns, so it outlives the index rebuild and can still
    // delete its file. The caller's pointer dangles afterwards.
    std::unique_ptr<CLayoutItemGroup> owned;
    if (page->m_bPublic) {
        owned = m_pScheme->TakePublicPage(page);
    } else {
        auto it = std::find_if(m_arrPages.begin(), m_arrPages.end(), [&](const auto& p) { return p.get() == page; });
        if (it != m_arrPages.end()) {
            owned = std::move(*it);
            m_arrPages.erase(it);
        }
        RebuildIndex();
    }
    // A page found in neither list keeps its file.
    if (owned)
        owned->DeleteFile();
}

bool CMarketLayoutScheme::MoveLayout(CLayoutItemGroup* page, int step)
{
    if (!page)
        return false;
    if (page->m_bPublic)
        return m_pScheme->MovePublicPage(page, step);
    if (!MoveInList(m_arrPages, page, step))
        return false;
    // Own pages stand in this market's index only, so no other index needs rebuilding; a shared
    // page goes through MovePublicPage, which rebuilds them all.
    RebuildIndex();
    return true;
}

BOOL CMarketLayoutScheme::SaveModified()
{
    for (const auto& page : m_arrPages)
        if (page->IsModified() && page->CanBeStored())
            page->SaveToFolder(page->m_strName);
    return TRUE;
}

// ---- scheme --------------------------------------------------------------------

CLayoutSchemeGroup::CLayoutSchemeGroup(const std::string& root, const std::string& name)
    : m_strRoot(root), m_strName(name), m_strShortName(GetPinyinInitials(name))
{
}

CLayoutSchemeGroup::~CLayoutSchemeGroup()
{
    Clear();
}

std::unique_ptr<CLayoutItemGroup> CLayoutSchemeGroup::NewPage(const std::string& marketFolder) const
{
    auto page = std::make_unique<CLayoutItemGroup>();
    page->m_strRoot = m_strRoot;
    page->m_strSchemeName = m_strName;
    page->m_strMarketFolder = marketFolder;
    // The folder name alone decides whether the page is shared. Its own name is not set here.
    page->m_bPublic = marketFolder == kPublicFolderName ? 1 : 0;
    return page;
}

std::string CLayoutSchemeGroup::GetPublicFolder(BOOL pattern) const
{
    // The scheme rule also refuses "PUBLIC", so a scheme can never take the global pages' folder
    // for its own.
    if (!IsValidSchemeName(m_strName))
        return {};
    const std::string folder = m_strRoot + m_strName + "/" + kPublicFolderName + "/";
    CreateFolderOfPath(folder);
    return pattern ? folder + "*." + kLayoutFileExtension : folder;
}

BOOL CLayoutSchemeGroup::LoadPublicPages()
{
    m_arrPublicPages.clear();
    m_arrUnreadPublicPages.clear();
    const std::string folder = GetPublicFolder(FALSE);
    if (folder.empty())
        return TRUE;
    const std::string retired = LoadResString(kRetiredPageNameId);
    for (const std::string& title : ListLayoutFileTitles(folder)) {
        // The titles were all listed before the loop, so removing a file here does not disturb the
        // walk.
        if (title == retired) {
            std::filesystem::remove(folder + title + "." + kLayoutFileExtension);
            continue;
        }
        // A page that loads with at least one item joins the list. Otherwise its title is recorded
        // only if the file has gone from its place, which lets CLayoutTree::Load make a built-in
        // page again; a file still there is just left out.
        std::unique_ptr<CLayoutItemGroup> page = NewPage(kPublicFolderName);
        if (page->LoadFromFolder(title) && page->GetCount() > 0)
            m_arrPublicPages.push_back(std::move(page));
        else if (!PathEntryExists(folder + title + "." + kLayoutFileExtension))
            m_arrUnreadPublicPages.push_back(title); // set aside; one still there is never written over
    }
    return TRUE;
}

void CLayoutSchemeGroup::AddMarketSchemes(const std::vector<std::string>& marketCodes, bool createFolders)
{
    for (const std::string& code : marketCodes) {
        // A repeated code, or a second call with the same codes, adds nothing. No page file is
        // read here, so a new market scheme starts with the shared pages alone.
        if (!IsTradedMarketCode(code) || FindMarketScheme(code))
            continue;
        auto market = std::make_unique<CMarketLayoutScheme>(this, code);
        if (createFolders)
            market->GetSearchPattern(FALSE);
        market->RebuildIndex();
        m_arrMarkets.push_back(std::move(market));
    }
}

BOOL CLayoutSchemeGroup::Load(const std::vector<std::string>& marketCodes)
{
    LoadPublicPages();
    bool anyOwnPage = false;
    for (const std::string& code : marketCodes) {
        if (!IsTradedMarketCode(code) || FindMarketScheme(code))
            continue;
        auto market = std::make_unique<CMarketLayoutScheme>(this, code);
        market->LoadPages();
        market->RebuildIndex();
        anyOwnPage = anyOwnPage || !market->Pages().empty();
        m_arrMarkets.push_back(std::move(market));
    }
    if (anyOwnPage || !m_arrPublicPages.empty())
        return TRUE;
    // One page anywhere is enough to keep all the market schemes. Without one they are dropped,
    // and an empty MarketSchemes() tells CLayoutTree::Load that they have to be added again if it
    // remakes pages.
    m_arrMarkets.clear();
    return FALSE;
}

CMarketLayoutScheme* CLayoutSchemeGroup::FindMarketScheme(const std::string& marketCode) const
{
    if (marketCode.empty())
        return nullptr;
    for (const auto& market : m_arrMarkets)
        if (market->GetMarketCode() == marketCode)
            return market.get();
    return nullptr;
}

void CLayoutSchemeGroup::RebuildIndexes()
{
    for (const auto& market : m_arrMarkets)
        market->RebuildIndex();
}

CLayoutItemGroup* CLayoutSchemeGroup::AddPublicPage(std::unique_ptr<CLayoutItemGroup> page)
{
    page->m_bPublic = 1;
    page->m_strSchemeName = m_strName;
    page->m_strMarketFolder = kPublicFolderName;
    page->m_strRoot = m_strRoot;
    CLayoutItemGroup* added = page.get();
    m_arrPublicPages.push_back(std::move(page));
    RebuildIndexes();
    return added;
}

std::unique_ptr<CLayoutItemGroup> CLayoutSchemeGroup::TakePublicPage(CLayoutItemGroup* page)
{
    std::unique_ptr<CLayoutItemGroup> owned;
    auto it = std::find_if(m_arrPublicPages.begin(), m_arrPublicPages.end(),
                           [&](const auto& p) { return p.get() == page; });
    if (it != m_arrPublicPages.end()) {
        owned = std::move(*it);
        m_arrPublicPages.erase(it);
    }
    // The indexes are rebuilt while the page is still alive in owned, so none of them points to it
    // once the caller destroys it. The result is null when the page was not in the list.
    RebuildIndexes();
    return owned;
}

bool CLayoutSchemeGroup::MovePublicPage(CLayoutItemGroup* page, int step)
{
    if (!MoveInList(m_arrPublicPages, page, step))
        return false;
    RebuildIndexes();
    return true;
}

BOOL CLayoutSchemeGroup::SaveModified()
{
    for (const auto& page : m_arrPublicPages)
        if (page->IsModified() && page->CanBeStored())
            page->SaveToFolder(page->m_strName);
    for (const auto& market : m_arrMarkets)
        market->SaveModified();
    return TRUE;
}

void CLayoutSchemeGroup::DeletePublicPages()
{
    m_arrPublicPages.clear();
    RebuildIndexes(); // the indexes pointed into the list
}

void CLayoutSchemeGroup::Clear()
{
    // Market schemes go first because their indexes point into the shared list.
    m_arrMarkets.clear();
    m_arrPublicPages.clear();
}
