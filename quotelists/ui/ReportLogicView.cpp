/*
 * Connects a quote list's grid and list region to the surrounding window: it routes commands, keys
 * and chart requests. A command goes to the region's pages and tabs first, then to the view's own
 * cases, then to the grid, and last to ranking, which sorts the region and refreshes it.
 * Keystrokes pass through PreTranslateMessage, where shortcuts win over keyboard-wizard typing.
 * Charts are opened through the workspace link, and only from a child window of the quote-list
 * kind. SetListRegion must have supplied a region before grid commands have any effect.
 */
#include "quotelists/ui/ReportLogicView.h"

#include "chartcore/RegionChildWindow.h"
#include "quotelists/ui/QuoteListWorkspaceLink.h"
#include "quotelists/ui/QVReportGridCtrl.h"
#include "quotelists/ui/SecReportListWnd.h"
#include "securities/ui/SecuritiesCommands.h"
#include "shell/accel/AccelGroup.h"
#include "shell/accel/AcceleratorItem.h"
#include "shell/accel/ui/AccelKeys.h"
#include "shell/document/MoraineDoc.h"

namespace {

// Fields of the ranking commands, in command order.
constexpr uint16_t kRankFields[] = {42, 44, 51, 18, 54};

} // namespace

CReportLogicView::CReportLogicView(CWnd* view)
{
    m_pView = view;
    m_nLogicViewKind = 1;
}

// The region holds a pointer back to this object, so it is cleared here; the region itself is not
// deleted.
CReportLogicView::~CReportLogicView()
{
    if (m_pListRegion)
        m_pListRegion->SetLogicView(nullptr);
}

void CReportLogicView::SetListRegion(CSecReportListWnd* region)
{
    m_pListRegion = region;
    if (region)
        region->SetLogicView(this);
    CreateAccelerators();
}

void CReportLogicView::CreateAccelerators()
{
    // Cleared first, so a missing group or table leaves no shortcuts rather than outdated ones.
    m_accelerators.clear();
    if (const CAccelGroup* group = GetAccelGroup())
        if (const ACCEL* table = group->Table(ACCEL_CONTEXT_LIST))
            m_accelerators.assign(table, table + group->TableCount(ACCEL_CONTEXT_LIST));
}

CQVReportGridCtrl* CReportLogicView::GetGridCtrl() const { return m_pListRegion ? m_pListRegion->GetGrid() : nullptr; }

bool CReportLogicView::OpenChart(CSecurities* security, int period)
{
    if (!security)
        return false;
    // Only -1 consults the setting: choice 0 becomes period 1, choice 1 becomes 8, and other
    // choices pass -1 on to the link. An explicit period is left as it is.
    if (period == -1 && m_pListRegion) {
        const int choice = m_pListRegion->GetGrid()->Options().analysisEntryPeriod;
        period = choice == 0 ? 1 : choice == 1 ? 8 : -1;
    }
    if (!m_pChildWindow || m_pChildWindow->GetChildWindowKind() != kQuoteListWindowKind)
        return false;
    IQuoteListWorkspaceLink* link = GetQuoteListWorkspaceLink();
    return link && link->ShowInLinkedChart(m_pChildWindow, security, period);
}

bool CReportLogicView::OpenInNewChart(CSecurities* security)
{
    if (!security || !m_pChildWindow || m_pChildWindow->GetChildWindowKind() != kQuoteListWindowKind)
        return false;
    IQuoteListWorkspaceLink* link = GetQuoteListWorkspaceLink();
    return link && link->ShowInNewChart(m_pChildWindow, security);
}

