/*
 * Shows the alert results that match a condition, a security and a span of days, and reports how
 * the securities fared after them. BuildControls creates the date fields and the result list, then
 * OnInitDialog fills the combos from the results of the alert system; from there a change of combo
 * or date runs Refilter, which rebuilds the list from scratch. RunAnalysis is handed the whole
 * alert system, not the filtered rows. Charts, blocks, the report window and the clock are reached
 * through callbacks in the services struct, which are tested before use.
 */
#include "alerts/ui/AlertAnalyzerDlg.h"

#include "alerts/AlertCondition.h"
#include "alerts/AlertResult.h"
#include "alerts/AlertSys.h"
#include "alerts/ui/AlertResultListCtrl.h"
#include "controls/ui/ShowTextDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/Securities.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QVBoxLayout>

#include <set>

namespace {

constexpr unsigned kIdsAllConditions = 63251, kIdsAllSecurities = 62611, kIdsReportCaption = 63252;
constexpr UINT IDC_START_AREA = 1279, IDC_END_AREA = 1215;

void RegisterAlertAnalyzerDlgTemplate()
{
    static const bool done = [] {
        using D = CAlertAnalyzerDlg;
        RegisterDialogTemplate({D::IDD, "预警分析", 440, 280,
                                {{DlgCtl::Static, 0, "预警条件"},
                                 {DlgCtl::DropList, D::IDC_CONDITIONS, ""},
                                 {DlgCtl::Static, 0, "预警证券"},
                                 {DlgCtl::DropList, D::IDC_SECURITIES, ""},
                                 {DlgCtl::Static, 0, "开始时间"},
                                 {DlgCtl::Custom, IDC_START_AREA, ""},
                                 {DlgCtl::Static, 0, "结束时间"},
                                 {DlgCtl::Custom, IDC_END_AREA, ""},
                                 {DlgCtl::Custom, D::IDC_RESULTS, ""},
                                 {DlgCtl::Button, D::IDC_FILTER, "条件过滤"},
                                 {DlgCtl::Button, D::IDC_ANALYSE, "分析"},
                                 {DlgCtl::Button, D::IDC_COPY, "拷贝"},
                                 {DlgCtl::Button, IDOK, "加入板块"},
                                 {DlgCtl::Button, IDCANCEL, "关闭"}}});
        return true;
    }();
    (void)done;
}

// A missing area gives null, which is why the users of m_pStart and m_pEnd test them first.
QDateEdit* DateIn(QWidget* area, const QDate& date)
{
    if (!area)
        return nullptr;
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* edit = new QDateEdit(date, area);
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    layout->addWidget(edit);
    return edit;
}

// Midday of the date in China time: a time that lies in that China day.
uint32_t DayOf(const QDate& date)
{
    return static_cast<uint32_t>(FromChinaTime(date.year(), date.month(), date.day(), 12));
}

// Index 0 is the entry for all, so it and a combo without a selection (-1) both give null. The
// cast is unchecked: T must be the type whose address was stored in the row.
template <class T>
T* SelectedDataOf(const QComboBox* combo)
{
    return combo && combo->currentIndex() > 0 ? reinterpret_cast<T*>(combo->currentData().value<quintptr>()) : nullptr;
}

} // namespace

CAlertAnalyzerDlg::CAlertAnalyzerDlg(SAlertAnalyzerServices services, CWnd* parent)
    : CQVBaseDialog((RegisterAlertAnalyzerDlgTemplate(), IDD), parent), m_services(std::move(services))
{
}

uint32_t CAlertAnalyzerDlg::Now() const
{
    return m_services.now ? m_services.now() : static_cast<uint32_t>(CurrentTimeSeconds());
}

void CAlertAnalyzerDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base goes first, because the lookups and custom areas below need the controls it builds.
    CQVBaseDialog::BuildControls(tmpl);
    m_pConditions = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_CONDITIONS));
    m_pSecurities = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_SECURITIES));
    const ChinaDateTime now = ToChinaTime(Now());
    m_pStart = DateIn(GetCustomArea(IDC_START_AREA), QDate(1990, 1, 1));
    m_pEnd = DateIn(GetCustomArea(IDC_END_AREA), QDate(now.year, now.month, now.day));
    if (QWidget* area = GetCustomArea(IDC_RESULTS)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pResults = new CAlertResultListCtrl(AlertListMode::Analysis, area);
        m_pResults->setMinimumHeight(160);
        layout->addWidget(m_pResults);
        // The list is also the context object of the connection, so Qt drops the connection when
        // the list is destroyed. The row number leads from the tree item back to its result.
        QObject::connect(m_pResults, &QTreeWidget::itemDoubleClicked, m_pResults, [this](QTreeWidgetItem* item, int) {
            CAlertResultItem* r = m_pResults->ResultAt(m_pResults->indexOfTopLevelItem(item));
            if (r && r->m_pSecurity && m_services.showInChart)
                m_services.showInChart(r->m_pSecurity);
        });
    }
}

