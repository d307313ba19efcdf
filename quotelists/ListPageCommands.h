#pragma once
// The page rules of a quote list: which page a strip index names, the page
// after the current one, making a list show a page, and creating, deleting
// and restoring pages in the style manager. A page name becomes a file name
// only through StyleFilePathFor (one checked component inside the style
// folder); a page read from a file is only ever written back to that file.

#include <cstddef>
#include <string>

class CReportListCtrlManager;
class CSecReportListInfoBase;
class SReportListStyle;

// True for 0 <= index < count: every other index (-1 for "no tab under the
// point", one past the end) names no page and is ignored.
bool IsPageIndex(int index, size_t count);
// The index after current, wrapping to 0 at the end; -1 without pages.
int NextPageIndex(int current, size_t count);
// The index of the list's page among the manager's pages; -1 when none.
int IndexOfPage(const CReportListCtrlManager& manager, const std::string& name);
// The page at index, or null.
SReportListStyle* PageAt(CReportListCtrlManager& manager, int index);

// Makes the named page the list's page: the working columns of the page it
// leaves are saved into that page first (and its file when they changed);
// false, with the list's page and columns kept, when no page has the name.
bool ApplyListPage(CSecReportListInfoBase& info, const std::string& name);

enum class ENewPageResult {
    Created,
    InvalidName,   // not a name that can be its own file name
    NameTaken,     // a page of that name exists
    NoCurrentPage, // the list shows no page to copy
    NotWritten,    // the page is kept, but its file could not be written
};
// A new user page named name with the stored columns of the list's page
// (not its working copy), appended to the manager and written to its file.
ENewPageResult CreateListPage(CSecReportListInfoBase& info, const std::string& name);

enum class EDeletePageResult {
    Deleted,
    NoPage,
    SystemPage, // the built-in pages cannot be deleted
    Failed,     // the page's file could not be changed; the page stays
};
// What deleting the list's page would meet, without deleting it.
EDeletePageResult CheckDeleteListPage(CSecReportListInfoBase& info);
EDeletePageResult DeleteListPage(CSecReportListInfoBase& info);

// Gives the list's page the columns and values of the built-in page of the
// same name and applies it again (the page is marked modified, so it reaches
// its file when the page is left). False when the page has no built-in twin.
bool RestoreDefaultListPage(CSecReportListInfoBase& info);
