// The chart's data commands: "复制数据" puts the bars the main chart shows
// on the clipboard, and the slope commands compute, edit and export the
// slope the vector K-line region uses. Every security's slope is computed
// on a worker from copies of its bars; the slopes are written back on the
// GUI thread.

#include "chartwindows/ui/ChartLogicView.h"

#include "chartcore/panes/CandleChartRegion.h"
#include "chartwindows/ChartDataExport.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/ui/CalculatingDlg.h"
#include "controls/ui/TextInputDlg.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/ui/Clipboard.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/FileDialog.h"
#include "platform/gui/Wnd.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/FieldText.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"

#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace {

constexpr unsigned kIdsAlternateNeeded = 64020, kIdsComputingSlopes = 64021;
constexpr unsigned kIdsEditSlopeTitle = 64022, kIdsEditSlopeLabel = 64023, kIdsReplaceManualSlope = 64025;
constexpr unsigned kIdsExportDone = 64096, kIdsExportFailed = 64097;
constexpr int kMinSlopeBars = 100, kSlopeLength = 57;

} // namespace

// One run of "重新计算所有证券斜率": the bars copied on the GUI thread, the
// slopes computed on the worker, the results read back by the GUI.
struct SSlopeWork {
    struct SItem {
        std::string fullCode;
        std::vector<double> highs, lows; // empty: too few bars, the slope becomes 0
        double slope = 0;
        bool done = false;
    };
    std::vector<SItem> items;
    std::atomic<int> finished{0}; // items computed
    std::atomic<bool> over{false};
};

struct SSlopeRun {
    std::shared_ptr<SSlopeWork> work = std::make_shared<SSlopeWork>();
    std::unique_ptr<CCalculatingDlg> dialog; // stops and joins the worker when it goes
    std::unique_ptr<QTimer> poll;
};

bool CChartLogicView::OnDataCommand(UINT id)
{
    switch (id) {
    case kCmdCopyData: OnCopyData(); return true;
    case kCmdRecalcSlope: OnRecalcSlope(); return true;
    case kCmdRecalcAllSlopes: OnRecalcAllSlopes(); return true;
    case kCmdEditSlope: OnEditSlope(); return true;
    case kCmdExportSlopes: OnExportSlopes(); return true;
    default: return false;
    }
}

