/*
 * Shows index quotes, fired alerts or radar events in one list whose columns change with the
 * selected tab. ShowTab is the centre: it gathers the rows from the global lists, and Fill
 * replaces the list's content together with a parallel vector of securities, which OpenRow uses to
 * turn a double-clicked row into a chart. The rows are a snapshot, so new data appears only when
 * ShowTab runs again. The tool window at the end adapts the dialog to the frame's interface.
 */
#include "alerts/ui/CommInfoViewDlg.h"

#include "acquisition/DataProcessManager.h"
#include "acquisition/RadarDataProcess.h"
#include "alerts/AlertResult.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertResultChartRegion.h"
#include "platform/core/ChinaTime.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/GuiApp.h"
#include "platform/text/Format.h"
#include "platform/gui/QtConvert.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/SecurityTypes.h"
#include "shell/commands/ToolWindowSingletons.h"
#include "shell/ui/MainFrameServices.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTabBar>
#include <QTreeWidget>

namespace {

// The static initialiser runs once, so creating further dialogs does not register the template
// again.
void RegisterCommInfoViewDlgTemplate()
{
    static const bool done = [] {
        using D = CCommInfoViewDlg;
        RegisterDialogTemplate(
            {D::IDD, "", 220, 160, {{DlgCtl::Custom, D::IDC_TABS, ""}, {DlgCtl::Custom, D::IDC_LIST, ""}}});
        return true;
    }();
    (void)done;
}

// The year is left out: 5 March, 9:07:02 becomes "03-05 09:07:02".
std::string TimeText(uint32_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return Format("%02d-%02d %02d:%02d:%02d", c.month, c.day, c.hour, c.minute, c.second);
}

class CCommInfoViewToolWindow : public IToolWindow {
public:
    CCommInfoViewToolWindow() : m_dlg(AfxGetMainWnd()) {}
    // An existing window is kept; Create runs only when there is none.
    bool EnsureWindow() override { return m_dlg.IsWindow() || m_dlg.Create(FALSE); }
    void Restore() override
    {
        if (!m_dlg.IsWindow())
            return;
        // Fills the current tab again before showing it, because the rows may have gone stale
        // while the window was hidden.
        m_dlg.ShowTab(m_dlg.CurrentTab());
        m_dlg.ShowWindow(SW_RESTORE);
    }
    void DestroyWindow() override { m_dlg.DestroyDialog(); }

private:
    CCommInfoViewDlg m_dlg;
};

} // namespace

// The comma expression registers the template before the base constructor receives the dialog id.
CCommInfoViewDlg::CCommInfoViewDlg(CWnd* parent) : CQVModelessDlg((RegisterCommInfoViewDlgTemplate(), IDD), parent) {}

void CCommInfoViewDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base builds the template's controls first; the tab strip and the list are then placed
    // inside its two custom areas.
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* tabArea = GetCustomArea(IDC_TABS);
    m_pTabs = new QTabBar(tabArea);
    auto* tabLayout = new QVBoxLayout(tabArea);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    tabLayout->addWidget(m_pTabs);
    QWidget* listArea = GetCustomArea(IDC_LIST);
    m_pList = new QTreeWidget(listArea);
    m_pList->setRootIsDecorated(false);
    m_pList->setAlternatingRowColors(true);
    auto* listLayout = new QVBoxLayout(listArea);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->addWidget(m_pList);
    // Reacts only to a change made by the user. When ShowTab itself moves the strip, m_curTab
    // already equals i and the handler stays quiet, so the list is not filled twice.
    QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int i) {
        if (i >= 0 && i != m_curTab)
            ShowTab(i);
    });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pList,
                     [this](QTreeWidgetItem* item, int) { OpenRow(m_pList->indexOfTopLevelItem(item)); });
}

BOOL CCommInfoViewDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    // The order of the captions must match kTabQuotes, kTabAlerts and kTabRadar, because the
    // strip's index is used as the tab number. Adding the first tab signals index 0, which the
    // handler ignores while m_curTab is 0.
    for (const char* caption : {"行情", "预警", "短线"})
        m_pTabs->addTab(ToQString(caption));
    // The strip takes its own height; the list the rest.
    m_pTabs->setMinimumSize(m_pTabs->sizeHint());
    m_pTabs->show();
    GetCustomArea(IDC_TABS)->setFixedHeight(m_pTabs->sizeHint().height());
    GetCustomArea(IDC_TABS)->setMinimumWidth(m_pTabs->sizeHint().width());
    ShowTab(m_curTab);
    return TRUE;
}

