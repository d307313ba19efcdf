/*
 * Carries out the page commands of a quote list: finding, switching, creating, deleting and
 * restoring the styles that serve as its pages. The manager owns the styles, and the list info
 * names the current one through pageName. Switching saves the old page's columns before loading
 * the new ones. The other commands check their conditions first and report a refusal through their
 * result.
 */
#include "quotelists/ListPageCommands.h"

#include "quotelists/ReportListCtrlManager.h"
#include "quotelists/SecReportListInfoBase.h"

#include <iterator>

namespace {
// Attribute of a page the user made.
constexpr uint16_t kStyleAttribUser = 0x4;
} // namespace

// The sign is tested before the cast, because a negative index would turn into a huge unsigned
// number.
bool IsPageIndex(int index, size_t count) { return index >= 0 && static_cast<size_t>(index) < count; }

// Wraps around: with three pages 0 leads to 1 and 2 leads to 0. An index that fits no page, such
// as -1, also leads to 0.
int NextPageIndex(int current, size_t count)
{
    if (count == 0)
        return -1;
    if (!IsPageIndex(current, count) || static_cast<size_t>(current) + 1 >= count)
        return 0;
    return current + 1;
}

int IndexOfPage(const CReportListCtrlManager& manager, const std::string& name)
{
    int i = 0;
    for (const SReportListStyle& style : manager.styles) {
        if (style.Name == name)
            return i;
        ++i;
    }
    return -1;
}

SReportListStyle* PageAt(CReportListCtrlManager& manager, int index)
{
    if (!IsPageIndex(index, manager.styles.size()))
        return nullptr;
    return &*std::next(manager.styles.begin(), index);
}

bool ApplyListPage(CSecReportListInfoBase& info, const std::string& name)
{
    CReportListCtrlManager* manager = info.GetManager();
    if (!manager)
        return false;
    // Has to happen while pageName still names the old page. It comes before the lookup, so the
    // old page is saved even if the new name turns out not to exist. Applying the current page
    // again skips the save and only loads its columns.
    if (name != info.pageName)
        info.SaveColumnsToStyle(false);
    if (!manager->FindStyle(name))
        return false;
    info.pageName = name;
    info.LoadColumnsFromStyle();
    return true;
}

// The new page starts with the current style's columns and doesn't become the current page;
// ApplyListPage does the switching.
ENewPageResult CreateListPage(CSecReportListInfoBase& info, const std::string& name)
{
    if (!info.GetManager())
        return ENewPageResult::NoCurrentPage;
    CReportListCtrlManager& manager = *info.GetManager();
    if (!IsValidStyleName(name))
        return ENewPageResult::InvalidName;
    if (manager.FindStyle(name))
        return ENewPageResult::NameTaken;
    const SReportListStyle* current = info.GetStyle();
    if (!current)
        return ENewPageResult::NoCurrentPage;
    SReportListStyle page;
    page.Attrib = kStyleAttribUser;
    page.modified = 1;
    page.Name = name;
    page.DefaultWidth = -1;
    page.columns = current->columns;
    SReportListStyle* added = manager.AddStyle(page);
    if (!added)
        return ENewPageResult::InvalidName;
    // On NotWritten the page has already been added to the manager and isn't taken out again here.
    return manager.WriteStyleFile(added) ? ENewPageResult::Created : ENewPageResult::NotWritten;
}

// Changes nothing: Deleted means here that the page may be deleted, which lets a caller ask before
// confirming with the user.
EDeletePageResult CheckDeleteListPage(CSecReportListInfoBase& info)
{
    const SReportListStyle* page = info.GetManager() ? info.GetStyle() : nullptr;
    if (!page)
        return EDeletePageResult::NoPage;
    return page->IsSystem() ? EDeletePageResult::SystemPage : EDeletePageResult::Deleted;
}

// This function doesn't set pageName to another page, so the caller has to choose the next one.
EDeletePageResult DeleteListPage(CSecReportListInfoBase& info)
{
    const EDeletePageResult check = CheckDeleteListPage(info);
    if (check != EDeletePageResult::Deleted)
        return check;
    return info.GetManager()->DeleteStyle(info.pageName) ? EDeletePageResult::Deleted : EDeletePageResult::Failed;
}

bool RestoreDefaultListPage(CSecReportListInfoBase& info)
{
    SReportListStyle* page = info.GetManager() ? info.GetStyle() : nullptr;
    if (!page || page->Name.empty())
        return false;
    CReportListCtrlManager& manager = *info.GetManager();
    // Loaded before the search, as the defaults are looked up by name in builtInStyles. A page
    // with no built-in counterpart returns false with its fields untouched.
    manager.LoadBuiltInStyles();
    const SReportListStyle* builtIn = FindStyleByName(page->Name, manager.builtInStyles);
    if (!builtIn)
        return false;
    // The file the page came from stays its file.
    page->ID = builtIn->ID;
    page->Attrib = builtIn->Attrib;
    page->Name = builtIn->Name;
    page->DefaultWidth = builtIn->DefaultWidth;
    page->columns = builtIn->columns;
    info.LoadColumnsFromStyle();
    info.SetStyleField(1);
    return true;
}
