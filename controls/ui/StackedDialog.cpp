/*
 * Keeps a list of child dialogs in m_pages and switches between them over one placeholder. AddPage
 * builds each page hidden and places it inside the placeholder; SetActivePage then deactivates the
 * active entry and activates the one asked for, telling the derived dialog through OnPageChanged
 * at both steps. Each entry holds its page by a raw pointer, and bCreated decides whether
 * DestroyPage has anything to undo. When the window or the object goes, the pages are torn down
 * before the worker is stopped.
 */
#include "controls/ui/StackedDialog.h"

#include <QWidget>
#include <algorithm>

BOOL CStackedPage::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    return TRUE;
}

CStackedDialog::CStackedDialog(UINT placeholderId, UINT templateId, UINT notifyMessage, CWnd* parent)
    : CQVThreadDlg(templateId, notifyMessage, parent), m_nPlaceholderId(placeholderId)
{
}

CStackedDialog::~CStackedDialog()
{
    // Deleted with its window still open: the pages go first, then the worker
    // (it may use the derived dialog's members).
    DestroyAllPages();
    StopWorker();
}

BOOL CStackedDialog::OnInitDialog()
{
    // Tab and the mnemonics reach the controls of the pages by themselves.
    CQVThreadDlg::OnInitDialog();
    return TRUE;
}

SStackedPageInfo* CStackedDialog::AddPage(UINT templateId, std::uintptr_t data1, std::uintptr_t data2,
                                          std::uintptr_t data3)
{
    auto entry = std::make_unique<SStackedPageInfo>();
    entry->nTemplateId = templateId;
    entry->data1 = data1;
    entry->data2 = data2;
    entry->data3 = data3;
    entry->pOwner = this;
    SStackedPageInfo* info = entry.get();
    // The entry joins the list before its page exists, so DestroyAllPages finds and frees the page
    // even if the steps below fail. The list holds pointers, so info stays valid while later pages
    // make it grow.
    m_pages.push_back(std::move(entry));

    info->pPage = CreatePage(templateId);
    CStackedPage* page = info->pPage;
    // A failure still returns the entry, with bCreated FALSE, so a caller must test that flag and
    // not the pointer.
    if (!page || !IsWindow() || !page->Create(templateId, this))
        return info;
    // The page becomes a child at the placeholder's top-left corner and keeps
    // its own size; the placeholder grows to hold the largest page.
    QWidget* pageWidget = page->GetWidget();
    QWidget* holder = GetDlgItemWidget(m_nPlaceholderId);
    if (!holder)
        holder = GetWidget();
    // Read before the reparenting and applied again after it. The move has to follow setParent as
    // well, because Qt puts a reparented widget at (0, 0).
    const QSize size = pageWidget->size();
    pageWidget->hide();
    pageWidget->setParent(holder, Qt::Widget);
    page->ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
    pageWidget->move(1, 1);
    pageWidget->resize(size);
    // One pixel is left free on each side: a page of 300 by 200 asks for at least 302 by 202.
    // expandedTo takes the larger value per direction, so a small page never shrinks the room of a
    // larger one. When the dialog itself stands in for a missing placeholder, its size is left
    // alone.
    if (holder != GetWidget())
        holder->setMinimumSize(holder->minimumSize().expandedTo(size + QSize(2, 2)));
    page->EnableWindow(TRUE);
    page->OnCreatePage();
    info->bCreated = TRUE;
    return info;
}

BOOL CStackedDialog::SetActivePage(UINT templateId)
{
    // Both entries are looked up before anything changes. An unknown id still hides the active
    // page and leaves none shown; the id of the active page hides it and shows it again, with both
    // notifications.
    SStackedPageInfo* match = nullptr;
    SStackedPageInfo* active = nullptr;
    for (const auto& entry : m_pages) {
        if (!match && entry->nTemplateId == templateId)
            match = entry.get();
        if (!active && entry->bActive)
            active = entry.get();
    }
    if (active)
        DeactivatePage(active);
    if (!match)
        return FALSE;
    ActivatePage(match);
    return OnPageChanged(match->nTemplateId, TRUE);
}

void CStackedDialog::ActivatePage(SStackedPageInfo* entry)
{
    if (!entry)
        return;
    if (CStackedPage* page = entry->pPage; page && page->IsWindow()) {
        page->ShowWindow(SW_SHOW);
        page->RedrawWindow(nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    if (entry->pPage)
        entry->pPage->OnSetActive();
    // Set after OnSetActive, so during that call the entry does not count as active yet.
    entry->bActive = TRUE;
}

void CStackedDialog::DeactivatePage(SStackedPageInfo* entry)
{
    if (!entry)
        return;
    if (CStackedPage* page = entry->pPage) {
        // The page hears of it while its window is still visible. OnPageChanged comes last, and
        // its result is dropped here, so it cannot refuse the change.
        page->OnKillActive();
        if (page->IsWindow())
            page->ShowWindow(SW_HIDE);
    }
    entry->bActive = FALSE;
    OnPageChanged(entry->nTemplateId, FALSE);
}

void CStackedDialog::DestroyPage(SStackedPageInfo* entry)
{
    if (!entry || !entry->bCreated)
        return;
    // Flags and pointer are cleared before the page's handlers run, so a nested call for the same
    // entry returns at the test above. The entry itself stays in m_pages, which keeps the indexes
    // of the others.
    entry->bCreated = FALSE;
    entry->bActive = FALSE;
    CStackedPage* page = entry->pPage;
    entry->pPage = nullptr;
    if (!page)
        return;
    page->OnKillActive();
    page->OnDestroyPage();
    page->DestroyWindow();
    delete page;
}

void CStackedDialog::DestroyAllPages()
{
    for (const auto& entry : m_pages) {
        if (!entry->bCreated) {
            // A page whose window could not be made is still the entry's.
            delete entry->pPage;
            entry->pPage = nullptr;
        }
        DestroyPage(entry.get());
    }
    // Pointers handed out by AddPage end here. A second call, as from the destructor after
    // OnDestroy, finds an empty list and does nothing.
    m_pages.clear();
}

SStackedPageInfo* CStackedDialog::GetPageInfo(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<size_t>(index)].get() : nullptr;
}

SStackedPageInfo* CStackedDialog::GetActivePageInfo() const
{
    auto it = std::find_if(m_pages.begin(), m_pages.end(), [](const auto& e) { return e->bActive; });
    return it == m_pages.end() ? nullptr : it->get();
}

void CStackedDialog::OnDestroy()
{
    // The pages go while the worker may still run; then it is stopped.
    DestroyAllPages();
    CQVThreadDlg::OnDestroy();
}