// Without controls only the index is remembered. Each branch adds one security for every row,
// keeping the two vectors in step.
void CCommInfoViewDlg::ShowTab(int i)
{
    m_curTab = i;
    if (!m_pTabs || !m_pList)
        return;
    if (m_pTabs->currentIndex() != i)
        m_pTabs->setCurrentIndex(i);
    std::vector<std::vector<std::string>> rows;
    std::vector<CSecurities*> securities;
    if (i == kTabQuotes) {
        if (CSecuritiesList* list = CSecuritiesList::GetGlobal())
            for (int m = 0; m < list->GetMarketCount(); ++m) {
                CSecMarket* market = list->GetMarketAt(m);
                CSecurities* index = market ? market->GetIndexSecurity() : nullptr;
                // A market without an index security gets no row at all, while an index whose last
                // price is not above zero is listed with "-".
                if (!index)
                    continue;
                const float last = index->GetRealFieldAt(REAL_LAST);
                rows.push_back({index->GetCode(), index->GetName(), last > 0 ? Format("%.2f", last) : "-"});
                securities.push_back(index);
            }
        Fill({"代码", "名称", "最新"}, rows, securities);
    } else if (i == kTabAlerts) {
        // Counts down from the last result to put the newest on top. A result without a security
        // keeps its row with an empty name, and its null entry holds the place in the vector.
        if (const CAlertSys* alerts = RegionAlertSys())
            for (int k = alerts->Results().GetCount() - 1; k >= 0; --k)
                if (const CAlertResultItem* r = alerts->Results().GetResult(k)) {
                    rows.push_back({TimeText(r->m_tTime), r->FullCode(),
                                    r->m_pSecurity ? r->m_pSecurity->GetName() : std::string(), r->m_strConditionName,
                                    Format("%.2f", r->m_fPrice)});
                    securities.push_back(r->m_pSecurity);
                }
        Fill({"时间", "代码", "名称", "预警条件", "价格"}, rows, securities);
    } else {
        // Unlike the alerts, events without a security are left out. Without a data process
        // manager or radar the list shows just its headers.
        if (CRadarDataProcess* radar = g_pDataProcessManager ? g_pDataProcessManager->Radar() : nullptr)
            for (int k = radar->GetCount() - 1; k >= 0; --k)
                if (const CRadarItem* item = radar->GetItem(k); item && item->m_pSecurity) {
                    rows.push_back({TimeText(item->m_tTime), item->m_pSecurity->GetName(),
                                    item->GetKindText() + item->FormatText(0), item->FormatText(1)});
                    securities.push_back(item->m_pSecurity);
                }
        Fill({"时间", "名称", "短线信号", "数值"}, rows, securities);
    }
}

void CCommInfoViewDlg::Fill(const std::vector<std::string>& headers, const std::vector<std::vector<std::string>>& rows,
                            const std::vector<CSecurities*>& securities)
{
    m_pList->clear();
    QStringList titles;
    for (const std::string& h : headers)
        titles << ToQString(h);
    m_pList->setColumnCount(int(headers.size()));
    m_pList->setHeaderLabels(titles);
    for (const std::vector<std::string>& row : rows) {
        QStringList cells;
        for (const std::string& c : row)
            cells << ToQString(c);
        m_pList->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    // Row n of the list belongs to entry n here. This holds only while the list stays in insertion
    // order, so sorting by column would open the wrong security.
    m_rowSecurities = securities;
}

// Ignores an index outside the rows, such as the -1 for an item not found, and rows whose security
// is null.
void CCommInfoViewDlg::OpenRow(int row)
{
    if (row < 0 || size_t(row) >= m_rowSecurities.size() || !m_rowSecurities[size_t(row)])
        return;
    if (IMainFrameServices* frame = GetMainFrameServices())
        frame->ShowSecurityInChart(m_rowSecurities[size_t(row)], 0, 0, "", -1);
}

std::unique_ptr<IToolWindow> MakeCommInfoViewToolWindow()
{
    return std::make_unique<CCommInfoViewToolWindow>();
}
