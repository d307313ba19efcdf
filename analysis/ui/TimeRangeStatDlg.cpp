/*
 * Shows figures for a run of bars and lets the user move its two ends.
 * ShowTimeRangeStatForActiveChart copies the chart's bars and sets the dialog up before it opens;
 * SetData has to come before Calculate, which reads the copied bars and the security. Calculate
 * stores the indexes and texts, and ShowValues puts them on screen and marks the stretch in the
 * chart. A picker change takes the same path again through PickersChanged. m_nFirst stays -1 until
 * a calculation succeeds, which the other methods take as "nothing to show".
 */
#include "analysis/ui/TimeRangeStatDlg.h"

#include "analysis/CorrTemplObj.h"
#include "analysis/ui/CandleCorrDlg.h"
#include "analysis/ui/CandleSimilarityWiring.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "securities/ExRightsAdjust.h"
#include "securities/Securities.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QTimeZone>

namespace {

struct SValueControl {
    // 0 would not do here: BuildControls and ShowValues find the value field by this id.
    UINT id;
    // Also the lookup key in BuildControls, since the caption controls all share id 0; two entries
    // with the same label would be laid out wrongly.
    const char* label;
};
// Order matters: even entries fill the left half of the grid, odd entries the right half of the
// same row.
const SValueControl kValues[] = {
    {CTimeRangeStatDlg::IDC_OPEN, "开盘:"},      {CTimeRangeStatDlg::IDC_CHANGE_PCT, "涨跌幅:"},
    {CTimeRangeStatDlg::IDC_HIGH, "最高:"},      {CTimeRangeStatDlg::IDC_AMPLITUDE, "振幅:"},
    {CTimeRangeStatDlg::IDC_LOW, "最低:"},       {CTimeRangeStatDlg::IDC_CHANGE, "涨跌:"},
    {CTimeRangeStatDlg::IDC_CLOSE, "收盘:"},     {CTimeRangeStatDlg::IDC_AVERAGE, "均价:"},
    {CTimeRangeStatDlg::IDC_VOLUME, "成交量:"},  {CTimeRangeStatDlg::IDC_WEIGHTED, "加权均价:"},
    {CTimeRangeStatDlg::IDC_AMOUNT, "成交额:"},  {CTimeRangeStatDlg::IDC_TURNOVER, "换手率:"},
};

void RegisterTimeRangeStatDlgTemplate()
{
    // The static's initializer runs once per process, so opening the dialog again does not
    // register the template twice.
    static const bool done = [] {
        using D = CTimeRangeStatDlg;
        DialogTemplate t{D::IDD, "时段统计", 240, 160, {}};
        t.controls.push_back({DlgCtl::Custom, D::IDC_START, ""});
        t.controls.push_back({DlgCtl::Custom, D::IDC_END, ""});
        for (const SValueControl& v : kValues) {
            t.controls.push_back({DlgCtl::Static, 0, v.label});
            t.controls.push_back({DlgCtl::Static, v.id, ""});
        }
        t.controls.push_back({DlgCtl::Static, D::IDC_COUNT, ""});
        t.controls.push_back({DlgCtl::Button, D::IDC_MAIN_FORCE, "主力动向"});
        t.controls.push_back({DlgCtl::Button, D::IDC_SORT, "时段排序"});
        t.controls.push_back({DlgCtl::Button, D::IDC_SIMILARITY, "相似度分析"});
        t.controls.push_back({DlgCtl::Button, IDCANCEL, "取消"});
        RegisterDialogTemplate(t);
        return true;
    }();
    (void)done;
}

QDateTime ChinaDateTime(uint32_t t)
{
    // A fixed offset of eight hours keeps the display independent of the computer's own time zone:
    // t = 0 reads 1970-01-01 08:00.
    return QDateTime::fromSecsSinceEpoch(int64_t(t), QTimeZone(8 * 3600));
}

} // namespace

// The comma expression registers the template before the base constructor receives its id.
CTimeRangeStatDlg::CTimeRangeStatDlg(CWnd* parent) : CQVBaseDialog((RegisterTimeRangeStatDlgTemplate(), IDD), parent) {}

void CTimeRangeStatDlg::SetData(const SHisDataList& bars, CSecurities* security)
{
    bars.CopyTo(m_bars, 0, bars.GetCount() - 1);
    m_bars.SetCycle(bars.m_wCycle, bars.m_wCycleParam);
    m_pSecurity = security;
    // Decides whether the pickers show hours and minutes, and how far PickersChanged stretches the
    // end time.
    m_bIntraday = bars.GetCycle() == 1 || (bars.GetCycle() >= 3 && bars.GetCycle() <= 7) || bars.GetCycle() == 15 ||
                  bars.GetCycle() == 14;
}