BOOL CReportLogicView::OnCommand(UINT id)
{
    // Asked before the grid is looked up, so page and tab commands work even while the region has
    // no grid.
    if (m_pListRegion && (m_pListRegion->OnPageCommand(id) || m_pListRegion->OnTabCommand(id)))
        return TRUE;
    CQVReportGridCtrl* grid = GetGridCtrl();
    if (!grid)
        return FALSE;
    if (id == ID_REPORT_AUTO_PAGE) {
        grid->ToggleAutoPage();
        return TRUE;
    }
    // The frame's quick command and key: the selection goes straight into
    // "自选股" (the row menu's item asks which self-selected list).
    if (id == ID_GRID_ADD_TO_SELF) {
        const std::vector<CSecurities*> chosen = grid->SelectionOrFocus();
        // With nothing selected or focused the command counts as unhandled, and the caller may
        // offer it elsewhere.
        if (chosen.empty())
            return FALSE;
        // The other views are told only when the call reports success, while this grid is refilled
        // either way.
        if (AddSecuritiesToSelfSelected(chosen, true) && g_pMoraineDoc)
            g_pMoraineDoc->NotifyAllViews(true, false);
        grid->RequestFill();
        return TRUE;
    }
    // The ranking items of the row menu belong to the main frame, which asks
    // the active view first: they are not the grid's here.
    if (id < ID_GRID_RANK_FIRST || id > ID_GRID_RANK_LAST)
        if (grid->OnGridCommand(id))
            return TRUE;
    if (id >= ID_REPORT_RANK_FIRST && id <= ID_REPORT_RANK_LAST) {
        // The five consecutive ids index the table directly: 23328 - 23326 = 2 picks field 51.
        // Widening the id range needs a matching table entry.
        RankBy(kRankFields[id - ID_REPORT_RANK_FIRST]);
        return TRUE;
    }
    return FALSE;
}

// Relies on the region being set; OnCommand ensures this by returning early when there is no grid.
// If no column shows the field, the sort stays unchanged.
void CReportLogicView::RankBy(uint16_t fieldId)
{
    const std::vector<SReportGridColumn>& columns = m_pListRegion->Columns();
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].fieldId == fieldId) {
            // Sort columns count from 1, so the column at index 3 is passed as 4. Sort and pending
            // row are both set before Refresh.
            m_pListRegion->SetSort(static_cast<int>(i) + 1, kSortDescending);
            m_pListRegion->GetGrid()->SetPendingRow(1);
            m_pListRegion->Refresh();
            return;
        }
}

std::string CReportLogicView::CopyData() const
{
    CQVReportGridCtrl* grid = GetGridCtrl();
    return grid ? grid->CopyAllRowsText() : std::string();
}

BOOL CReportLogicView::PreTranslateMessage(MSG* msg)
{
    if (!m_pChildWindow || !msg)
        return FALSE;
    // A list shortcut is the view's command, as its menu item would be.
    if (const ACCEL* entry = FindAccelerator(m_accelerators, *msg)) {
        // Sent rather than called directly, so the shortcut takes the same WM_COMMAND route as a
        // menu item. The key is consumed even if the view has no window.
        if (m_pView && m_pView->IsWindow())
            m_pView->SendMessage(WM_COMMAND, entry->cmd, 0);
        return TRUE;
    }
    if (msg->message == WM_CHAR) {
        const auto ch = static_cast<char>(msg->wParam);
        const bool wizardKey = (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
        // The cast to char keeps only the low byte, so the full value is tested too: 0x4E41 would
        // otherwise pass as 'A' (0x41).
        if (msg->wParam < 0x80 && wizardKey) {
            if (IQuoteListWorkspaceLink* link = GetQuoteListWorkspaceLink())
                link->RunKeyboardWizard(ch, m_pView);
            return TRUE;
        }
    }
    if (msg->message == WM_KEYDOWN)
        return PreTranslateKey(msg);
    return FALSE;
}

BOOL CReportLogicView::PreTranslateKey(MSG* msg)
{
    CQVReportGridCtrl* grid = GetGridCtrl();
    if (!grid || msg->message != WM_KEYDOWN || (msg->wParam != VK_UP && msg->wParam != VK_DOWN))
        return FALSE;
    // Up and down start from the top when nothing has the focus; the grid moves on from there.
    if (!grid->IsValid(grid->GetFocusCell()))
        grid->SetFocusCell(0, 0);
    // FALSE even after setting the focus cell, so the key still reaches the grid.
    return FALSE;
}

void CReportLogicView::OnActivate(UINT state, CWnd*, BOOL)
{
    // State 1 is WA_ACTIVE. Activation by mouse click (2) is left out, so the focus stays where
    // the click puts it.
    if (state == 1)
        if (CQVReportGridCtrl* grid = GetGridCtrl(); grid && grid->IsWindow())
            grid->SetFocus();
}

void CReportLogicView::OnOptionsChanged()
{
    CreateAccelerators(); // the user may have given list shortcuts new keys
    if (m_pListRegion)
        m_pListRegion->OnOptionsChanged();
}

void CReportLogicView::OnDestroy()
{
    if (IQuoteListWorkspaceLink* link = GetQuoteListWorkspaceLink(); link && m_pChildWindow)
        link->UnlinkCharts(m_pChildWindow);
}
