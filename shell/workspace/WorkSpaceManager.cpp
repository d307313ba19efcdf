/*
 * Keeps the list of saved workspaces and applies one of them to the live workspace. LoadAll reads
 * the folder, makes defaults where needed, numbers the groups and activates one; activation opens
 * or reuses windows and then settles the active one. Bind has to come before LoadAll, since it
 * supplies the folder, the block lookup and the shared list pages. The later methods walk the live
 * windows to refresh or close them when data change.
 */
#include "shell/workspace/WorkSpaceManager.h"

#include "chartcore/BaseChartRegion.h"
#include "platform/core/File.h"
#include "resources/StringTable.h"
#include "securities/SecBlockManager.h"
#include "shell/layout/WindowKinds.h"
#include "shell/workspace/ChildWindowHost.h"
#include "shell/workspace/ChildWindowKinds.h"
#include "shell/workspace/LogicChildWindow.h"

#include <algorithm>
#include <filesystem>
#include <iterator>

namespace {

// The default workspaces: name, current flag, list mode, one block per page.
struct SDefaultWorkSpace {
    unsigned nameId; // the string id of the name, where it has one
    const char* name;
    uint32_t current;
    uint32_t listMode;
    const char* blocks[2];
};
// The first entry names no block, so it can be made without any block lookup; each of the others
// needs at least one of its two blocks to exist.
const SDefaultWorkSpace kDefaults[] = {
    {63083, "股票", 1, 1, {nullptr, nullptr}},
    {0, "指数", 0, 0, {"上海指数", "深圳指数"}},
    {0, "基金", 0, 0, {"上海基金", "深圳基金"}},
    {0, "债券", 0, 0, {"上海债券", "深圳债券"}},
};

std::vector<std::string> ListWorkSpaceTitles(const std::string& folder)
{
    std::vector<std::string> titles;
    std::error_code ec;
    // Whatever stands under a workspace's name is listed, a folder or a loop
    // of links too: reading it tells the damage and puts it aside.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == std::string(".") + kWorkSpaceFileExtension)
            titles.push_back(it->path().stem().string());
    // The folder's own order is not stable across file systems: name order is.
    std::sort(titles.begin(), titles.end());
    return titles;
}

// A name that stays a file of the folder.
bool IsUsableWorkSpaceName(const std::string& name)
{
    // A separator or a dot name would make the path built from folder and name point outside the
    // folder.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

CWorkSpaceManager::CWorkSpaceManager() : m_pLiveWorkSpace(std::make_unique<CLogicWorkSpace>()) {}

CWorkSpaceManager::~CWorkSpaceManager()
{
    Clear();
}

void CWorkSpaceManager::Bind(std::string folder, CSecBlockManager* blocks, SQuoteListPages* listPages)
{
    // CWorkSpaceLytGroup::FilePath joins folder and name directly and relies on this slash.
    if (!folder.empty() && folder.back() != '/')
        folder += '/';
    m_strFolder = std::move(folder);
    m_pBlocks = blocks;
    m_pListPages = listPages;
}

CWorkSpaceLytGroup* CWorkSpaceManager::NewGroup(const std::string& name)
{
    auto* group = new CWorkSpaceLytGroup;
    group->m_strFolder = m_strFolder;
    group->m_strName = name;
    return group;
}

bool CWorkSpaceManager::LoadAll(const SInitialLayoutOption& initialLayout)
{
    // Loading is no edit: only made defaults are written back at exit.
    const uint32_t modified = m_bModified;
    std::vector<std::string> setAside;
    for (const std::string& title : ListWorkSpaceTitles(m_strFolder)) {
        if (!IsUsableWorkSpaceName(title))
            continue;
        // The list takes the group over only after a successful load; otherwise it is deleted at
        // the end of this pass.
        std::unique_ptr<CWorkSpaceLytGroup> group(NewGroup(title));
        if (group->LoadFromFile() == 1)
            Add(group.release());
        else if (!PathEntryExists(group->FilePath()))
            setAside.push_back(title); // damaged and put aside; one still there is never written over
    }
    // Restored before any default is made, so that the defaults added below still leave the list
    // marked as modified.
    m_bModified = modified;
    if (GetCount() == 0) {
        CreateDefaultWorkSpaces();
    } else {
        // A damaged default workspace is made again (and written at exit), so
        // the user keeps it.
        bool anyCurrent = false;
        for (int i = 0; i < GetCount(); ++i)
            anyCurrent = anyCurrent || GetWorkSpace(i)->m_bCurrent;
        // A remade default may become current only while no other group is. If a loaded workspace
        // carries the flag, the first default comes back with its flag at 0.
        for (size_t d = 0; d < std::size(kDefaults); ++d)
            if (std::find(setAside.begin(), setAside.end(), kDefaults[d].name) != setAside.end())
                anyCurrent = AddDefaultWorkSpace(d, !anyCurrent) || anyCurrent;
    }
    if (GetCount() == 0)
        return false;
    // Serials are handed out again from 1 in list order, replacing those read from the files and
    // those given to new defaults.
    m_dwNextSerial = 1;
    CWorkSpaceLytGroup* current = nullptr;
    for (int i = 0; i < GetCount(); ++i) {
        CWorkSpaceLytGroup* group = GetWorkSpace(i);
        group->m_dwSerial = m_dwNextSerial++;
        // With several flagged groups the last one wins, and with none the first in the list is
        // activated. Activation then clears the flag on the others.
        if (group->m_bCurrent)
            current = group;
    }
    ActivateWorkSpace(current ? current : GetWorkSpace(0), true, initialLayout);
    return true;
}

void CWorkSpaceManager::CreateDefaultWorkSpaces()
{
    SetModified();
    // Every default may be current here, but only the first has the flag set in the table.
    for (size_t d = 0; d < std::size(kDefaults); ++d)
        AddDefaultWorkSpace(d, true);
}

bool CWorkSpaceManager::AddDefaultWorkSpace(size_t index, bool mayBeCurrent)
{
    const SDefaultWorkSpace& d = kDefaults[index];
    std::unique_ptr<CWorkSpaceLytGroup> group(NewGroup(d.name));
    group->m_bCurrent = mayBeCurrent ? d.current : 0;
    group->m_dwReserved1 = 1;
    group->m_dwReserved2 = 0;
    group->m_dwReserved3 = 1;
    CWorkSpaceLytObj* entry = group->AddEntry(CWK_QUOTE_LIST);
    entry->m_bOpen = 1;
    entry->m_dwListMode = d.listMode;
    // Starts true for a default that names no blocks, so it passes the test below; the others must
    // find one.
    bool anyBlock = !d.blocks[0];
    for (const char* name : d.blocks) {
        if (!name)
            continue;
        if (m_pBlocks && m_pBlocks->FindBlock(name)) {
            // Each found block becomes a page of its own. If only one of the two exists, the
            // workspace is still added, with a single page.
            entry->m_pages.push_back({name});
            anyBlock = true;
        }
    }
    if (!anyBlock)
        return false;
    // Read before release(), after which the pointer is null.
    const bool current = group->m_bCurrent != 0;
    group->m_dwSerial = m_dwNextSerial++;
    group->SetModified();
    Add(group.release());
    SetModified();
    return current;
}

bool CWorkSpaceManager::ActivateWorkSpace(CWorkSpaceLytGroup* group, bool showInitialLayout,
                                          const SInitialLayoutOption& initialLayout)
{
    CLogicWorkSpace* live = m_pLiveWorkSpace.get();
    // Refused before anything changes, so the previous workspace stays current.
    if (!group || group->GetCount() == 0 || !live)
        return false;
    for (int i = 0; i < GetCount(); ++i)
        GetWorkSpace(i)->m_bCurrent = 0;
    m_pCurrent = group;
    group->m_bCurrent = 1;
    IChildWindowHost* host = live->GetHost();
    // Windows are matched by kind: one already open is reused, and open windows of kinds the group
    // does not list are left alone.
    for (int i = 0; i < group->GetCount(); ++i) {
        const CWorkSpaceLytObj* entry = group->GetEntry(i);
        const bool list = entry->m_wKind == CWK_QUOTE_LIST;
        // Set before the window is opened, because a newly opened list gets no region calls below;
        // the shared pages are all this method provides for it. In mode 1 the earlier pages stay
        // in place, unused by this method.
        if (list && m_pListPages) {
            m_pListPages->m_dwListMode = entry->m_dwListMode;
            if (entry->m_dwListMode == 0)
                m_pListPages->m_pages = entry->ResolvePages(m_pBlocks);
        }
        CLogicChildWindow* window = live->FindFirstOfKind(entry->m_wKind);
        if (!window) {
            if (!live->OpenChildWindow(entry->m_wKind))
                continue;
            // OpenChildWindow returns the frame part, so the logic window is looked up again by
            // kind.
            window = live->FindFirstOfKind(entry->m_wKind);
        } else if (list) {
            // A list that is already open is told the new mode and pages directly. Reload comes
            // last because it rebuilds the rows.
            if (CBaseChartRegion* region = window->FindRegionByKind(WK_QUOTE_LIST))
                if (auto* listRegion = dynamic_cast<IQuoteListRegion*>(region)) {
                    listRegion->SetListMode(entry->m_dwListMode);
                    listRegion->GoToFirstPage();
                    if (entry->m_dwListMode == 0 && m_pListPages)
                        listRegion->SetPages(m_pListPages->m_pages);
                    listRegion->Reload();
                }
        }
        if (window && host)
            host->ShowChildFrame(window, list);
    }
    EnsureActiveWindow(showInitialLayout, initialLayout);
    RefreshAllWindows();
    return true;
}

void CWorkSpaceManager::EnsureActiveWindow(bool showInitialLayout, const SInitialLayoutOption& initialLayout)
{
    CLogicWorkSpace* live = m_pLiveWorkSpace.get();
    if (!live)
        return;
    // An active window already set is kept. Otherwise the first quote list is preferred, then the
    // oldest child; with no children it stays null.
    if (!live->m_pActiveWindow) {
        live->m_pActiveWindow = live->FindFirstOfKind(CWK_QUOTE_LIST);
        if (!live->m_pActiveWindow && !live->Children().empty())
            live->m_pActiveWindow = live->Children().front();
    }
    CLogicChildWindow* active = live->m_pActiveWindow;
    if (active && !active->m_pActiveRegion && !active->GetRegions().empty())
        active->m_pActiveRegion = active->GetRegions().front();
    if (showInitialLayout)
        live->ShowInitialLayout(initialLayout);
}

bool CWorkSpaceManager::SaveAll()
{
    m_save.Saved();
    // Every group is written, whether or not it was the one that changed.
    for (int i = 0; i < GetCount(); ++i)
        GetWorkSpace(i)->SaveToFile();
    SetModified(false);
    return true;
}

bool CWorkSpaceManager::RefreshAllWindows()
{
    if (!m_pLiveWorkSpace)
        return false;
    // A refresh may open or close windows.
    return m_pLiveWorkSpace->VisitChildren([](CLogicChildWindow* child) {
        // A null child ends the walk, and the false result reaches the caller.
        if (!child)
            return false;
        child->Refresh();
        return true;
    });
}

void CWorkSpaceManager::ReloadAllWindows(const std::vector<SStoredDataChange>& changes)
{
    if (!m_pLiveWorkSpace || changes.empty())
        return;
    m_pLiveWorkSpace->VisitChildren([&changes](CLogicChildWindow* child) {
        // However many changes concern a window, it refreshes once. A change without a security
        // matches every window, and that test comes first because the second one dereferences the
        // pointer.
        const bool shows = std::any_of(changes.begin(), changes.end(), [child](const SStoredDataChange& c) {
            return !c.security || child->ShowsDataOf(*c.security, c.dataKind);
        });
        if (shows)
            child->Refresh();
        return true;
    });
}

void CWorkSpaceManager::CloseChartWindowsOf(const CSecurities& security)
{
    if (!m_pLiveWorkSpace)
        return;
    CLogicWorkSpace& live = *m_pLiveWorkSpace;
    live.VisitChildren([&live, &security](CLogicChildWindow* child) {
        // The security is compared by address, so only charts holding this very object are closed.
        if (child->m_wKind == CWK_CHART && child->GetSecurity() == &security)
            live.DeleteChildWindow(child, true);
        return true;
    });
}

void CWorkSpaceManager::Clear()
{
    m_pLiveWorkSpace.reset();
    // The pointer refers to a group in the list, so it is dropped before DeleteAll.
    m_pCurrent = nullptr;
    DeleteAll();
}
