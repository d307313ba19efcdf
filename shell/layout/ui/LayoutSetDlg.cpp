/*
 * Manages the pages of a layout scheme for one market, with the chart view behind the dialog as a
 * live preview. The scheme box drives FillPageList, which loads the rows together with m_arrPages;
 * selecting a row finds the page by its index there and shows it in the view. Deleting, moving and
 * restoring change the tree and then refill or drop these page pointers, while modifying and
 * creating hand over to the view and close the dialog. SetChartLogicView has to come before the
 * dialog opens, because the scheme and market come from the view. The playing interval is stored
 * as it is typed.
 */
#include "shell/layout/ui/LayoutSetDlg.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/util/SettingMirror.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/SecuritiesList.h"
#include "shell/layout/LayoutPagesView.h"
#include "shell/layout/LayoutTree.h"
#include "shell/layout/ui/LayoutDialogLists.h"
#include "shell/layout/ui/NewLayoutDlg.h"

#include <QComboBox>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr UINT IDS_MARKET = 63472, IDS_SHARED = 63474;
constexpr UINT IDS_FILE_EXISTS = 62618, IDS_DELETE_PAGE = 63512, IDS_DELETE_PREDEFINED = 63598;
constexpr UINT IDS_KEEP_ONE = 63599, IDS_RESTORE = 63690, IDS_RESTORE_FAILED = 63691, IDS_RESTORED = 63695;
constexpr int kMinInterval = 2, kMaxInterval = 10000;
constexpr COLORREF kSharedColour = RGB(255, 0, 0), kMarketColour = RGB(0, 0, 255);

void RegisterLayoutSetDlgTemplate()
{
    static const bool done = [] {
        using D = CLayoutSetDlg;
        RegisterDialogTemplate({D::IDD, "版面管理", 260, 210,
                                {{DlgCtl::Static, 0, "版面方案"},
                                 {DlgCtl::DropList, D::IDC_SCHEME, ""},
                                 {DlgCtl::Custom, D::IDC_PAGES, ""},
                                 {DlgCtl::Button, D::IDC_MODIFY, "修改"},
                                 {DlgCtl::Button, D::IDC_NEW, "新建"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, D::IDC_UP, "上移"},
                                 {DlgCtl::Button, D::IDC_DOWN, "下移"},
                                 {DlgCtl::Button, D::IDC_OFTEN, "设为常用"},
                                 {DlgCtl::Button, D::IDC_IMPORT, "导入"},
                                 {DlgCtl::Button, D::IDC_EXPORT, "导出"},
                                 {DlgCtl::Button, D::IDC_RESTORE, "恢复预设"},
                                 {DlgCtl::Static, 0, "版面播放时间间隔"},
                                 {DlgCtl::Edit, D::IDC_INTERVAL, ""},
                                 {DlgCtl::Static, D::IDC_UNIT, "秒"},
                                 {DlgCtl::Button, D::IDC_CLOSE, "关闭"}}});
        return true;
    }();
    (void)done;
}

// Both limits are included: " 5 " gives 5, while "1", "10001" and "abc" fail. On failure *value is
// left alone.
bool ParseInterval(const std::string& text, int* value)
{
    bool ok = false;
    const int v = ToQString(text).trimmed().toInt(&ok);
    if (!ok || v < kMinInterval || v > kMaxInterval)
        return false;
    *value = v;
    return true;
}

} // namespace

// A derived dialog passes its own template id and registers that template itself; the one
// registered here is the management dialog's. The interval starts from the stored setting.
CLayoutSetDlg::CLayoutSetDlg(CLayoutTree* tree, const CSecuritiesList* markets, CWnd* parent, UINT templateId)
    : CQVBaseDialog((RegisterLayoutSetDlgTemplate(), templateId), parent), m_pTree(tree), m_pMarkets(markets),
      m_nInterval(static_cast<int>(GetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC)))
{
}

