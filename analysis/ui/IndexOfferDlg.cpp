/*
 * Provides the modeless contribution window and the modal dialog for its weighting settings. In
 * the window a tab picks a market, Calculate() builds its members and ranks them into m_rows, and
 * FillList() shows them; sorting, double clicks and the export all work from m_rows, so list items
 * and rows must stay in the same order. The settings dialog writes to the global calculation
 * parameters, which the sheet region reads for its weights. The functions at the end connect the
 * window to the frame's tool windows.
 */
#include "analysis/ui/IndexOfferDlg.h"

#include "foundation/ini/GeneralCalcParam.h"
#include "foundation/ini/GlobalObjects.h"
#include "foundation/util/ListTable.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Gbk.h"
#include "resources/StringTable.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/mainframe/FrameCommandHost.h"
#include "shell/ui/MainFrameServices.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QRadioButton>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// String ids by column. The position is also the column number given to IndexOfferCellText() and
// SortIndexOfferRows(), so a reordering must be made in all three.
const UINT kColumnTitles[7] = {62495, 62552, 62896, 62897, 62898, 62542, 62899};

void RegisterIndexOfferDlgTemplates()
{
    // The static initializer runs once, whichever dialog is constructed first, and registers both
    // templates.
    static const bool done = [] {
        using D = CIndexOfferDlg;
        RegisterDialogTemplate({D::IDD, "指数贡献", 420, 280,
                                {{DlgCtl::Custom, D::IDC_TABS, ""},
                                 {DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Button, D::IDC_SET, "设定"},
                                 {DlgCtl::Button, D::IDC_REFRESH, "刷新"},
                                 {DlgCtl::Button, IDOK, "导出"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        using S = CIndexOfferSetDlg;
        RegisterDialogTemplate({S::IDD, "成分股计算方法设定", 200, 120,
                                {{DlgCtl::Group, 0, "权重"},
                                 {DlgCtl::Radio, S::IDC_TOTAL, "总股本"},
                                 {DlgCtl::Radio, S::IDC_FLOAT, "流通股本"},
                                 {DlgCtl::Radio, S::IDC_VALUE, "流通市值"},
                                 {DlgCtl::Radio, S::IDC_SAME, "相同权重"},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Check, S::IDC_EQUAL, "无股本数据按相同权重计算"},
                                 {DlgCtl::Check, S::IDC_SKIP_SUSPENDED, "忽略停牌股"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// The comma expression registers the templates before the base constructor receives the id.
CIndexOfferDlg::CIndexOfferDlg(CWnd* parent) : CQVModelessDlg((RegisterIndexOfferDlgTemplates(), IDD), parent) {}

void CIndexOfferDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A widget holds one layout at a time, so the old one has to go before the grid can be
    // installed. Deleting a layout does not delete the widgets in it.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    m_pTabs = new QTabBar;
    m_pList = new QTreeWidget;
    m_pList->setRootIsDecorated(false);
    // Sorting by Qt would move items without moving m_rows, and the double click below uses the
    // item's position as an index into m_rows.
    m_pList->setSortingEnabled(false);
    QStringList titles;
    for (UINT id : kColumnTitles)
        titles << ToQString(LoadResString(id));
    m_pList->setHeaderLabels(titles);
    // With sorting off the header does not react to clicks by itself, and OnColumnClick() would
    // not be reached.
    m_pList->header()->setSectionsClickable(true);
    QObject::connect(m_pList->header(), &QHeaderView::sectionClicked, m_pList, [this](int c) { OnColumnClick(c); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this](QTreeWidgetItem* item, int) {
        const int r = m_pList->indexOfTopLevelItem(item);
        IMainFrameServices* frame = GetMainFrameServices();
        if (frame && r >= 0 && size_t(r) < m_rows.size() && m_rows[size_t(r)].security)
            frame->ShowSecurityInChart(m_rows[size_t(r)].security, 0, 0, {}, -1);
    });
    // Every change of tab calculates, whether made by the user or by SelectMarket().
    QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int) { Calculate(); });
    for (auto [id, inner] : {std::pair<UINT, QWidget*>{IDC_TABS, m_pTabs}, {IDC_LIST, m_pList}}) {
        auto* l = new QVBoxLayout(GetCustomArea(id));
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(inner);
    }
    grid->addWidget(GetCustomArea(IDC_TABS), 0, 0, 1, 5);
    grid->addWidget(GetCustomArea(IDC_LIST), 1, 0, 1, 5);
    // The buttons take columns 1 to 4; column 0 stays empty to their left.
    int column = 1;
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (UINT id : {UINT(IDC_SET), UINT(IDC_REFRESH), UINT(IDOK), UINT(IDCANCEL)})
        grid->addWidget(GetDlgItemWidget(id), 2, column++);
    grid->setRowStretch(1, 1);
    body->resize(760, 480);
}

BOOL CIndexOfferDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // "设定" has no action in this window.
    if (CWnd* set = GetDlgItem(IDC_SET))
        set->EnableWindow(FALSE);
    {
        // The first tab added to an empty bar becomes current and would signal a calculation while
        // the bar is still being filled. Blocked here, the calculation runs once at the end.
        const QSignalBlocker quiet(m_pTabs);
        if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
            for (int i = 0; i < list->GetMarketCount(); ++i)
                if (CSecMarket* m = list->GetMarketAt(i))
                    m_pTabs->addTab(ToQString(m->GetName()));
        if (m_pTabs->count() > 0)
            m_pTabs->setCurrentIndex(0);
    }
    const int tabHeight = std::max(24, m_pTabs->sizeHint().height());
    m_pTabs->setMinimumHeight(tabHeight);
    GetCustomArea(IDC_TABS)->setMinimumHeight(tabHeight);
    // The unit is a seventh of the visible width, at least 40. A width of 714 gives 714 / 7 - 2 =
    // 100, so the columns are 100, 100, 100, 70, 170, 70 and 70 wide.
    const int u = std::max(40, m_pList->viewport()->width() / 7 - 2);
    const double widths[7] = {1, 1, 1, 0.7, 1.7, 0.7, 0.7};
    for (int c = 0; c < 7; ++c)
        m_pList->header()->resizeSection(c, int(u * widths[c]));
    Calculate();
    return TRUE;
}

void CIndexOfferDlg::SelectMarket(int tab)
{
    // Selecting the tab that is already current emits no signal and so calculates nothing.
    if (m_pTabs && tab >= 0 && tab < m_pTabs->count())
        m_pTabs->setCurrentIndex(tab); // the change calculates
}

void CIndexOfferDlg::Calculate()
{
    CSecuritiesList* list = CSecuritiesList::GetGlobal();
    const int tab = m_pTabs ? m_pTabs->currentIndex() : -1;
    // Without a list or a valid tab the rows shown stay as they are.
    if (!list || tab < 0 || tab >= list->GetMarketCount())
        return;
    m_pMarket = list->GetMarketAt(tab);
    // The window always weighs by total shares, whatever the settings hold.
    m_rows.clear();
    // A failed build leaves m_rows empty, and FillList() then clears the list as well. A
    // successful one returns to the ranked order, dropping any column sort.
    if (BuildMarketContributions(m_index, m_pMarket, CIW_TOTAL_SHARES, false))
        m_rows = RankedIndexOfferRows(m_index);
    else
        m_index.Reset();
    FillList();
}

void CIndexOfferDlg::FillList()
{
    if (!m_pList)
        return;
    // Deletes the old items; the tree takes ownership of the new ones when they are added together
    // below.
    m_pList->clear();
    QList<QTreeWidgetItem*> items;
    for (const SIndexOfferRow& r : m_rows) {
        QStringList cells;
        for (int c = 0; c < 7; ++c)
            cells << ToQString(IndexOfferCellText(r, c));
        items.push_back(new QTreeWidgetItem(cells));
    }
    m_pList->addTopLevelItems(items);
}

void CIndexOfferDlg::OnColumnClick(int column)
{
    if (!m_rows.empty())
        SortIndexOfferRows(m_rows, column, m_bAscendingNext);
    // One direction is shared by all columns and flips on each click, even with no rows. If a
    // click on column 2 sorts ascending, a following click on column 5 sorts descending.
    m_bAscendingNext = !m_bAscendingNext;
    FillList();
}

std::string CIndexOfferDlg::ListText() const
{
    // Built from m_rows with the same titles and cell texts as the list, so the export follows the
    // current sort. The joined text is converted from GBK to UTF-8 as a whole.
    SListTable table;
    for (UINT id : kColumnTitles)
        table.titles.push_back(LoadResString(id));
    for (const SIndexOfferRow& r : m_rows) {
        std::vector<std::string> cells;
        for (int c = 0; c < 7; ++c)
            cells.push_back(IndexOfferCellText(r, c));
        table.rows.push_back(std::move(cells));
    }
    return GbkToUtf8(ListTableToText(table));
}

void CIndexOfferDlg::OnOK()
{
    // "导出": the whole list, however long its texts; the window stays open.
    if (!m_rows.empty())
        CopyTextToClipboard(ListText());
}

BOOL CIndexOfferDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_REFRESH) {
        Calculate();
        return TRUE;
    }
    // Swallowed here so that the command does not reach the base class.
    if (LOWORD(wParam) == IDC_SET)
        return TRUE;
    return CQVModelessDlg::OnCommand(wParam, lParam);
}

CIndexOfferSetDlg::CIndexOfferSetDlg(CWnd* parent) : CQVBaseDialog((RegisterIndexOfferDlgTemplates(), IDD), parent) {}

BOOL CIndexOfferSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const CZsgxCalcParam& p = g_generalCalcParam.m_zsgx;
    // The position is the stored weight kind: kind 2 checks IDC_VALUE. WeightKind() holds the same
    // array, and the two must keep the same order or a saved choice would come back as another
    // one.
    const UINT radios[4] = {IDC_TOTAL, IDC_FLOAT, IDC_VALUE, IDC_SAME};
    // A kind outside 0 to 3 selects no button here.
    if (p.m_nWeightKind >= 0 && p.m_nWeightKind < 4)
        if (auto* r = dynamic_cast<QRadioButton*>(GetDlgItemWidget(radios[p.m_nWeightKind])))
            r->setChecked(true);
    if (auto* c = dynamic_cast<QCheckBox*>(GetDlgItemWidget(IDC_EQUAL)))
        c->setChecked(p.m_bEqualWithoutShares != 0);
    // "忽略停牌股" changes no result.
    if (CWnd* skip = GetDlgItem(IDC_SKIP_SUSPENDED))
        skip->EnableWindow(FALSE);
    return TRUE;
}

int CIndexOfferSetDlg::WeightKind() const
{
    const UINT radios[4] = {IDC_TOTAL, IDC_FLOAT, IDC_VALUE, IDC_SAME};
    for (int i = 0; i < 4; ++i)
        if (auto* r = dynamic_cast<QRadioButton*>(GetDlgItemWidget(radios[i])); r && r->isChecked())
            return i;
    // No button is checked; OnOK() takes this as no choice.
    return -1;
}

void CIndexOfferSetDlg::OnOK()
{
    const int kind = WeightKind();
    // Nothing is saved and the dialog stays open until a weighting is chosen.
    if (kind < 0)
        return;
    CZsgxCalcParam& p = g_generalCalcParam.m_zsgx;
    p.m_nWeightKind = kind;
    auto* c = dynamic_cast<QCheckBox*>(GetDlgItemWidget(IDC_EQUAL));
    p.m_bEqualWithoutShares = c && c->isChecked() ? 1 : 0;
    // Reported after both fields are written and before the dialog closes, so a caller that sees
    // IDOK from DoModal() already reads the new settings.
    g_generalCalcParam.NoteChanged();
    CQVBaseDialog::OnOK();
}

namespace {
using CIndexOfferToolWindow = CDialogToolWindow<CIndexOfferDlg>;
}

void RegisterIndexOfferToolWindow(CToolWindowSingletons& tools)
{
    // Only the maker is stored here; the window itself is created when the maker is called.
    tools.RegisterMaker(ToolWindowKind::IndexOffer, [] { return std::make_unique<CIndexOfferToolWindow>(); });
}

CIndexOfferDlg* FindIndexOfferDlg()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    // Null when there is no command host, so callers must check the result.
    return host ? host->ToolWindows().FindDialog<CIndexOfferToolWindow>(ToolWindowKind::IndexOffer) : nullptr;
}

bool ShowIndexOfferWindow()
{
    CFrameCommandHost* host = GetFrameCommandHost();
    // False without a command host; otherwise the result of showing the window.
    return host && host->ToolWindows().Show(ToolWindowKind::IndexOffer);
}
