/*
 * Shows a security's stored data, or figures across securities such as the finance rows, as a
 * table picked by type, and opens edit dialogs for day bars and ex-rights events. A new security,
 * a new type and an accepted edit all end in Reload, which rebuilds the table from m_nType,
 * m_pSecurity and m_strSelfItem. EditRow turns the selected row number back into a record by
 * position, so the rows must keep the order of the data behind them. Function-local statics hold
 * the catalogues, the fallback source of item names and the single window that ShowDataBrowser
 * makes on first use.
 */
#include "marketdata/ui/DataBrowseDlg.h"

#include "foundation/util/ui/ListExport.h"
#include "marketdata/DataBrowseTable.h"
#include "marketdata/ExtDataBrowse.h"
#include "marketdata/ExtDefDataGroup.h"
#include "marketdata/SelfDefineData.h"
#include "marketdata/ui/DataPageControls.h"
#include "marketdata/ui/EditHisDataDlg.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "securities/HisDataAccess.h"
#include "securities/SecuritiesHooks.h"
#include "securities/ExRightsAdjust.h"
#include "marketdata/ui/SplitDataSetDlg.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "securities/ui/DialogLists.h"
#include "securities/ui/SecuritiesPickers.h"
#include "securities/ui/SecuritiesWindowHooks.h"
#include "controls/ui/DialogControls.h"

#include <QProgressBar>
#include <mutex>
#include <QCoreApplication>

namespace {

// The static's initialiser runs the lambda at the first call and is skipped afterwards, so the
// template is registered once however often a dialog is constructed.
void RegisterDataBrowseDlgTemplate()
{
    static const bool done = [] {
        using C = CDataBrowseDlg;
        RegisterDialogTemplate({C::IDD, "数据浏览器", 420, 280,
                                {{DlgCtl::Static, 0, "数据类型"},
                                 {DlgCtl::DropList, C::IDC_TYPE, ""},
                                 {DlgCtl::Static, C::IDC_DATE_LABEL, "时间"},
                                 {DlgCtl::Custom, C::IDC_DATE, ""},
                                 {DlgCtl::Static, C::IDC_NOTE, ""},
                                 {DlgCtl::Custom, C::IDC_LIST, ""},
                                 {DlgCtl::Progress, C::IDC_PROGRESS, ""},
                                 {DlgCtl::Button, C::IDC_CHOOSE, "选择证券"},
                                 {DlgCtl::Button, C::IDC_EXPORT, "导出数据"},
                                 {DlgCtl::Button, C::IDC_EDIT, "修改数据"}}});
        return true;
    }();
    (void)done;
}

// Plain pointers that are not owned here: whoever sets them must keep the objects alive or set
// nulls before they go. A null lock means the tables are built without locking.
struct SBrowseCatalogues {
    CExtDefDataGroup* ext = nullptr;
    CSelfDefDataGroup* self = nullptr;
    std::mutex* lock = nullptr;
};

SBrowseCatalogues& Catalogues()
{
    static SBrowseCatalogues catalogues;
    return catalogues;
}

std::function<std::vector<std::string>()>& SelfDefinedNames()
{
    static std::function<std::vector<std::string>()> names;
    return names;
}

// Empty until ShowDataBrowser first runs and again after DestroyDataBrowser, so GetDataBrowser can
// return null.
std::unique_ptr<CDataBrowseDlg>& Browser()
{
    static std::unique_ptr<CDataBrowseDlg> browser;
    return browser;
}

} // namespace

void CBrowseListCtrl::OnLButtonDblClk(UINT flags, CPoint point)
{
    // The base handler comes first because EditRow works on the selected row, not on the clicked
    // point. A hit test below 0 means the click missed the rows, and then no edit is asked for.
    CListCtrl::OnLButtonDblClk(flags, point);
    int sub = 0;
    if (SubItemHitTest(point, &sub) >= 0 && onDoubleClick)
        onDoubleClick();
}

// The comma expression registers the template before the base constructor receives IDD.
CDataBrowseDlg::CDataBrowseDlg(CWnd* parent) : CQVModelessDlg((RegisterDataBrowseDlgTemplate(), IDD), parent) {}

// The template holds mere placeholders for the table, the type tree and the date, so the real
// controls are put in their place first. SelectType comes last because its Reload fills m_list and
// shows or hides the date; it also applies a type chosen before the window existed.
BOOL CDataBrowseDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    if (m_list.Create(WS_VISIBLE, CRect(0, 0, 600, 320), this, IDC_LIST))
        ReplaceDialogControl(*this, IDC_LIST, m_list);
    m_list.GetWidget()->setMinimumSize(560, 280);
    m_list.onDoubleClick = [this] { EditRow(); };
    WatchWizardKeys(m_list.GetWidget(), [this](char typed) {
        if (CSecurities* s = PickSecurityByKeyboard(typed, this))
            SetSecurity(s);
    });
    if (m_types.ReplaceDlgItem(IDC_TYPE, this)) {
        for (const char* name : kDataBrowseTypeNames)
            m_types.FindItemByPath(name);
        FillSelfDefinedItems();
    }
    m_pDate = PlaceDatePicker(*this, IDC_DATE, IDC_DATE_LABEL);
    SelectType(m_nType);
    return TRUE;
}

