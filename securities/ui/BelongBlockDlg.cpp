/*
 * Lists the blocks a security belongs to, in one window held by a function-local static.
 * ShowBelongBlocks hands over the security and then creates the window or refreshes it; both ways
 * lead to UpdateTitle, which calls FillList to find the security again, collect m_rows for the
 * chosen kind and have ShowRows draw them. The tree's rows stand in the same order as m_rows, and
 * sorting, double clicks and copying all work on m_rows, so a change to one must be followed by a
 * redraw of the other.
 */
#include "securities/ui/BelongBlockDlg.h"

#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/ui/SecuritiesWindowHooks.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

// Returned by reference so that ShowBelongBlocks can fill the holder and DestroyBelongBlockDlg can
// empty it. The pointer is null until the first show.
std::unique_ptr<CBelongBlockDlg>& TheWindow()
{
    static std::unique_ptr<CBelongBlockDlg> window;
    return window;
}

void RegisterBelongBlockDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CBelongBlockDlg::IDD, "所属分类板块", 420, 180,
                                {{DlgCtl::DropList, CBelongBlockDlg::IDC_KINDS, ""},
                                 {DlgCtl::Custom, CBelongBlockDlg::IDC_LIST, ""},
                                 {DlgCtl::Button, CBelongBlockDlg::IDC_COPY, "拷贝"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

// The entry is recognised by its place at index 0, not by this text, so it must stay first in the
// list of kinds.
const char kAllKinds[] = "全部类型";

} // namespace

CBelongBlockDlg::CBelongBlockDlg(CWnd* parent) : CQVModelessDlg((RegisterBelongBlockDlgTemplate(), IDD), parent) {}

void CBelongBlockDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    m_pKinds = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_KINDS));
    QWidget* area = GetCustomArea(IDC_LIST);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    m_pList->setColumnCount(kBelongBlockColumns);
    layout->addWidget(m_pList);
    // The widgets themselves are the context objects of these connections, so a connection ends
    // with its widget. The lambdas hold this dialog's pointer.
    QObject::connect(m_pList->header(), &QHeaderView::sectionClicked, m_pList, [this](int c) { OnColumnClick(c); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList, [this] { OnDblClk(); });
    if (m_pKinds)
        QObject::connect(m_pKinds, &QComboBox::currentIndexChanged, m_pKinds, [this] { FillList(); });
}

BOOL CBelongBlockDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    QStringList titles;
    for (const char* title : BelongBlockColumnTitles)
        titles << QString::fromUtf8(title);
    m_pList->setHeaderLabels(titles);
    // A viewport up to 600 wide gives a base of 600 / 8 - 3 = 72: column 0 gets 86, column 2 gets
    // 64 and the others 72.
    const int w = std::max(m_pList->viewport()->width(), 600) / 8 - 3;
    for (int c = 0; c < kBelongBlockColumns; ++c) {
        const double scale = c == 0 ? 1.2 : c == 2 ? 0.9 : 1.0;
        m_pList->setColumnWidth(c, static_cast<int>(w * scale));
        m_pList->headerItem()->setTextAlignment(c, c == 0 ? Qt::AlignLeft : Qt::AlignRight);
    }
    if (m_pKinds) {
        // Adding the first entry moves the current index from -1 to 0, which would run FillList
        // while the kinds are still being added. With signals blocked, the list is filled once, by
        // UpdateTitle below.
        const QSignalBlocker quiet(m_pKinds);
        m_pKinds->clear();
        m_pKinds->addItem(QString::fromUtf8(kAllKinds));
        if (CSecBlockManager* manager = CSecBlockManager::GetGlobal())
            for (const std::string& name : BelongBlockKindNames(*manager))
                m_pKinds->addItem(ToQString(name));
        m_pKinds->setCurrentIndex(0);
    }
    UpdateTitle();
    return TRUE;
}

