/*
 * Shows the pairs of a cross analysis as a three-column list and opens a chosen pair in a chart.
 * Rebuild pulls the pairs from the analysis object into m_pairs and writes one list row for each
 * in the same order, so a row number doubles as an index into m_pairs. A double click hands that
 * number to OpenPair. The object has to be set before the window is made or Rebuild is called,
 * since setting it does not refresh the list.
 */
#include "analysis/ui/CorrAnaSortDlg.h"

#include "analysis/CorrAnaObj.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/gui/QtConvert.h"
#include "platform/text/Format.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/ui/MainFrameServices.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QBoxLayout>
#include <QTreeWidget>

namespace {

void RegisterCorrAnaSortDlgTemplate()
{
    // The static initialiser runs once, so further dialogs do not register the template again.
    static const bool done = [] {
        RegisterDialogTemplate({CCorrAnaSortDlg::IDD, "相关性排序", 220, 200,
                                {{DlgCtl::Custom, CCorrAnaSortDlg::IDC_LIST, ""}}});
        return true;
    }();
    (void)done;
}

std::string NameOf(const CSecurities* s) { return s ? s->GetName() : std::string(); }

} // namespace

// The comma expression registers the template before the base constructor receives its id.
CCorrAnaSortDlg::CCorrAnaSortDlg(CWnd* parent) : CQVModelessDlg((RegisterCorrAnaSortDlgTemplate(), IDD), 0, parent) {}

BOOL CCorrAnaSortDlg::EnsureCreated() { return IsWindow() ? TRUE : Create(FALSE); }

void CCorrAnaSortDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetDlgItemWidget(IDC_LIST);
    m_pList = new QTreeWidget(area);
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->setAllColumnsShowFocus(true);
    auto* l = new QVBoxLayout(area);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_pList);
    // The dialog's widget is the context object, so the connection, whose lambda holds this, ends
    // with that widget.
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, GetWidget(),
                     [this](QTreeWidgetItem* item, int) { OpenPair(m_pList->indexOfTopLevelItem(item)); });
}

BOOL CCorrAnaSortDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    m_pList->setHeaderLabels({"数据1", "数据2", "相关系数"});
    const int third = 420 / 3 - 5; // the list's width at the dialog's own size
    m_pList->setColumnWidth(0, third);
    m_pList->setColumnWidth(1, third);
    // Integer arithmetic: third is 420 / 3 - 5 = 135, and the coefficient column gets 135 * 9 / 10
    // = 121.
    m_pList->setColumnWidth(2, third * 9 / 10);
    m_pList->headerItem()->setTextAlignment(2, Qt::AlignRight);
    // Left of and above the main window's bottom-right corner.
    if (CMainFrame* frame = GetMainFrame(); frame && frame->GetWidget())
        if (QWidget* w = GetWidget()) {
            const QRect main = frame->GetWidget()->frameGeometry();
            // The clamp to 0 keeps the title bar reachable when the main window is small or near
            // the top left.
            w->move(std::max(0, main.right() - 30 - w->width()), std::max(0, main.bottom() - 50 - w->height()));
        }
    Rebuild();
    return TRUE;
}

void CCorrAnaSortDlg::Rebuild()
{
    // Without an object the pairs become empty, and they are refreshed even while no list exists
    // yet.
    m_pairs = m_pObject ? CorrAnaPairs(*m_pObject) : std::vector<SCorrPair>();
    if (!m_pList)
        return;
    m_pList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(int(m_pairs.size()));
    for (const SCorrPair& p : m_pairs) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, ToQString(NameOf(p.first)));
        item->setText(1, ToQString(NameOf(p.second)));
        item->setText(2, ToQString(Format("%.4f", double(p.value))));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
    }
    m_pList->addTopLevelItems(items);
}

void CCorrAnaSortDlg::OpenPair(int row)
{
    if (row < 0 || row >= int(m_pairs.size()))
        return;
    // A copy, so the pair stays valid even if m_pairs is refilled during the calls below.
    const SCorrPair pair = m_pairs[size_t(row)];
    IMainFrameServices* services = GetMainFrameServices();
    if (!services || !pair.first)
        return;
    services->ShowSecurityInChart(pair.first, 0, 0, "", -1);
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    if (CMainChartWnd* chart = view ? view->MainChart() : nullptr) {
        chart->RemoveOverlays(pair.first == pair.second, 1);
        // A security paired with itself is shown alone, without an overlay.
        if (pair.second && pair.second != pair.first)
            chart->AddOverlay(pair.second, false);
    }
}
