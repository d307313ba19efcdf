/*
 * Lists screening hits in a small modeless window. The rows come from m_results alone: SetResults
 * and SortByColumn change it and FillList rebuilds the rows from it through CellText, so row n
 * stands for element n and a selected row leads straight to its security. SetResults may come
 * before the window exists; OnInitDialog then fills the list.
 */
#include "screening/ui/ScreenResultDlg.h"

#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "screening/ui/ScreeningDates.h"
#include "securities/Securities.h"
#include "shell/ui/MainFrameServices.h"

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QTreeWidget>

#include <algorithm>

namespace {

void RegisterScreenResultDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CScreenResultDlg::IDD, "选股结果", 160, 200, {{DlgCtl::Custom, CScreenResultDlg::IDC_LIST, ""}}});
        return true;
    }();
    (void)done;
}

} // namespace

CScreenResultDlg::CScreenResultDlg(CWnd* parent) : CQVModelessDlg((RegisterScreenResultDlgTemplate(), IDD), 0, parent) {}

CScreenResultDlg::~CScreenResultDlg() = default;

void CScreenResultDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_LIST);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pList);
    // The list is the context object of both connections, so they end when it is destroyed.
    QObject::connect(m_pList->header(), &QHeaderView::sectionClicked, m_pList, [this](int c) { SortByColumn(c); });
    QObject::connect(m_pList, &QTreeWidget::currentItemChanged, m_pList, [this](QTreeWidgetItem* item, QTreeWidgetItem*) {
        // The current item is null when the list has none, for instance after clear().
        if (item)
            OnRowSelected(m_pList->indexOfTopLevelItem(item));
    });
}

BOOL CScreenResultDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // A third of the visible width is the unit: at 306 pixels u is 100 and the columns get 120,
    // 110 and 50. The minimum of 10 keeps them from vanishing in a narrow window.
    const int u = std::max(10, m_pList->viewport()->width() / 3 - 2);
    m_pList->setHeaderLabels({ToQString(LoadResString(62483)), ToQString(LoadResString(62482)), ToQString(LoadResString(63226))});
    m_pList->setColumnWidth(0, int(1.2 * u));
    m_pList->setColumnWidth(1, int(1.1 * u));
    m_pList->setColumnWidth(2, int(0.5 * u));
    m_pList->headerItem()->setTextAlignment(1, Qt::AlignRight);
    m_pList->headerItem()->setTextAlignment(2, Qt::AlignRight);
    // Near the bottom right corner of the screen, clear of the task bar.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        // geometry() covers the task bar as well, hence the larger gap below. A window of 160 by
        // 200 on a 1920 by 1080 screen goes to 1710, 780.
        const QRect area = screen->geometry();
        QWidget* w = GetWidget();
        w->move(area.width() - 50 - w->width(), area.height() - 100 - w->height());
    }
    FillList();
    return TRUE;
}

void CScreenResultDlg::SetResults(const std::vector<SScreenResultItem>& results)
{
    m_results = results;
    if (IsWindow())
        FillList();
}

std::string CScreenResultDlg::CellText(int row, int column) const
{
    if (row < 0 || row >= int(m_results.size()))
        return std::string();
    const SScreenResultItem& r = m_results[size_t(row)];
    switch (column) {
    case 0: return r.security ? r.security->GetName() : std::string();
    case 1: return FormatShortChinaDate(r.resultTime);
    // The degree is a fraction: 0.873 shows as 87.
    case 2: return Format("%.0f", double(r.matchDegree) * 100);
    default: return std::string();
    }
}

void CScreenResultDlg::FillList()
{
    if (!m_pList)
        return;
    SetWindowText(Format(LoadResString(63227).c_str(), int(m_results.size())));
    m_pList->clear();
    for (int r = 0; r < int(m_results.size()); ++r) {
        auto* item = new QTreeWidgetItem(m_pList);
        for (int c = 0; c < 3; ++c) {
            item->setText(c, ToQString(CellText(r, c)));
            if (c > 0)
                item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
    }
}

// The sort is stable, so hits with equal keys keep the order of the previous sort: sorting by time
// and then by degree leaves equal degrees in time order.
void CScreenResultDlg::SortByColumn(int column)
{
    const bool ascending = m_bAscending != 0;
    auto order = [&](auto key) {
        std::stable_sort(m_results.begin(), m_results.end(), [&](const SScreenResultItem& a, const SScreenResultItem& b) {
            // Swapping the operands for the descending case keeps the comparison strict; negating
            // it would make equal keys compare as true, which std::stable_sort does not allow.
            return ascending ? key(a) < key(b) : key(b) < key(a);
        });
    };
    switch (column) {
    case 0: order([](const SScreenResultItem& r) { return r.security ? r.security->GetName() : std::string(); }); break;
    case 1: order([](const SScreenResultItem& r) { return r.resultTime; }); break;
    case 2: order([](const SScreenResultItem& r) { return r.matchDegree; }); break;
    default: break;
    }
    m_bAscending = m_bAscending ? 0 : 1;
    FillList();
}

void CScreenResultDlg::OnRowSelected(int row)
{
    if (row < 0 || row >= int(m_results.size()))
        return;
    if (IMainFrameServices* frame = GetMainFrameServices())
        frame->ShowSecurityInChart(m_results[size_t(row)].security, 0, 0, "", -1);
}