void CTimeRangeStatDlg::Calculate(int first, int last)
{
    // On failure the indexes and texts of the last successful calculation stay in place.
    if (!m_pSecurity || CalcRangeStatistics(m_pSecurity, &m_bars, &m_info, first, last) != 0)
        return;
    m_nFirst = first;
    m_nLast = last;
    m_texts = FormatTimeRangeStat(m_info, SecurityPriceDecimals(m_pSecurity), m_pSecurity->GetFloatLots());
    ShowValues();
}

void CTimeRangeStatDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    QWidget* body = GetWidget();
    // A Qt widget holds one layout at a time, so the base's must go before the grid can be
    // installed; deleting a layout leaves its widgets alive.
    delete body->layout();
    auto* grid = new QGridLayout(body);
    for (UINT id : {UINT(IDC_START), UINT(IDC_END)}) {
        QWidget* area = GetDlgItemWidget(id);
        auto* picker = new QDateTimeEdit(area);
        picker->setCalendarPopup(true);
        auto* l = new QVBoxLayout(area);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(picker);
        (id == IDC_START ? m_pStart : m_pEnd) = picker;
        // Fires for changes made in code as well, which is why OnInitDialog blocks the signals
        // while it sets the times.
        QObject::connect(picker, &QDateTimeEdit::dateTimeChanged, body, [this] { PickersChanged(); });
    }
    grid->addWidget(GetDlgItemWidget(IDC_START), 0, 0, 1, 2);
    grid->addWidget(GetDlgItemWidget(IDC_END), 0, 2, 1, 2);
    const QList<QLabel*> labels = body->findChildren<QLabel*>();
    int row = 1;
    for (size_t i = 0; i < std::size(kValues); ++i) {
        const int column = int(i % 2) * 2;
        for (QLabel* l : labels)
            if (l->text() == kValues[i].label)
                grid->addWidget(l, row, column);
        grid->addWidget(GetDlgItemWidget(kValues[i].id), row, column + 1);
        // Steps down only after an odd entry: i = 0 goes to row 1, column 0, and i = 1 to row 1,
        // column 2, then row becomes 2. The twelve values end in row 6, leaving 7 for the count
        // and 8 for the buttons.
        row += int(i % 2);
    }
    grid->addWidget(GetDlgItemWidget(IDC_COUNT), row++, 0, 1, 4);
    int column = 0;
    for (UINT id : {UINT(IDC_MAIN_FORCE), UINT(IDC_SORT), UINT(IDC_SIMILARITY), UINT(IDCANCEL)})
        grid->addWidget(GetDlgItemWidget(id), row, column++);
}

BOOL CTimeRangeStatDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    const char* format = m_bIntraday ? "yyyy-MM-dd hh:mm" : "yyyy-MM-dd";
    for (QDateTimeEdit* p : {m_pStart, m_pEnd}) {
        p->setDisplayFormat(format);
        // Without this, setting the start would run PickersChanged while the end picker still held
        // its default, and m_tmEnd could be overwritten before it is used below.
        p->blockSignals(true);
    }
    m_pStart->setDateTime(ChinaDateTime(m_tmStart));
    m_pEnd->setDateTime(ChinaDateTime(m_tmEnd));
    for (QDateTimeEdit* p : {m_pStart, m_pEnd})
        p->blockSignals(false);
    SetWindowText(TimeRangeStatCaption(m_pSecurity ? m_pSecurity->GetName() : std::string(), m_bIntraday,
                                       GetExRightsAdjustFlags()));
    if (QWidget* sort = GetDlgItemWidget(IDC_SORT))
        sort->setEnabled(false); // nothing is bound to it
    // The Calculate made before the window existed could not display anything, so its texts are
    // put in now.
    ShowValues();
    return TRUE;
}

void CTimeRangeStatDlg::ShowValues()
{
    // Calculate may run before the window is created; the texts then wait for OnInitDialog.
    if (!IsWindow() || m_bars.GetCount() == 0 || m_nFirst < 0)
        return;
    if (m_pChart)
        m_pChart->HighlightRange(m_bars.GetTimeAt(m_nFirst), m_bars.GetTimeAt(m_nLast), this);
    const STimeRangeStatTexts& t = m_texts;
    const std::pair<UINT, const std::string*> texts[] = {
        {IDC_OPEN, &t.open},         {IDC_HIGH, &t.high},         {IDC_LOW, &t.low},
        {IDC_CLOSE, &t.close},       {IDC_VOLUME, &t.volume},     {IDC_AMOUNT, &t.amount},
        {IDC_CHANGE_PCT, &t.changePercent}, {IDC_AMPLITUDE, &t.amplitude}, {IDC_CHANGE, &t.change},
        {IDC_AVERAGE, &t.average},   {IDC_WEIGHTED, &t.weighted}, {IDC_TURNOVER, &t.turnover},
        {IDC_COUNT, &t.count}};
    for (const auto& [id, text] : texts)
        SetDlgItemText(id, *text);
}