// The market code is copied here, so a later change of market in the view isn't followed until
// this is called again. Without a view it is empty and FillPageList lists nothing.
void CLayoutSetDlg::SetChartLogicView(ILayoutPagesView* view)
{
    m_pView = view;
    m_strMarket = view ? view->PagesMarketCode() : std::string();
}

void CLayoutSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pList = MakeLayoutList(GetCustomArea(IDC_PAGES),
                             {ToQString(LoadResString(IDS_NAME)), ToQString(LoadResString(IDS_MARKET))});
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, m_pList, [this] { OnPageSelected(); });
    PlaceButtonsBeside(*this, IDC_PAGES,
                       {IDC_MODIFY, IDC_NEW, IDC_DELETE, IDC_UP, IDC_DOWN, IDC_OFTEN, IDC_IMPORT, IDC_EXPORT, IDC_RESTORE});
    PlaceUnitAfter(*this, IDC_INTERVAL, IDC_UNIT);
}

BOOL CLayoutSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // "设为常用", "导入" and "导出" are on the dialog without an action behind them.
    for (UINT id : {IDC_OFTEN, IDC_IMPORT, IDC_EXPORT})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(FALSE);
    // The columns share the list's width 1.2 : 0.8 once it is laid out.
    QTimer::singleShot(0, m_pList, [list = m_pList] {
        // A viewport 400 wide gives 400 / 2 - 3 = 197, so the columns become 236 and 157 wide
        // after truncation. The list is the timer's context, so nothing runs if it is destroyed
        // first.
        const int w = list->viewport()->width();
        list->setColumnWidth(0, static_cast<int>((w / 2 - 3) * 1.2));
        list->setColumnWidth(1, static_cast<int>((w / 2 - 3) * 0.8));
    });
    const std::string shown = m_pView ? m_pView->PagesSchemeName() : std::string();
    FillSchemes(shown);
    FillPageList(shown);
    // CDefaultLayoutSetDlg runs this method too, and its template has no interval edit.
    if (GetDlgItem(IDC_INTERVAL))
        SetDlgItemInt(IDC_INTERVAL, m_nInterval);
    return TRUE;
}

void CLayoutSetDlg::FillSchemes(const std::string& select)
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SCHEME));
    if (!combo || !m_pTree)
        return;
    // Filling the box would otherwise look like the user choosing a scheme.
    const QSignalBlocker quiet(combo);
    combo->clear();
    // A name that is not found selects the first scheme; with no schemes at all the index is -1.
    int selected = 0;
    for (const auto& scheme : m_pTree->Schemes()) {
        if (scheme->GetName() == select)
            selected = combo->count();
        combo->addItem(ToQString(scheme->GetName()));
    }
    combo->setCurrentIndex(combo->count() > 0 ? selected : -1);
}

// Shared pages get a common caption. For the others the market's short name is preferred, then its
// full name, and the folder name stands in when the market is unknown.
std::string CLayoutSetDlg::MarketCaption(const CLayoutItemGroup& page) const
{
    if (page.m_bPublic)
        return LoadResString(IDS_SHARED);
    const CSecMarket* market = m_pMarkets ? m_pMarkets->FindMarket(page.m_strMarketFolder) : nullptr;
    if (!market)
        return page.m_strMarketFolder;
    return market->m_strShortName.empty() ? market->GetName() : market->m_strShortName;
}

// Row i of the list always shows m_arrPages[i], so both are cleared and filled together here.
// Clearing comes first: if the market or scheme gives nothing, the list is empty and m_pListed is
// null, which makes OnDelete and OnMove do nothing. Signals are blocked, so a refill alone
// previews no page.
void CLayoutSetDlg::FillPageList(const std::string& schemeName)
{
    const QSignalBlocker quiet(m_pList);
    m_pList->clear();
    m_arrPages.clear();
    m_pListed = nullptr;
    if (m_strMarket.empty() || !m_pTree)
        return;
    m_strScheme = schemeName;
    m_pListed = m_pTree->FindMarketScheme(schemeName, m_strMarket);
    if (!m_pListed)
        return;
    m_arrPages = m_pListed->Index();
    for (CLayoutItemGroup* page : m_arrPages) {
        auto* row = new QTreeWidgetItem(m_pList, {ToQString(page->m_strName), ToQString(MarketCaption(*page))});
        const QColor colour = ToQColor(page->m_bPublic ? kSharedColour : kMarketColour);
        row->setForeground(0, colour);
        row->setForeground(1, colour);
    }
}