void CDataBrowseDlg::SetSecurity(CSecurities* security)
{
    m_pSecurity = security;
    Reload();
}

// The catalogue, when set, is the sole source of names; the names function is asked only without
// one. This runs again at each drop of the type list with the same paths, so it relies on
// FindItemByPath to leave an existing path as it is. Nothing is taken out of the tree here.
void CDataBrowseDlg::FillSelfDefinedItems()
{
    std::vector<std::string> names;
    if (CSelfDefDataGroup* self = Catalogues().self) {
        for (int i = 0; i < self->GetCount(); ++i)
            if (const CSelfDefineData* item = self->GetItem(i))
                names.push_back(item->m_strName);
    } else if (SelfDefinedNames()) {
        names = SelfDefinedNames()();
    }
    const std::string parent = kDataBrowseTypeNames[BROWSE_SELFDATA];
    for (const std::string& name : names)
        if (!name.empty() && name.find('/') == std::string::npos)
            m_types.FindItemByPath(parent + "/" + name);
}

void CDataBrowseDlg::SelectType(int type)
{
    // An out-of-range type is pulled to the nearest end, for example -3 to 0, because m_nType
    // indexes kDataBrowseTypeNames unchecked elsewhere.
    m_nType = std::clamp(type, 0, BROWSE_TYPE_COUNT - 1);
    m_strSelfItem.clear();
    if (m_types.IsWindow())
        m_types.AddString(kDataBrowseTypeNames[m_nType]);
    Reload();
}

// Without a window this does nothing, so the setters may be called early: they store their value
// and OnInitDialog loads the table later.
void CDataBrowseDlg::Reload()
{
    if (!IsWindow())
        return;
    const bool historyTicks = m_nType == BROWSE_HISTORY_TICKS;
    for (UINT id : {IDC_DATE_LABEL, IDC_DATE})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(historyTicks ? SW_SHOW : SW_HIDE);
    if (CWnd* edit = GetDlgItem(IDC_EDIT))
        edit->ShowWindow(m_nType == BROWSE_DAY || m_nType == BROWSE_EXRIGHTS ? SW_SHOW : SW_HIDE);
    // The kinds whose data the program keeps nowhere yet say so instead of an empty table.
    const bool kept = m_nType <= BROWSE_STATISTICS;
    SetDlgItemText(IDC_NOTE, kept ? "" : std::string("「") + kDataBrowseTypeNames[m_nType] + "」尚未提供");
    if (CWnd* note = GetDlgItem(IDC_NOTE))
        note->ShowWindow(kept ? SW_HIDE : SW_SHOW);

    auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS));
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    int steps = 0;
    if (bar) {
        int total = 0;
        if (m_nType == BROWSE_FINANCE && list)
            for (int m = 0; m < list->GetMarketCount(); ++m)
                total += list->GetMarketAt(m) ? list->GetMarketAt(m)->GetSecurityCount() : 0;
        // Only the finance table counts securities; for the other types the total stays 0. The
        // upper end is kept at 1 or more because a QProgressBar with range 0 to 0 turns into a
        // busy indicator.
        bar->setRange(0, std::max(total, 1));
        bar->setValue(0);
        bar->setVisible(m_nType == BROWSE_FINANCE);
    }
    SListTable table;
    if (m_nType >= BROWSE_EXTDATA && m_nType <= BROWSE_STATISTICS) {
        // Formulas on workers read the same catalogues.
        const SBrowseCatalogues& c = Catalogues();
        // A default-constructed unique_lock owns no mutex, which covers the case of no lock being
        // set. When one is set it is held just while the table is built and released at the end of
        // this block, before the slower filling of the list.
        std::unique_lock<std::mutex> lock;
        if (c.lock)
            lock = std::unique_lock<std::mutex>(*c.lock);
        if (m_nType == BROWSE_EXTDATA)
            table = BuildExtDataBrowseTable(m_pSecurity, c.ext);
        else if (m_nType == BROWSE_SELFDATA)
            table = BuildSelfDataBrowseTable(m_pSecurity, c.self, m_strSelfItem);
        else
            table = BuildStatBrowseTable(c.ext);
    } else {
        table = BuildDataBrowseTable(m_nType, m_pSecurity, list, [&] {
            // The bar moves at calls 64, 128, 192 and so on, which spares a repaint per security.
            // A remainder below 64 is not shown, as the bar is hidden right after.
            if (bar && ++steps % 64 == 0)
                bar->setValue(steps);
        });
    }
    if (bar)
        bar->hide();
    // EditRow looks up the bar by row number, so this copy has to match the day rows of the table
    // one to one. For other types it stays empty and no stale bar can be edited.
    m_arrDayBars.clear();
    if (m_nType == BROWSE_DAY && m_pSecurity)
        CopyBaseHisData(*m_pSecurity, 8, m_arrDayBars, 0);

    // Columns differ between types, so they are rebuilt each time. Deleting index 0 repeatedly
    // works because the remaining columns move down.
    while (m_list.GetColumnCount() > 0)
        m_list.DeleteColumn(0);
    m_list.DeleteAllItems();
    for (size_t c = 0; c < table.titles.size(); ++c)
        m_list.InsertColumn(int(c), table.titles[c], LVCFMT_LEFT, 85);
    for (size_t r = 0; r < table.rows.size(); ++r) {
        const std::vector<std::string>& row = table.rows[r];
        const int at = m_list.InsertItem(int(r), row.empty() ? std::string() : row[0]);
        for (size_t c = 1; c < row.size(); ++c)
            m_list.SetItemText(at, int(c), row[c]);
    }
    SetWindowText(m_pSecurity ? "数据浏览器-" + m_pSecurity->GetName() : std::string("数据浏览器"));
}