void CTimeRangeStatDlg::PickersChanged()
{
    const uint32_t a = uint32_t(m_pStart->dateTime().toSecsSinceEpoch());
    // The picker names the start of a minute or a day; 59 or 86399 seconds extend it to the last
    // second, so 10:30 becomes 10:30:59.
    const uint32_t b = uint32_t(m_pEnd->dateTime().toSecsSinceEpoch() + (m_bIntraday ? 59 : 86399));
    int first = 0, last = 0;
    // When no stretch is found, the previous figures and mark remain.
    if (!FindTimeRangeStretch(m_bars, std::min(a, b), std::max(a, b), first, last))
        return;
    m_tmStart = m_bars.GetTimeAt(first);
    m_tmEnd = m_bars.GetTimeAt(last);
    Calculate(first, last);
}

BOOL CTimeRangeStatDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_SIMILARITY: HandToSimilarity(); return TRUE;
        case IDC_MAIN_FORCE: m_bExpanded = !m_bExpanded; return TRUE; // the lower part holds nothing yet
        case IDC_SORT: return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}

void CTimeRangeStatDlg::HandToSimilarity()
{
    if (!m_pSecurity || m_nFirst < 0)
        return;
    // Set before EndDialog, because OnDestroy would otherwise clear the mark from the chart.
    m_bKeepHighlight = true;
    auto* templ = new CCorrTemplObj;
    templ->m_pSecurity = m_pSecurity;
    templ->m_strCode = m_pSecurity->GetCode();
    templ->m_strSecName = m_pSecurity->GetName();
    templ->m_strName = "新模板";
    templ->m_strDescription = "形态模板";
    templ->m_tmStart = m_bars.GetTimeAt(m_nFirst);
    templ->m_tmEnd = m_bars.GetTimeAt(m_nLast);
    templ->m_wPeriod = m_bars.m_wCycle;
    EndDialog(IDCANCEL);
    CCandleCorrDlg* similarity = FindCandleCorrDlg();
    if (!similarity) {
        // Nobody has taken the template over yet, so it is freed here; otherwise it goes to the
        // similarity dialog.
        delete templ;
        return;
    }
    similarity->ReleaseTemplate();
    similarity->SetTemplate(templ, true);
    // Posted rather than sent, so the command is handled only after this handler has returned.
    if (CWnd* main = AfxGetMainWnd())
        main->PostMessage(WM_COMMAND, 23009, 0);
}

void CTimeRangeStatDlg::OnDestroy()
{
    // The zero range takes the mark away, with the same owner pointer that set it.
    if (m_pChart && !m_bKeepHighlight)
        m_pChart->HighlightRange(0, 0, this);
    CQVBaseDialog::OnDestroy();
}

bool ShowTimeRangeStatForActiveChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    // Null for a view that is not a chart, which ends in the false return below.
    auto* view = child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
    CMainChartWnd* chart = view ? view->MainChart() : nullptr;
    CSecurities* security = view ? view->GetCurrentSecurity() : nullptr;
    if (!chart || !security)
        return false;
    const SChartDataList& data = chart->DataList();
    if (data.GetCount() == 0)
        return false;
    std::vector<SHisData> bars;
    for (int i = 0; i < data.GetCount(); ++i)
        bars.push_back(data.BarAt(i));
    SHisDataList list;
    list.Assign(std::move(bars));
    list.SetCycle(data.m_wCycle, data.m_wCycleParam);
    int first = chart->Range().reqFirst, last = chart->Range().reqLast;
    // The marked ends may come in reverse order. With 40 and 12 on a list of 30 bars, the swap
    // gives 12 and 40, and the clamp 12 and 29.
    if (first > last)
        std::swap(first, last);
    // The empty list was turned away above, so the upper bound is at least 0, as std::clamp
    // requires.
    first = std::clamp(first, 0, list.GetCount() - 1);
    last = std::clamp(last, 0, list.GetCount() - 1);
    CTimeRangeStatDlg dialog(frame);
    dialog.SetChart(chart);
    dialog.SetTimes(list.GetTimeAt(first), list.GetTimeAt(last));
    dialog.SetData(list, security);
    dialog.Calculate(first, last);
    dialog.DoModal();
    return true;
}