BOOL CAlertAnalyzerDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // "条件过滤" is on the dialog without an action behind it.
    if (CWnd* button = GetDlgItem(IDC_FILTER))
        button->EnableWindow(FALSE);
    // Set before the dateChanged connections below, so a date clamped here starts no Refilter.
    // DayOf narrows the time to 32 bits, and the last day allowed lies just before January 2038,
    // where signed 32-bit Unix time ends.
    for (QDateEdit* d : {m_pStart, m_pEnd})
        if (d)
            d->setDateRange(QDate(1970, 1, 1), QDate(2037, 12, 31));
    if (m_pConditions && m_pSecurities && m_services.alerts) {
        m_pConditions->addItem(ToQString(LoadResString(kIdsAllConditions)), QVariant::fromValue(quintptr(0)));
        m_pSecurities->addItem(ToQString(LoadResString(kIdsAllSecurities)), QVariant::fromValue(quintptr(0)));
        // One set serves both combos, since it compares addresses and a condition and a security
        // are distinct objects. The insertion succeeds only at the first sight, so a condition
        // that fired five times gets one entry.
        std::set<const void*> seen;
        const CAlertResultGroup& results = m_services.alerts->Results();
        for (int i = 0; i < results.GetCount(); ++i) {
            const CAlertResultItem& r = *results.GetResult(i);
            // Such a result adds no combo entry, but Refilter still tests it for the list.
            if (!r.m_pCondition || !r.m_pSecurity)
                continue;
            if (seen.insert(r.m_pSecurity).second)
                m_pSecurities->addItem(ToQString(r.m_pSecurity->GetName()),
                                       QVariant::fromValue(reinterpret_cast<quintptr>(r.m_pSecurity)));
            if (seen.insert(r.m_pCondition).second)
                m_pConditions->addItem(ToQString(r.m_pCondition->m_strName),
                                       QVariant::fromValue(reinterpret_cast<quintptr>(r.m_pCondition)));
        }
        m_pConditions->setCurrentIndex(0);
        m_pSecurities->setCurrentIndex(0);
        // Connected after the filling, because the first addItem on an empty combo changes its
        // current index and would run Refilter on a half-filled dialog.
        for (QComboBox* combo : {m_pConditions, m_pSecurities})
            QObject::connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), combo,
                             [this](int) { Refilter(); });
    }
    for (QDateEdit* d : {m_pStart, m_pEnd})
        if (d)
            QObject::connect(d, &QDateEdit::dateChanged, d, [this](const QDate&) { Refilter(); });
    Refilter();
    return TRUE;
}

void CAlertAnalyzerDlg::Refilter()
{
    if (!m_pResults || !m_services.alerts)
        return;
    SAlertResultFilter filter;
    // Without a start field the span begins at 0; without an end field it ends at the present
    // time.
    filter.startDay = m_pStart ? DayOf(m_pStart->date()) : 0;
    filter.endDay = m_pEnd ? DayOf(m_pEnd->date()) : Now();
    filter.condition = SelectedDataOf<CAlertCondition>(m_pConditions);
    filter.security = SelectedDataOf<CSecurities>(m_pSecurities);
    // These are pointers into the result group of the alert system, not copies of the results.
    std::vector<CAlertResultItem*> listed;
    const CAlertResultGroup& results = m_services.alerts->Results();
    for (int i = 0; i < results.GetCount(); ++i)
        if (AlertResultPassesFilter(*results.GetResult(i), filter))
            listed.push_back(results.GetResult(i));
    m_pResults->SetResults(std::move(listed), Now());
}

void CAlertAnalyzerDlg::RunAnalysis()
{
    if (!m_services.alerts)
        return;
    // The report is kept in the member, so LastReport can return it after the window is gone.
    m_report = AnalyseAlertYield(*m_services.alerts, m_services.loadDayBars);
    const std::string text = AlertYieldReportText(m_report);
    // The rows stay the same; only their texts are made again after the analysis.
    if (m_pResults)
        m_pResults->RefreshTexts(Now());
    const std::string caption = LoadResString(kIdsReportCaption);
    if (m_services.showReport) {
        m_services.showReport(caption, text);
        return;
    }
    CShowTextDlg report(this);
    report.m_strCaption = caption;
    report.m_strText = text;
    report.m_bEditable = FALSE;
    report.DoModal();
}

void CAlertAnalyzerDlg::CopyList()
{
    if (m_pResults)
        m_pResults->CopyToClipboard();
}

void CAlertAnalyzerDlg::AddListedToBlock()
{
    // The user is not asked for a block when there is nothing to add. A null answer from
    // chooseBlock adds nothing, and otherwise all listed rows go in, whether selected or not.
    if (!m_pResults || !m_services.chooseBlock || m_pResults->Results().empty())
        return;
    if (CSecBlock* block = m_services.chooseBlock(this))
        for (CAlertResultItem* r : m_pResults->Results())
            if (r->m_pSecurity)
                block->AddSecurity(r->m_pSecurity, true);
}

// The base OnOK, which ends the dialog, is not called here.
void CAlertAnalyzerDlg::OnOK()
{
    // "加入板块": the dialog stays open.
    AddListedToBlock();
}

BOOL CAlertAnalyzerDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The buttons handled here end with TRUE; OK and Cancel fall through to the base class.
    if (HIWORD(wParam) == BN_CLICKED)
        switch (LOWORD(wParam)) {
        case IDC_ANALYSE: RunAnalysis(); return TRUE;
        case IDC_COPY: CopyList(); return TRUE;
        case IDC_FILTER: return TRUE; // greyed
        default: break;
        }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