int CLayoutSetDlg::RowOfPage(const CLayoutItemGroup* page) const
{
    for (size_t i = 0; i < m_arrPages.size(); ++i)
        if (m_arrPages[i] == page)
            return static_cast<int>(i);
    return -1;
}

// Selects the row and makes it current; a row outside the list, such as -1 from RowOfPage, keeps
// the present selection. Unless the caller blocks the list's signals, the change previews the
// page.
void CLayoutSetDlg::SelectRow(int row)
{
    if (QTreeWidgetItem* item = row >= 0 ? m_pList->topLevelItem(row) : nullptr) {
        m_pList->clearSelection();
        item->setSelected(true);
        m_pList->setCurrentItem(item);
    }
}

CLayoutItemGroup* CLayoutSetDlg::SelectedPage() const
{
    const int row = SelectedLayoutRow(m_pList);
    return row >= 0 && row < static_cast<int>(m_arrPages.size()) ? m_arrPages[static_cast<size_t>(row)] : nullptr;
}

void CLayoutSetDlg::OnPageSelected()
{
    // The chart window is the preview.
    if (CLayoutItemGroup* page = SelectedPage(); page && m_pView)
        m_pView->PreviewPage(page);
}

// The design works on the page the view is showing, which is the selected one once its row has
// been previewed.
void CLayoutSetDlg::OnModify()
{
    if (m_pView)
        m_pView->DesignShownPage();
    EndDialog(IDOK);
}

