#pragma once
// What a chart window offers the layout management dialogs: the scheme and
// page it shows for its security's market, a page shown at once as the
// dialog's preview, design of the shown page, a new page made from the
// new-page record, and what follows a deletion or the restore of the
// built-in layouts. The chart window implements it; the dialogs in shell/
// come before the chart windows and reach them only through it.

#include <string>

class CLayoutItemGroup;

// What the new-page dialog asked for: the page's name, whether it is for
// every market (全局) and whether it starts blank or from a base page.
struct SNewPageRecord {
    std::string name;
    bool global = false;
    bool blank = false;
    std::string basePage;
};

class ILayoutPagesView {
public:
    virtual ~ILayoutPagesView() = default;

    // The market code of the shown security; empty without a security or a child window.
    virtual std::string PagesMarketCode() const = 0;
    virtual std::string PagesSchemeName() const = 0;
    virtual std::string PagesPageName() const = 0;
    // The page shown, null when none.
    virtual CLayoutItemGroup* PagesCurrentPage() const = 0;
    // Shows the page at once (the management dialog's preview).
    virtual void PreviewPage(CLayoutItemGroup* page) = 0;
    // Layout design of the shown page begins.
    virtual void DesignShownPage() = 0;
    virtual SNewPageRecord& NewPageRecord() = 0;
    // The page of the record is made (blank, or from its base page) and stored.
    virtual void RebuildCurrentPage() = 0;
    // Before a page (null: every page) goes: every chart window showing it
    // lets it go with its regions, so nothing refers to it afterwards.
    virtual void ReleasePage(CLayoutItemGroup* page) = 0;
    // After a deletion: every chart window applies its scheme again.
    virtual void ReapplyLayoutSchemes() = 0;
    // The built-in layouts were restored: the program ends and starts again.
    virtual void RestartProgram() = 0;
};
