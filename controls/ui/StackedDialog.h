#pragma once
// A thread dialog that shows one of several child pages at one spot, over an
// empty placeholder control of its template; the dialog switches pages
// itself (by its buttons, a tree or a list). Enter and Escape inside a page
// close nothing. All pages are destroyed when the dialog's window goes, and
// only then is the worker stopped (cooperatively, see CQVThreadDlg).
//
// A derived dialog adds its pages in OnInitDialog (AddPage once per page,
// then SetActivePage for the first one) and provides CreatePage and
// OnPageChanged.

#include <cstdint>
#include <memory>
#include <vector>

#include "controls/dialogs/QVThreadDlg.h"

class CStackedDialog;

class CStackedPage : public CQVBaseDialog {
public:
    CStackedPage(UINT templateId, CWnd* parent = nullptr) : CQVBaseDialog(templateId, parent) {}

    BOOL OnInitDialog() override;
    // Enter and Escape inside a page neither close it nor reach the dialog.
    void OnOK() override {}
    void OnCancel() override {}

    // The page has just been shown.
    virtual void OnSetActive() {}
    // The page is about to be hidden or destroyed.
    virtual void OnKillActive() {}
    // The page window has just been created and placed.
    virtual void OnCreatePage() {}
    // The page window is about to be destroyed.
    virtual void OnDestroyPage() {}
};

struct SStackedPageInfo {
    BOOL bCreated = FALSE;
    BOOL bActive = FALSE;
    UINT nTemplateId = 0;
    // Owned by the entry while bCreated is set.
    CStackedPage* pPage = nullptr;
    CStackedDialog* pOwner = nullptr;
    // The caller's words; the dialog does not read them.
    std::uintptr_t data1 = 0;
    std::uintptr_t data2 = 0;
    std::uintptr_t data3 = 0;
};

class CStackedDialog : public CQVThreadDlg {
public:
    CStackedDialog(UINT placeholderId, UINT templateId, UINT notifyMessage, CWnd* parent);
    ~CStackedDialog() override;

    BOOL OnInitDialog() override;

    // Appends and creates one page (hidden); the entry stays valid until the
    // pages are destroyed.
    SStackedPageInfo* AddPage(UINT templateId, std::uintptr_t data1 = 0, std::uintptr_t data2 = 0,
                              std::uintptr_t data3 = 0);
    // Hides the active page and shows the first one with that template id;
    // the result of OnPageChanged for the page shown, FALSE when none has the id.
    BOOL SetActivePage(UINT templateId);
    void ActivatePage(SStackedPageInfo* entry);
    void DeactivatePage(SStackedPageInfo* entry);
    void DestroyPage(SStackedPageInfo* entry);
    void DestroyAllPages();

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    SStackedPageInfo* GetPageInfo(int index) const;
    // The entry shown now, null when none.
    SStackedPageInfo* GetActivePageInfo() const;

protected:
    // A new page object for that template id; every id added must get one.
    virtual CStackedPage* CreatePage(UINT templateId) = 0;
    // Told after a page was shown (TRUE) or hidden (FALSE).
    virtual BOOL OnPageChanged(UINT templateId, BOOL active) = 0;

    void OnDestroy() override;

    UINT m_nPlaceholderId;
    std::vector<std::unique_ptr<SStackedPageInfo>> m_pages;
};