void CLayoutSetDlg::OnNew()
{
    if (!m_pView)
        return;
    // This is a reference to the view's own record, so what is written here is what the view sees.
    SNewPageRecord& record = m_pView->NewPageRecord();
    const int row = SelectedLayoutRow(m_pList);
    // The selected page is the base; with no selection row is -1 and the first page is used, and
    // an empty list gives no base and an empty name.
    const CLayoutItemGroup* base = m_arrPages.empty() ? nullptr : m_arrPages[static_cast<size_t>(row < 0 ? 0 : row)];
    record.name = base ? base->m_strName : std::string();
    CNewLayoutDlg dlg(this);
    dlg.SetDefaults(record, &m_arrPages);
    if (dlg.DoModal() != IDOK)
        return;
    const bool global = dlg.m_nScope == 1;
    // The name is looked up in the scope chosen in the dialog, so the question is about a page of
    // that same scope. Any answer but yes gives up the new page.
    if (m_pListed && m_pListed->FindLayout(dlg.m_strName, global ? TRUE : FALSE) &&
        QVMessageBox(LoadResString(IDS_FILE_EXISTS), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    record.global = global;
    record.blank = dlg.m_nStart == 1;
    record.name = dlg.m_strName;
    record.basePage = dlg.m_strBasePage;
    // The call takes no arguments: the choices travel in the record, which therefore has to be
    // complete before it.
    m_pView->RebuildCurrentPage();
    EndDialog(IDOK);
}

void CLayoutSetDlg::OnDelete()
{
    CLayoutItemGroup* page = SelectedPage();
    if (!page || !m_pListed)
        return;
    // A scheme keeps at least one page, so with a single page left the deletion is refused before
    // any question.
    if (m_arrPages.size() < 2) {
        QVMessageBox(LoadResString(IDS_KEEP_ONE), MB_OK | MB_ICONINFORMATION);
        return;
    }
    const UINT question = page->m_bPredefined ? IDS_DELETE_PREDEFINED : IDS_DELETE_PAGE;
    if (QVMessageBox(Format(LoadResString(question).c_str(), page->m_strName.c_str()), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    // The scheme the list shows owns the page, whatever scheme the chart shows.
    if (m_pView)
        m_pView->ReleasePage(page);
    // The view lets go of the page before it is deleted. From here on page and its entry in
    // m_arrPages must not be used; FillPageList below replaces the old entries.
    m_pListed->DeleteLayout(page);
    if (m_pView)
        m_pView->ReapplyLayoutSchemes();
    FillPageList(m_strScheme);
}

void CLayoutSetDlg::OnRestore()
{
    if (!m_pTree || QVMessageBox(LoadResString(IDS_RESTORE), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Nothing may refer to the pages once they are gone.
    if (m_pView)
        m_pView->ReleasePage(nullptr);
    // The view has already released its pages, so on failure the schemes are applied again before
    // the message is shown.
    if (!m_pTree->RestoreDefaults()) {
        if (m_pView)
            m_pView->ReapplyLayoutSchemes();
        QVMessageBox(LoadResString(IDS_RESTORE_FAILED), MB_OK | MB_ICONERROR);
        EndDialog(IDCANCEL);
        return;
    }
    // The page pointers are dropped before the list is cleared, so a selection change raised by
    // the clearing finds no page to preview.
    m_arrPages.clear();
    m_pListed = nullptr;
    m_pList->clear();
    QVMessageBox(LoadResString(IDS_RESTORED), MB_OK | MB_ICONINFORMATION);
    // The dialog is ended before the restart is requested, and it ends with IDCANCEL even though
    // the restore succeeded.
    EndDialog(IDCANCEL);
    if (m_pView)
        m_pView->RestartProgram();
}

// step is -1 for up and 1 for down. When MoveLayout refuses, the list stays as it is.
void CLayoutSetDlg::OnMove(int step)
{
    CLayoutItemGroup* page = SelectedPage();
    if (!page || !m_pListed || !m_pListed->MoveLayout(page, step))
        return;
    FillPageList(m_strScheme);
    const QSignalBlocker quiet(m_pList);
    // The refill loses the selection, so the page is found again by its pointer: one moved up from
    // row 3 is selected at row 2. Signals are blocked because it needs no second preview.
    SelectRow(RowOfPage(page));
}

// Runs on each change of the text, so unfinished input is passed over silently: typing 15 gives
// "1", which is below the minimum, and then "15", which is stored. OnClose is where the user is
// told about a bad value.
void CLayoutSetDlg::OnIntervalChanged()
{
    int value = 0;
    if (!ParseInterval(GetDlgItemText(IDC_INTERVAL), &value))
        return;
    m_nInterval = value;
    SetMirrorSetting(SET_LAYOUT_PLAY_INTERVAL_SEC, value);
}

void CLayoutSetDlg::OnClose()
{
    int value = 0;
    // The value parsed here is only checked, as OnIntervalChanged has already stored a valid one.
    // A bad one keeps the dialog open.
    if (GetDlgItem(IDC_INTERVAL) && !ParseInterval(GetDlgItemText(IDC_INTERVAL), &value)) {
        QVMessageBox(Format("请输入一个在 %d 和 %d 之间的整数。", kMinInterval, kMaxInterval), MB_OK | MB_ICONWARNING);
        return;
    }
    EndDialog(IDCANCEL);
}

BOOL CLayoutSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    switch (id) {
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_NEW: OnNew(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_RESTORE: OnRestore(); return TRUE;
    case IDC_UP: OnMove(-1); return TRUE;
    case IDC_DOWN: OnMove(1); return TRUE;
    case IDC_OFTEN:
    case IDC_IMPORT:
    case IDC_EXPORT: return TRUE; // greyed
    case IDC_CLOSE: OnClose(); return TRUE;
    case IDC_INTERVAL:
        if (code == EN_CHANGE)
            OnIntervalChanged();
        return TRUE;
    case IDC_SCHEME:
        if (code == CBN_SELCHANGE) {
            FillPageList(GetDlgItemText(IDC_SCHEME));
            // FillPageList has released its signal block by now, so selecting the first row also
            // previews that page in the chart.
            if (!m_arrPages.empty())
                SelectRow(0);
        }
        return TRUE;
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}