// Stores the security without redrawing; UpdateTitle or the window's creation must follow for it
// to show.
void CBelongBlockDlg::SetSecurity(CSecurities* security)
{
    m_pSecurity = security;
    m_strFullCode = security ? security->GetFullCode() : std::string();
}

void CBelongBlockDlg::UpdateTitle()
{
    // Must come before the title: FillList looks the security up again by its code, and the name
    // is then read from the pointer it found, or left empty when that is null.
    FillList();
    SetWindowText(std::string("所属分类板块-") + (m_pSecurity ? m_pSecurity->GetName() : std::string()));
}

void CBelongBlockDlg::FillList()
{
    m_rows.clear();
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    if (manager && manager->GetList())
        m_pSecurity = m_strFullCode.empty() ? nullptr : manager->GetList()->FindSecurity(m_strFullCode);
    if (manager && m_pKinds) {
        // Index 0 is the entry for all kinds and -1 means no selection; both pass an empty kind.
        const std::string kind = m_pKinds->currentIndex() <= 0 ? std::string() : FromQString(m_pKinds->currentText());
        m_rows = CollectBelongBlockRows(*manager, m_pSecurity, kind);
    }
    ShowRows();
}

void CBelongBlockDlg::ShowRows()
{
    if (!m_pList)
        return;
    m_pList->clear();
    for (const SBelongBlockRow& row : m_rows) {
        auto* item = new QTreeWidgetItem(m_pList);
        for (int c = 0; c < kBelongBlockColumns; ++c) {
            item->setText(c, ToQString(BelongBlockCellText(row, c)));
            item->setTextAlignment(c, c == 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

void CBelongBlockDlg::OnColumnClick(int column)
{
    if (m_rows.empty())
        return;
    // The direction is flipped after the sort, so the first click passes false and the next true.
    // It is shared by the columns: a click on another column takes the direction the last click
    // left. A refill neither resets it nor sorts the new rows.
    SortBelongBlockRows(m_rows, column, m_bAscending);
    m_bAscending = !m_bAscending;
    ShowRows();
}

void CBelongBlockDlg::OnDblClk()
{
    // Without a current item the index is -1 and nothing opens. Otherwise the tree's index serves
    // directly as the index into m_rows, and the block is looked up by name at that moment.
    const int row = m_pList ? m_pList->indexOfTopLevelItem(m_pList->currentItem()) : -1;
    CSecBlockManager* manager = CSecBlockManager::GetGlobal();
    if (manager && row >= 0 && row < static_cast<int>(m_rows.size()))
        ShowBlockInQuoteList(manager->FindBlock(m_rows[static_cast<size_t>(row)].name));
}

void CBelongBlockDlg::OnCopy()
{
    // With no rows the clipboard keeps what it held.
    if (m_rows.empty())
        return;
    if (QClipboard* clipboard = QApplication::clipboard())
        clipboard->setText(ToQString(BelongBlockRowsText(m_rows)));
}

BOOL CBelongBlockDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_COPY) {
        OnCopy();
        return TRUE;
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}

CBelongBlockDlg* GetBelongBlockDlg() { return TheWindow().get(); }

void ShowBelongBlocks(CSecurities* security)
{
    std::unique_ptr<CBelongBlockDlg>& window = TheWindow();
    if (!window)
        window = std::make_unique<CBelongBlockDlg>(AfxGetMainWnd());
    // Set before Create, because OnInitDialog already fills the list and the title from it. The
    // object can exist without a window, hence the separate IsWindow test; a live window is only
    // refreshed.
    window->SetSecurity(security);
    if (!window->IsWindow())
        window->Create(FALSE);
    else
        window->UpdateTitle();
    window->ShowWindow(SW_RESTORE);
}

// The window is destroyed while its object still exists, then the holder is emptied.
// GetBelongBlockDlg returns null from then on, until another show makes a new object.
void DestroyBelongBlockDlg()
{
    if (TheWindow())
        TheWindow()->DestroyDialog();
    TheWindow().reset();
}