void CChartLogicView::OnCopyData()
{
    CSecurities* security = GetCurrentSecurity();
    const SChartDataList& list = m_mainChart->DataList();
    if (!security || list.GetCount() == 0)
        return;
    SChartCopySource source;
    source.code = security->GetCode();
    source.name = security->GetName();
    source.intraday = m_mainChart->IsRealMode();
    source.cycleName = CycleName(m_mainChart->GetRegionCycle());
    source.priceDecimals = security->GetKindInfo() ? security->GetKindInfo()->decimals : 2;
    source.records.reserve(size_t(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        source.records.push_back(list.BarAt(i));
    source.first = m_mainChart->Range().reqFirst;
    source.last = m_mainChart->Range().reqLast;
    const std::string text = BuildChartCopyText(source);
    if (!text.empty())
        CopyTextToClipboard(text);
}

void CChartLogicView::OnRecalcSlope()
{
    CSecurities* security = GetCurrentSecurity();
    if (!security)
        return;
    if (security->m_dwSlopeState == 2 &&
        QVMessageBox(LoadResString(kIdsReplaceManualSlope), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (CalcSlope(*security, true, true, true))
        Repaint();
}

void CChartLogicView::OnRecalcAllSlopes()
{
    CSecuritiesList* list = Securities();
    if (!list || list->GetSecurities().empty() || SlopeRunActive())
        return;
    const bool replace = QVMessageBox(LoadResString(kIdsReplaceManualSlope), MB_YESNO | MB_ICONQUESTION) == IDYES;
    IFieldTextServices* services = GetFieldTextServices();
    // Every slope needs the alternating adjustment: told once, nothing changes.
    if (!services || !services->IsAlternateExRightsAdjust()) {
        QVMessageBox(LoadResString(kIdsAlternateNeeded), MB_OK | MB_ICONWARNING);
        return;
    }
    auto run = std::make_shared<SSlopeRun>();
    std::shared_ptr<SSlopeWork> work = run->work;
    for (CSecurities& security : list->GetSecurities()) {
        if (security.m_dwSlopeState == 2 && !replace)
            continue;
        SSlopeWork::SItem item;
        item.fullCode = security.GetFullCode();
        std::vector<SHisData> bars;
        services->BuildAlternateDayBars(security, bars);
        if (bars.size() >= size_t(kMinSlopeBars))
            for (const SHisData& b : bars) {
                item.highs.push_back(b.high);
                item.lows.push_back(b.low);
            }
        work->items.push_back(std::move(item));
    }
    run->dialog = std::make_unique<CCalculatingDlg>(IDD_CALCULATING, 0, m_pView);
    run->dialog->Create(FALSE);
    run->dialog->SetText(LoadResString(kIdsComputingSlopes));
    run->dialog->SetRange(0, static_cast<int>(work->items.size()));
    run->dialog->ShowWindow(SW_SHOW);
    // The worker holds the copied bars (shared) and the program's slope
    // routine, which keeps no state; it never touches a security.
    run->dialog->StartThread([work, services](const std::atomic<int>& running) {
        for (SSlopeWork::SItem& item : work->items) {
            if (!running.load())
                break;
            item.slope = item.highs.empty() ? 0.0 : services->CalcVectorCandleSlope(item.highs, item.lows, kSlopeLength);
            item.done = true;
            work->finished.fetch_add(1);
        }
        work->over.store(true);
    });
    m_slopeRun = run;
    QWidget* widget = m_pView && m_pView->IsWindow() ? m_pView->GetWidget() : nullptr;
    run->poll = std::make_unique<QTimer>();
    run->poll->setInterval(30);
    QObject* context = widget ? static_cast<QObject*>(widget) : run->poll.get();
    QObject::connect(run->poll.get(), &QTimer::timeout, context, [this] {
        SSlopeRun& r = *m_slopeRun;
        SSlopeWork& w = *r.work;
        if (r.dialog && r.dialog->IsWindow())
            r.dialog->SetPos(w.finished.load());
        if (!w.over.load())
            return;
        r.poll->stop();
        r.dialog->StopWorker();
        // The securities computed before a cancel keep their new slopes.
        if (CSecuritiesList* securities = Securities())
            for (const SSlopeWork::SItem& item : w.items)
                if (item.done)
                    if (CSecurities* security = securities->FindSecurity(item.fullCode)) {
                        security->m_dSlope = item.slope;
                        security->m_dwSlopeState = item.slope > 0 ? 1 : 0;
                        security->SetDataModified(DATAKIND_CODEINFO, true);
                    }
        r.dialog->DestroyDialog();
        Repaint();
    });
    run->poll->start();
}

bool CChartLogicView::SlopeRunActive() const
{
    return m_slopeRun && m_slopeRun->poll && m_slopeRun->poll->isActive();
}

void CChartLogicView::OnEditSlope()
{
    CSecurities* security = GetCurrentSecurity();
    if (!security)
        return;
    CTextInputDlg dlg(m_pView);
    dlg.m_strCaption = Format(LoadResString(kIdsEditSlopeTitle).c_str(), security->GetFullCode().c_str());
    dlg.m_strLabel = LoadResString(kIdsEditSlopeLabel);
    dlg.m_strValue = FormatNumberShortest(security->m_dSlope);
    dlg.m_bNumeric = TRUE;
    // The float limits: zero and negative slopes are refused.
    dlg.SetRange(3.4028234663852886e+38f, 1.1754943508222875e-38f);
    if (dlg.DoModal() != IDOK)
        return;
    SetSlope(*security, std::strtod(dlg.m_strValue.c_str(), nullptr), 2);
    Repaint();
}

void CChartLogicView::OnExportSlopes()
{
    FileDialogRequest request;
    request.open = false;
    request.defaultExt = "txt";
    request.filter = "文本文件(*.txt)|*.txt||";
    std::string path;
    if (!PromptForFileName(m_pView, request, &path) || path.empty())
        return;
    std::vector<SSlopeRow> rows;
    if (CSecuritiesList* list = Securities())
        for (const CSecurities& security : list->GetSecurities())
            rows.push_back({security.GetFullCode(), security.GetName(), security.m_dSlope, security.m_dwSlopeState});
    // Written whole or not at all: a full disk or a read-only folder leaves
    // no half file and says so.
    if (!WriteSlopeExportFile(path, rows)) {
        QVMessageBox(LoadResString(kIdsExportFailed), MB_OK | MB_ICONWARNING);
        return;
    }
    QVMessageBox(LoadResString(kIdsExportDone), MB_OK | MB_ICONINFORMATION);
}