// Reached from a double click and from the edit button. It returns quietly when no row is selected
// (GetNextItem gives -1), when no security is set, or when the type is neither day bars nor
// ex-rights.
void CDataBrowseDlg::EditRow()
{
    const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0 || !m_pSecurity)
        return;
    if (m_nType == BROWSE_EXRIGHTS) {
        // Rows are the events in list order; the changed event goes back
        // through AddExRights so that it is saved and the charts re-adjust.
        const std::vector<SExRightsData>& events = m_pSecurity->GetExRightsList();
        if (row >= int(events.size()))
            return;
        // The dialog works on a copy, so cancelling leaves the security's own event list
        // unchanged.
        SExRightsData record = events[size_t(row)];
        CSplitDataSetDlg dlg(this);
        dlg.SetEvent(m_pSecurity, &record);
        if (dlg.DoModal() != IDOK)
            return;
        if (dlg.WantsStore()) {
            dlg.StoreEvent(record, false);
            AddExRights(*m_pSecurity, record, true);
        }
        Reload();
        if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
            list->GetWorkspaceHooks()->ReloadAllWindows(m_pSecurity, DATAKIND_DAY);
        return;
    }
    if (m_nType != BROWSE_DAY || row >= int(m_arrDayBars.size()))
        return;
    CEditHisDataDlg dlg(this);
    dlg.SetBar(m_pSecurity, m_arrDayBars[size_t(row)]);
    if (dlg.DoModal() != IDOK)
        return;
    Reload();
    if (CSecuritiesList* list = CSecuritiesList::GetGlobal(); list && list->GetWorkspaceHooks())
        list->GetWorkspaceHooks()->ReloadAllWindows(m_pSecurity, DATAKIND_DAY);
}

BOOL CDataBrowseDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case IDC_CHOOSE: {
            CSelectSecuritiesDlg picker(TRUE, this);
            if (picker.DoModal() == IDOK && !picker.m_arrChosen.empty())
                SetSecurity(picker.m_arrChosen.front());
            return TRUE;
        }
        case IDC_EXPORT:
            ExportListCtrl(m_list, "expData", kDataBrowseTypeNames[m_nType], this);
            return TRUE;
        case IDC_EDIT: EditRow(); return TRUE;
        default: break;
        }
    }
    if (id == IDC_TYPE && HIWORD(wParam) == ComboTree::CODE_DROPDOWN) {
        FillSelfDefinedItems(); // items made since the last drop
        return TRUE;
    }
    if (id == IDC_TYPE && HIWORD(wParam) == ComboTree::CODE_SELENDOK) {
        // The type is the path's first part; under "自定义数据" the item is the name after "/".
        const std::string path = m_types.GetSelectedPath();
        const size_t slash = path.find('/');
        const std::string first = path.substr(0, slash);
        for (int t = 0; t < BROWSE_TYPE_COUNT; ++t)
            if (first == kDataBrowseTypeNames[t])
                m_nType = t;
        m_strSelfItem = slash == std::string::npos ? std::string() : path.substr(slash + 1);
        Reload();
        return TRUE;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}

// Takes effect at the next Reload or drop of the type list; an open browser is not refreshed from
// here.
void SetDataBrowseCatalogues(CExtDefDataGroup* ext, CSelfDefDataGroup* self, std::mutex* lock)
{
    Catalogues() = {ext, self, lock};
}

void SetSelfDefinedItemNames(std::function<std::vector<std::string>()> names)
{
    SelfDefinedNames() = std::move(names);
}

CDataBrowseDlg* GetDataBrowser()
{
    return Browser().get();
}

void ShowDataBrowser()
{
    if (!Browser())
        Browser() = std::make_unique<CDataBrowseDlg>(AfxGetMainWnd());
    // The object outlives its window: if the window is gone it is created anew with the earlier
    // type and security still set. A failed Create keeps the object, so the next call tries again.
    CDataBrowseDlg& browser = *Browser();
    if (!browser.IsWindow() && !browser.Create(FALSE))
        return;
    browser.ShowWindow(SW_RESTORE);
    browser.ShowWindow(SW_SHOW);
}

// The window is destroyed before its object. Left alone, the static pointer would delete the
// dialog only during static destruction, after main has returned.
void DestroyDataBrowser()
{
    if (Browser() && Browser()->IsWindow())
        Browser()->DestroyDialog();
    Browser().reset();
}
