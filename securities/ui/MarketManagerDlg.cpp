/*
 * Puts the market definitions on screen for editing and keeps the one window that does it. Its two
 * pages work on the same CMarketGroup, and every change raises that group's modified mark; nothing
 * here writes a file, so the mark is what tells that a save is due. SetMarketManagerServices has
 * to come before ShowMarketManager, which makes the window on first use and creates its dialog
 * again whenever it has been closed. Row numbers in the market list double as indexes into the
 * group, so each change of order is followed by a refill.
 */
#include "securities/ui/MarketManagerDlg.h"

#include "foundation/util/TextHelpers.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "platform/text/StringUtil.h"
#include "securities/MarketDefinitionRules.h"
#include "securities/MarketGroup.h"
#include "securities/ui/KindDefineDlg.h"
#include "securities/ui/MarketEditDlg.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// The window is built with a reference to *group, so the group must outlive it. A group set later
// reaches only a window made after DestroyMarketManager.
struct SServices {
    CMarketGroup* group = nullptr;
    std::function<void()> restart;
    std::unique_ptr<CMarketManagerDlg> window;
};

// Being a local static, it is made on the first call and does not depend on the order in which
// other globals are set up.
SServices& Services()
{
    static SServices services;
    return services;
}

void RegisterMarketManagerDlgTemplates()
{
    // The lambda runs once, however often dialogs are made. Both constructors call this through a
    // comma expression, so the templates are registered before the base class receives the IDD.
    static const bool done = [] {
        using D = CMarketDefineDlg;
        RegisterDialogTemplate({D::IDD, "市场及板块", 300, 180,
                                {{DlgCtl::Custom, D::IDC_LIST, ""},
                                 {DlgCtl::Static, 0, "前"},
                                 {DlgCtl::Edit, D::IDC_COUNT, ""},
                                 {DlgCtl::Static, 0, "个市场单独显示"},
                                 {DlgCtl::Button, D::IDC_ADD, "新增"},
                                 {DlgCtl::Button, D::IDC_MODIFY, "修改"},
                                 {DlgCtl::Button, D::IDC_DELETE, "删除"},
                                 {DlgCtl::Button, D::IDC_UP, "上移"},
                                 {DlgCtl::Button, D::IDC_DOWN, "下移"},
                                 {DlgCtl::Button, D::IDC_EXPORT, "导出"},
                                 {DlgCtl::Button, D::IDC_IMPORT, "导入"}}});
        RegisterDialogTemplate({CMarketManagerDlg::IDD, "市场管理", 330, 230,
                                {{DlgCtl::Custom, CMarketManagerDlg::IDC_TABS, ""},
                                 {DlgCtl::DefButton, IDOK, "保存"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// ---- the market page

CMarketDefineDlg::CMarketDefineDlg(CMarketGroup& group, CWnd* parent)
    : CQVBaseDialog((RegisterMarketManagerDlgTemplates(), IDD), parent), m_group(group)
{
}

void CMarketDefineDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setHeaderLabels({QStringLiteral("序号"), QStringLiteral("市场名称")});
    m_pList->setToolTip(QStringLiteral("当前市场"));
    layout->addWidget(m_pList);
    // The list is the connection's context object, so the connection ends with the widget and the
    // captured dialog is not called through a list that is gone.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnModify(); });
}

BOOL CMarketDefineDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The page lists "导出" and "导入" without an action behind them.
    for (UINT id : {IDC_EXPORT, IDC_IMPORT})
        if (CWnd* button = GetDlgItem(id))
            button->EnableWindow(FALSE);
    SetDlgItemText(IDC_COUNT, Format("%u", m_group.m_dwSeparateCount));
    // The floor of 300 covers a viewport that has no real width yet. With w = 300 the base is 145,
    // giving columns of 48 and 241, about one to five.
    const int w = std::max(m_pList->viewport()->width(), 300);
    m_pList->setColumnWidth(0, (w / 2 - 5) / 3);
    m_pList->setColumnWidth(1, 5 * (w / 2 - 5) / 3);
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignCenter);
    FillList(-1);
    return TRUE;
}

// Row i is the market at index i, which OnModify, OnDelete and OnMove rely on. A select of -1, or
// one past the end, leaves nothing selected.
void CMarketDefineDlg::FillList(int select)
{
    m_pList->clear();
    for (int i = 0; i < m_group.GetMarketCount(); ++i) {
        const CMarketObj* m = m_group.GetMarketAt(i);
        auto* item = new QTreeWidgetItem(m_pList);
        item->setText(0, ToQString(Format("%u", m->m_dwOrder)));
        item->setText(1, ToQString(m->m_strName));
        item->setTextAlignment(1, Qt::AlignCenter);
    }
    if (QTreeWidgetItem* item = select >= 0 ? m_pList->topLevelItem(select) : nullptr) {
        m_pList->setCurrentItem(item);
        item->setSelected(true);
    }
}

int CMarketDefineDlg::SelectedRow() const
{
    QTreeWidgetItem* item = m_pList ? m_pList->currentItem() : nullptr;
    // An item can be current without being selected, so both are asked for; -1 stands for no
    // usable row.
    return item && item->isSelected() ? m_pList->indexOfTopLevelItem(item) : -1;
}

void CMarketDefineDlg::OnAdd()
{
    // The dialog fills a stack object, so a cancelled add leaves the group untouched. The heap
    // object that the group keeps is made only after OK.
    CMarketObj temporary;
    temporary.InitNew(m_group.GetOrderCounter());
    CMarketEditDlg edit(m_group, this);
    edit.SetMarket(&temporary, true);
    if (edit.DoModal() != IDOK)
        return;
    auto* market = new CMarketObj;
    market->CopyFrom(temporary);
    m_group.AddMarket(market);
    m_group.SetModified(true);
    // Sorting comes before the refill, or rows and group indexes would disagree. SelectedRow is an
    // argument, so it is read before FillList clears the list.
    m_group.SortByOrder();
    FillList(SelectedRow());
}

void CMarketDefineDlg::OnModify()
{
    const int row = SelectedRow();
    CMarketObj* market = row >= 0 ? m_group.GetMarketAt(row) : nullptr;
    if (!market)
        return;
    CMarketEditDlg edit(m_group, this);
    edit.SetMarket(market, false);
    if (edit.DoModal() != IDOK)
        return;
    m_group.SetModified(true);
    // The order stays until the next add, delete or move; the texts follow.
    if (QTreeWidgetItem* item = m_pList->topLevelItem(row)) {
        item->setText(0, ToQString(Format("%u", market->m_dwOrder)));
        item->setText(1, ToQString(market->m_strName));
    }
}

void CMarketDefineDlg::OnDelete()
{
    const int row = SelectedRow();
    CMarketObj* market = row >= 0 ? m_group.GetMarketAt(row) : nullptr;
    if (!market)
        return;
    if (QVMessageBox("确定删除该市场吗", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The pointer is dead after this call. The refill selects nothing, so a second delete needs a
    // fresh choice.
    m_group.RemoveAndDelete(market);
    m_group.RebuildVisibleList();
    m_group.SetModified(true);
    FillList(-1);
}

void CMarketDefineDlg::OnMove(bool up)
{
    const int row = SelectedRow();
    // Moving row 0 up gives -1 and moving the last row down gives the market count; both are
    // refused. The test of row itself is needed too, since "down" with no selection would turn -1
    // into a valid 0.
    const int other = up ? row - 1 : row + 1;
    if (row < 0 || other < 0 || other >= m_group.GetMarketCount())
        return;
    // Exchanging the two numbers keeps every order number unique.
    m_group.SwapOrder(m_group.GetMarketAt(row), m_group.GetMarketAt(other));
    m_group.SortByOrder();
    m_group.SetModified(true);
    FillList(row);
}

// The number test cannot be left to the range check: atol turns "abc" into 0, which lies within 0
// to 50. The caller's count is written only on success, so 50 is stored while 51 shows the message
// and changes nothing.
bool CMarketDefineDlg::TakeCount(uint32_t& count)
{
    const std::string text = Trim(GetDlgItemText(IDC_COUNT));
    const long value = std::atol(text.c_str());
    if (!IsNumberString(text, false) || value < 0 || value > 50) {
        QVMessageBox(IntegerRangeMessage(0, 50), MB_OK);
        return false;
    }
    count = uint32_t(value);
    return true;
}

BOOL CMarketDefineDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_MODIFY: OnModify(); return TRUE;
    case IDC_DELETE: OnDelete(); return TRUE;
    case IDC_UP: OnMove(true); return TRUE;
    case IDC_DOWN: OnMove(false); return TRUE;
    case IDC_EXPORT:
    case IDC_IMPORT: return TRUE; // greyed
    default: return CQVBaseDialog::OnCommand(wParam, lParam);
    }
}

// ---- the manager

CMarketManagerDlg::CMarketManagerDlg(CMarketGroup& group, CWnd* parent)
    : CQVModelessDlg((RegisterMarketManagerDlgTemplates(), IDD), parent), m_group(group)
{
}

// Defined here because the header only forward-declares CKindDefineDlg, and unique_ptr needs the
// complete type to delete it.
CMarketManagerDlg::~CMarketManagerDlg() = default;

// Turns a dialog into a tab page: it is created under this window, detached, changed from a
// captioned popup to a child, then handed to the tab widget. A page that cannot be created gets no
// tab.
void CMarketManagerDlg::AddPage(CDialog& page, const char* title)
{
    if (!page.Create(page.GetTemplateId(), this))
        return;
    QWidget* w = page.GetWidget();
    w->setParent(nullptr);
    page.ModifyStyle(WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_CHILD);
    // Only the page that lands at index 0 is shown here; the tab widget shows the others when
    // their tab is chosen.
    if (m_pTabs->addTab(w, QString::fromUtf8(title)) == 0)
        w->show();
}

BOOL CMarketManagerDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // Taken before the pages exist, so it holds the state from before any edit in this opening;
    // OnCancel puts it back.
    m_bModifiedBefore = m_group.IsModified();
    QWidget* area = GetCustomArea(IDC_TABS);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pTabs = new QTabWidget(area);
    layout->addWidget(m_pTabs);
    m_pMarkets = std::make_unique<CMarketDefineDlg>(m_group, this);
    AddPage(*m_pMarkets, "市场及板块");
    m_pKinds = std::make_unique<CKindDefineDlg>(m_group, this);
    AddPage(*m_pKinds, "券种");
    return TRUE;
}

void CMarketManagerDlg::OnOK()
{
    // Starts from the present value, so without a market page the comparison below finds no
    // change. A refused count returns before anything is altered and leaves the window open.
    uint32_t count = m_group.m_dwSeparateCount;
    if (m_pMarkets && !m_pMarkets->TakeCount(count))
        return;
    if (count != m_group.m_dwSeparateCount) {
        m_group.m_dwSeparateCount = count;
        m_group.SetModified(true);
    }
    CQVModelessDlg::OnOK();
    if (!m_group.IsModified())
        return;
    // Calling an empty std::function throws, so restart is tested first; without one, answering
    // yes does nothing more.
    if (QVMessageBox("您更改了系统市场设置，请重新启动系统确保设置生效，\n是否现在进行重启", MB_YESNO | MB_ICONQUESTION) ==
            IDYES &&
        Services().restart)
        Services().restart();
}

void CMarketManagerDlg::OnCancel()
{
    // What this window changed is not saved; a save that was due before it
    // opened (the defaults made for a missing market.dat) still is.
    m_group.SetModified(m_bModifiedBefore);
    CQVModelessDlg::OnCancel();
}

// ---- the program's window

void SetMarketManagerServices(CMarketGroup* group, std::function<void()> restart)
{
    Services().group = group;
    Services().restart = std::move(restart);
}

// Null before the first ShowMarketManager and after DestroyMarketManager. A non-null result does
// not mean the dialog is open, as the object outlasts its window.
CMarketManagerDlg* GetMarketManager() { return Services().window.get(); }

void ShowMarketManager()
{
    SServices& s = Services();
    if (!s.group)
        return;
    if (!s.window)
        s.window = std::make_unique<CMarketManagerDlg>(*s.group, AfxGetMainWnd());
    if (!s.window->IsWindow())
        s.window->Create(FALSE); // each opening starts from the definitions as they are
    // SW_RESTORE also brings back a window that is open but minimized.
    s.window->ShowWindow(SW_RESTORE);
}

// The dialog is taken down while the object is still whole, then the object is freed. Repeated
// calls do nothing, and a later ShowMarketManager builds a new one, since the group stays set.
void DestroyMarketManager()
{
    if (Services().window)
        Services().window->DestroyDialog();
    Services().window.reset();
}
