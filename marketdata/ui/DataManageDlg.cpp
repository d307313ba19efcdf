/*
 * Builds the modal data maintenance dialog: a tab strip whose pages are child dialogs owned by
 * m_pages and reached by their Page index. OnInitDialog creates them and sizes the strip for the
 * largest; OnCommand sends OK and apply to the close page, and OnCancel first stops running pages.
 * RunDataManageDialog wraps one showing of it and carries out a restart that a page asked for
 * through the shared services, once the dialog has been destroyed.
 */
#include "marketdata/ui/DataManageDlg.h"

#include "controls/ui/DialogControls.h"
#include "marketdata/ui/DataBackUpDlg.h"
#include "marketdata/ui/DataCleanUpDlg.h"
#include "marketdata/ui/DataCloseDlg.h"
#include "marketdata/ui/DataExportDlg.h"
#include "marketdata/ui/DataImportDlg.h"
#include "marketdata/ui/FinanceDataDlg.h"
#include "marketdata/ui/DataMaintenanceServices.h"
#include "marketdata/ui/DataRestoreDlg.h"
#include "platform/gui/GuiApp.h"

#include <QWidget>

namespace {

void RegisterDataManageDlgTemplates()
{
    static const bool done = [] {
        RegisterDialogTemplate({CDataManageDlg::IDD, "数据管理", 380, 300,
                                {{DlgCtl::Custom, CDataManageDlg::IDC_TABS, ""},
                                 {DlgCtl::DefButton, CDataManageDlg::IDC_OK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"},
                                 {DlgCtl::Button, CDataManageDlg::IDC_APPLY, "应用"}}});
        return true;
    }();
    (void)done;
}

struct SPageTab {
    const char* label;
};
constexpr SPageTab kTabs[CDataManageDlg::pageCount] = {{"收盘清盘"}, {"数据导入"}, {"数据导出"}, {"财务数据"},
                                                       {"数据清理"}, {"数据备份"}, {"数据恢复"}};

std::unique_ptr<CDataPage> MakePage(int index, CWnd* owner)
{
    // The default branch covers restorePage, index 6, and would also catch a new Page value given
    // no case of its own.
    switch (index) {
    case CDataManageDlg::closePage: return std::make_unique<CDataCloseDlg>(owner);
    case CDataManageDlg::importPage: return std::make_unique<CDataImportDlg>(owner);
    case CDataManageDlg::exportPage: return std::make_unique<CDataExportDlg>(owner);
    case CDataManageDlg::financePage: return std::make_unique<CFinanceDataDlg>(owner);
    case CDataManageDlg::cleanUpPage: return std::make_unique<CDataCleanUpDlg>(owner);
    case CDataManageDlg::backupPage: return std::make_unique<CDataBackUpDlg>(owner);
    default: return std::make_unique<CDataRestoreDlg>(owner);
    }
}

} // namespace

void CDataManagerTabCtrl::OnSize(UINT type, int cx, int cy)
{
    CXTabCtrl::OnSize(type, cx, cy);
    // The page starts at m_ptTabWindow, leaving that x free on both sides and 4 pixels below. An x
    // of 5 in a width of 560 gives 550; the floor of 10 keeps a tiny strip from giving a page a
    // zero or negative size.
    for (int i = 0; i < GetItemCount(); ++i)
        if (CWnd* page = GetTabWindow(i))
            page->SetWindowPos(nullptr, m_ptTabWindow.x, m_ptTabWindow.y, std::max(cx - 2 * m_ptTabWindow.x, 10),
                               std::max(cy - m_ptTabWindow.y - 4, 10), SWP_NOZORDER);
}

// The comma expression registers the template before the base class is given IDD.
CDataManageDlg::CDataManageDlg(CWnd* parent) : CQVBaseDialog((RegisterDataManageDlgTemplates(), IDD), parent) {}

CDataManageDlg::~CDataManageDlg() = default;

BOOL CDataManageDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Without the strip no pages are made, so ClosePage() is null and OK leaves the dialog open.
    if (!m_tabs.Create(WS_VISIBLE, CRect(0, 0, 560, 420), this, IDC_TABS))
        return TRUE;
    ReplaceDialogControl(*this, IDC_TABS, m_tabs);
    QSize largest(0, 0);
    for (int i = 0; i < pageCount; ++i) {
        // The page is stored before Create is tried, so a page that fails keeps its slot and later
        // indexes still match Page; it just gets no tab.
        m_pages.push_back(MakePage(i, this));
        CDataPage& page = *m_pages.back();
        if (!page.Create(page.GetTemplateId(), this))
            continue;
        QWidget* w = page.GetWidget();
        largest = largest.expandedTo(w->sizeHint()).expandedTo(w->size());
        w->hide();
        w->setParent(m_tabs.GetWidget(), Qt::Widget);
        page.ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
        m_tabs.AddTabWindow(&page, kTabs[i].label);
    }
    m_tabs.GetWidget()->setMinimumSize(largest + QSize(2 * m_tabs.m_ptTabWindow.x, m_tabs.m_ptTabWindow.y + 4));
    return TRUE;
}

CDataPage* CDataManageDlg::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

CDataCloseDlg* CDataManageDlg::ClosePage() const
{
    return static_cast<CDataCloseDlg*>(GetPage(closePage));
}

bool CDataManageDlg::AnyPageRunning() const
{
    for (const auto& page : m_pages)
        if (page && page->IsRunning())
            return true;
    return false;
}

void CDataManageDlg::OnCancel()
{
    // A run on a page still has its loop on the stack: it is asked to stop, the dialog stays.
    if (AnyPageRunning()) {
        for (const auto& page : m_pages)
            if (page && page->IsRunning())
                page->CancelRun();
        return;
    }
    CQVBaseDialog::OnCancel();
}

void CDataManageDlg::OnClose()
{
    OnCancel();
}

BOOL CDataManageDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_OK:
            // ApplyOptions returning false keeps the dialog open, as does a page still running;
            // apply stores the choices without closing or checking for a run.
            if (!AnyPageRunning() && ClosePage() && ClosePage()->ApplyOptions())
                EndDialog(IDOK);
            return TRUE;
        case IDC_APPLY:
            if (ClosePage())
                ClosePage()->ApplyOptions();
            return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

bool RunDataManageDialog(CWnd* parent)
{
    SDataMaintenanceServices& services = DataMaintenanceServices();
    // Cleared first, so a request left from before cannot cause a restart after this showing.
    services.restartPending = false;
    bool ok = false;
    {
        // The inner block destroys the dialog and its pages before restart runs.
        CDataManageDlg dlg(parent ? parent : AfxGetMainWnd());
        ok = dlg.DoModal() == IDOK;
    }
    if (services.restartPending) {
        services.restartPending = false;
        if (services.restart)
            services.restart();
    }
    return ok;
}
