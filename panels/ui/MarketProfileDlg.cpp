/*
 * Runs a single modeless dialog that computes a TPO profile from a security's bars and paints it.
 * The command, or a change in the active chart, reaches ShowMarketProfileForActiveChart, which
 * sets the security, loads the bars and has Refresh put the profile's settings into the edits.
 * Calculate reads the edits back, computes and copies the results to the picture window.
 * SetSecurity must come before LoadData, and LoadData before Calculate. Quote batches and chart
 * refreshes arrive through the hooks that InstallMarketProfileDlg sets and RemoveMarketProfileDlg
 * clears.
 */
#include "panels/ui/MarketProfileDlg.h"

#include "acquisition/DriverDataDispatch.h"
#include "acquisition/RealtimeBatchListener.h"
#include "chartcore/ui/ChartPaintTables.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "controls/popups/QVTipWnd.h"
#include "foundation/util/NumberFormat.h"
#include "panels/TpoTimeText.h"
#include "panels/ui/PanelTextFormats.h"
#include "panels/ui/TpoColours.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/Dc.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Messages.h"
#include "platform/gui/TextMetrics.h"
#include "platform/text/Format.h"
#include "securities/SecKindInfo.h"
#include "securities/Securities.h"
#include "securities/history/HisDataList.h"
#include "shell/commands/SubsystemCommands.h"
#include "shell/keyboard/KeyboardItemKinds.h"
#include "shell/keyboard/ui/KeyboardWizard.h"
#include "shell/mainframe/MainFrame.h"
#include "shell/workspace/LogicChildWindow.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr unsigned kMarketProfileCommand = 23318;
constexpr COLORREF kOpenColour = RGB(0, 0, 255);
constexpr COLORREF kOpenCloseColour = RGB(255, 0, 0);

// The owner of the one dialog. It stays null until ShowMarketProfileForActiveChart creates the
// dialog and becomes null again in RemoveMarketProfileDlg, so users of GetMarketProfileDlg have to
// test it.
std::unique_ptr<CMarketProfileDlg>& TheDialog()
{
    static std::unique_ptr<CMarketProfileDlg> dialog;
    return dialog;
}

// The static initialiser makes the registration happen once. The dialog's constructor calls this
// in the argument of its base class, so the template is known before the base receives IDD.
void RegisterMarketProfileDlgTemplate()
{
    static const bool done = [] {
        RegisterDialogTemplate({CMarketProfileDlg::IDD, "市场轮廓图", 440, 325,
                                {{DlgCtl::Custom, CMarketProfileDlg::IDC_PICTURE, ""},
                                 {DlgCtl::Static, 0, "分区数"},
                                 {DlgCtl::Edit, CMarketProfileDlg::IDC_PARTITIONS, ""},
                                 {DlgCtl::Static, 0, "K线数"},
                                 {DlgCtl::Edit, CMarketProfileDlg::IDC_BARS_PER_PARTITION, ""},
                                 {DlgCtl::Static, 0, "格值"},
                                 {DlgCtl::Edit, CMarketProfileDlg::IDC_GRID, ""},
                                 {DlgCtl::Static, 0, "起始"},
                                 {DlgCtl::Static, CMarketProfileDlg::IDC_START_TEXT, "YYYY-MM-DD"},
                                 {DlgCtl::Static, 0, "终止"},
                                 {DlgCtl::Static, CMarketProfileDlg::IDC_END_TEXT, "YYYY-MM-DD"},
                                 {DlgCtl::Button, CMarketProfileDlg::IDC_PREVIOUS, "◀ 向前"},
                                 {DlgCtl::Button, CMarketProfileDlg::IDC_RECALCULATE, "重新计算"},
                                 {DlgCtl::Button, CMarketProfileDlg::IDC_NEXT, "向后 ▶"},
                                 {DlgCtl::Button, CMarketProfileDlg::IDC_PEN, "画线"}}});
        return true;
    }();
    (void)done;
}

// The chart logic view of the frame's active child window, if it is a chart.
CChartLogicView* ActiveChart()
{
    CMainFrame* frame = GetMainFrame();
    CLogicChildWindow* child = frame ? frame->GetActiveChildWindow() : nullptr;
    // The cast gives null when the child window holds another kind of view, so callers have one
    // null test for no frame, no child and no chart.
    return child ? dynamic_cast<CChartLogicView*>(child->m_pLogicView) : nullptr;
}

void MakeLetterFont(CFont& font, int height)
{
    // A negative height asks for the character height rather than the cell height. The minimum of
    // 1 matters because a height of 0 would select a default size.
    font.CreateFont(-std::max(1, height), 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, kStringPrecision, kStrokeClip, 1,
                    kVariableSwiss, "Microsoft Sans Serif");
}

const char* TimePattern(uint16_t cycle)
{
    return CTpoPartitionProfile::IsIntradayCycle(cycle) ? "%m/%d %H:%M" : "%Y/%m/%d";
}

// The dialog's keys and wheel turns, seen before the control that has the focus.
class CProfileKeyFilter : public QObject {
public:
    CProfileKeyFilter(CMarketProfileDlg* dlg, QObject* parent) : QObject(parent), m_dlg(dlg) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // Returning true stops the event before the focused control sees it; false lets it go on.
        // Combinations with Ctrl or Alt are passed through, so the edits keep shortcuts such as
        // copy and paste.
        if (e->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(e);
            if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                return false;
            const bool inEdit = qobject_cast<QLineEdit*>(obj) != nullptr;
            return m_dlg->OnDialogKey(ke->key(), ke->text().toStdString(), inEdit);
        }
        if (e->type() == QEvent::Wheel) {
            // A negative delta is a turn downward and means the next security. Wheel events are
            // taken even with a vertical delta of 0, so they do not reach the controls.
            const int delta = static_cast<QWheelEvent*>(e)->angleDelta().y();
            if (delta != 0)
                m_dlg->StepChartSecurity(delta < 0);
            return true;
        }
        return false;
    }

private:
    CMarketProfileDlg* m_dlg;
};

// New quotes of the dialog's security reload it.
class CProfileQuotes : public IRealtimeBatchListener {
public:
    void OnRealtimeBatch(const SRealtimeBatch& batch) override
    {
        // The dialog is looked up per batch and not stored, so this listener can stay registered
        // while no dialog exists.
        CMarketProfileDlg* dlg = GetMarketProfileDlg();
        if (dlg && dlg->IsWindow() && dlg->Security() && batch.Changed(*dlg->Security()))
            dlg->Reload();
    }
};

CProfileQuotes g_quotes;
// Kept from InstallMarketProfileDlg so that removal can unregister the listener from the same
// dispatch; null when none was given.
CDriverDataDispatch* g_profileDispatch = nullptr;

// What the active chart showed when it last refreshed its regions.
struct SFollowedChart {
    const CChartLogicView* view = nullptr;
    const CSecurities* security = nullptr;
    uint16_t cycle = 0;
} g_followed;

// The active chart refreshed its regions: another security or cycle brings
// the dialog to it (as its command does); new data of the same, the newest bars.
void FollowChart(CChartLogicView& view)
{
    CMarketProfileDlg* dlg = GetMarketProfileDlg();
    if (!dlg || !dlg->IsWindow() || !dlg->IsWindowVisible() || &view != ActiveChart())
        return;
    CSecurities* security = view.GetCurrentSecurity();
    const uint16_t cycle = view.MainChart() ? view.MainChart()->GetRegionCycle() : 0;
    if (!security)
        return;
    // The comparison is with the chart's last state, not with the dialog's. After F5 the dialog
    // may show another cycle than the chart; a refresh of the unchanged chart then reloads the
    // dialog in its own cycle instead of forcing the chart's cycle on it.
    const bool changed = g_followed.view != &view || g_followed.security != security || g_followed.cycle != cycle;
    g_followed = {&view, security, cycle};
    if (changed)
        ShowMarketProfileForActiveChart();
    else if (security == dlg->Security())
        dlg->Reload();
}

} // namespace

// ---- the picture

CMarketProfileWnd::CMarketProfileWnd()
{
    m_strTitle = "TPO";
    // A starting size; LayoutFor replaces it with one that follows the row height.
    MakeLetterFont(m_letterFont, 14);
}

void CMarketProfileWnd::LayoutFor(const CRect& client)
{
    // The base layout goes first, because the letter font is made from the row height it leaves
    // behind.
    CDlgAnalysisBaseWnd::LayoutFor(client);
    MakeLetterFont(m_letterFont, TruncRow(m_fRowHeight));
}

void CMarketProfileWnd::DrawContent(CDC* dc)
{
    if (!m_pProfile || !m_pBars || m_pBars->GetCount() < 1 || m_nPartitionsUsed < 1)
        return;
    const COLORREF oldText = dc->SetTextColor(ChartColor(3));
    CFont* oldFont = dc->SelectObject(&m_letterFont);
    const std::string pattern = Format("%%.%df", m_wPriceDecimals);
    // With several rows a label names the middle of its row: for a low of 10.00 and a grid of
    // 0.10, row 0 reads 10.05 and row 1 reads 10.15. A single row is labelled with the low itself.
    const float labelBase = m_fRangeLow + (m_nRows > 1 ? m_fGridValue / 2 : 0.0f);
    const auto width = [](const CFont& font, const std::string& text) {
        return TextMetricsProvider().TextExtent(font.LogFont(), text).cx;
    };
    // The label column is measured with the value one row above the top label, in the font the
    // labels use. Labels end 5 pixels left of the profiles.
    m_nProfileLeft = m_rcClient.left + 10 + width(m_letterFont, Format(pattern.c_str(), labelBase + m_nRows * m_fGridValue));
    for (int i = 0; i < m_nRows; ++i) {
        // Rows count upward from the base line: with a base of 300 and a row height of 10, row 2
        // spans 270 to 280.
        const CRect label(m_rcClient.left, TruncRow(m_nBaseY - (i + 1) * m_fRowHeight), m_nProfileLeft - 5,
                          TruncRow(m_nBaseY - i * m_fRowHeight));
        dc->DrawText(Format(pattern.c_str(), labelBase + i * m_fGridValue), label, kRight);
    }
    int x = m_nProfileLeft;
    for (int q = 0; q < 4; ++q) {
        const int letters = m_pProfile->LetterCountOfPicture(q);
        int right = x;
        // DrawProfile moves right past the columns it draws, while x stays at the picture's left
        // edge for the caption.
        DrawProfile(dc, letters, right);
        const std::string caption = Format("A-%c", TpoLetter(letters - 1));
        dc->SelectObject(&m_font);
        dc->SetTextColor(ChartColor(3));
        dc->TextOut(x, m_nBaseY + 2, caption);
        // The next picture clears both the letters and the caption. From x = 50, letters ending at
        // 80 and a caption 40 wide give max(80, 90) + 10 = 100.
        x = std::max(right, x + width(m_font, caption)) + 10;
    }
    dc->SelectObject(oldFont);
    dc->SetTextColor(oldText);
}

int CMarketProfileWnd::DrawProfile(CDC* dc, int letterCount, int& x)
{
    CFont* oldFont = dc->SelectObject(&m_letterFont);
    const COLORREF oldText = dc->SetTextColor(ChartColor(1));
    // The last letter this picture may show; a count of 3 allows A to C. Cells are tested by their
    // letter because a slot below the count can still hold a later one.
    const int lastLetter = TpoLetterIndex(TpoLetter(letterCount - 1));
    int drawn = 0;
    for (int s = 0; s < letterCount; ++s) {
        bool any = false;
        for (int r = 0; r < m_nRows; ++r) {
            const uint16_t cell = m_pProfile->Cell(s, r);
            const char letter = static_cast<char>(cell & kTpoLetterMask);
            if (cell == 0 || TpoLetterIndex(letter) > lastLetter)
                continue;
            const uint16_t flags = cell & kTpoOpenCloseFlag;
            // The single flags are tested first, so the third colour is left for cells whose flag
            // bits match neither alone.
            dc->SetTextColor(flags == kTpoOpenFlag    ? kOpenColour
                             : flags == kTpoCloseFlag ? kCloseColour
                             : flags != 0             ? kOpenCloseColour
                                                      : ChartColor(1));
            dc->TextOut(x, TruncRow(m_nBaseY - (r + 1) * m_fRowHeight), std::string(1, letter));
            any = true;
        }
        // A slot with no letter in any row takes no width, so the pictures of fewer letters come
        // out narrower. The step is the row height, to which the letter font is sized.
        if (any) {
            x = TruncRow(x + m_fRowHeight);
            ++drawn;
        }
    }
    dc->SetTextColor(oldText);
    dc->SelectObject(oldFont);
    return drawn;
}

void CMarketProfileWnd::TipAt(int y, std::string* title, std::string* text) const
{
    *title = Format("TPO每个分区含%d组K线", m_nBarsPerPartition);
    // Turns the height back into a row and the row into its lower price. With a base of 300 and
    // rows of 10, y = 270 gives row 3, so the tip shows low + 3 grids to low + 4 grids. The
    // divisor is held at 1 or more to rule out a division by zero.
    const float p =
        m_fRangeLow + TruncRow((m_nBaseY - y) / std::max(m_fRowHeight, 1.0f)) * m_fGridValue;
    *text = Format("%.4f-%.4f\r\n-------------", p, p + m_fGridValue);
    if (!m_pBars || !m_pProfile)
        return;
    const char* pattern = TimePattern(m_pProfile->m_wCycle);
    auto line = [&](char letter, int partition) {
        // The first bar of the partition: with a first index of 100 and 5 bars per partition,
        // partition 2 (C) starts at bar 110. An index outside the bars returns false, which ends
        // the list.
        const int index = m_nFirstIndex + partition * m_nBarsPerPartition;
        if (index < 0 || index >= m_pBars->GetCount())
            return false;
        *text += "\r\n" + Format(" %c: %s", letter, FormatTpoTime(m_pBars->GetTimeAt(index), pattern).c_str());
        return true;
    };
    for (int i = 0; i < std::min(26, m_nPartitionsUsed); ++i)
        if (!line(static_cast<char>('A' + i), i))
            return;
    // After Z the tip names just two more partitions: a is number 26, and z is 26 + 25 = 51. Each
    // needs more partitions in use than its number.
    if (m_nPartitionsUsed > 26 && !line('a', 26))
        return;
    if (m_nPartitionsUsed > 51)
        line('z', 51);
}

void CMarketProfileWnd::OnMouseMove(UINT flags, CPoint point)
{
    // No tip is shown while lines are being drawn. The base class receives the move in either
    // mode.
    if (!m_bLineMode && m_pBars && m_pTip) {
        m_pTip->Hide();
        std::string title, text;
        TipAt(point.y, &title, &text);
        m_pTip->m_bEnabled = TRUE;
        m_pTip->RequestTip(point.x, point.y, title, text);
    }
    CDlgAnalysisBaseWnd::OnMouseMove(flags, point);
}

// ---- the dialog

CMarketProfileDlg::CMarketProfileDlg(CWnd* parent) : CQVModelessDlg((RegisterMarketProfileDlgTemplate(), IDD), parent)
{
    // The picture borrows the dialog's profile and bar list. Both are members of the dialog, so
    // the pointers stay valid as long as it does.
    m_picture.m_pProfile = &m_profile;
    m_picture.m_pBars = &m_profile.Bars();
}

CMarketProfileDlg::~CMarketProfileDlg()
{
    if (m_picture.IsWindow())
        m_picture.DestroyWindow();
}

void CMarketProfileDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_PICTURE);
    // The size given here is provisional; the layout without margins fits the picture to the
    // custom area.
    if (area && m_picture.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 300), this)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_picture.GetWidget()->setParent(area);
        layout->addWidget(m_picture.GetWidget());
        m_picture.GetWidget()->show();
    }
    // The widget owns the filter as its Qt parent. findChildren searches recursively, so the
    // installation comes after the picture has been put into its area, and the picture's keys and
    // wheel are filtered too.
    m_pKeyFilter = new CProfileKeyFilter(this, GetWidget());
    for (QWidget* child : GetWidget()->findChildren<QWidget*>())
        child->installEventFilter(m_pKeyFilter);
    GetWidget()->installEventFilter(m_pKeyFilter);
}

BOOL CMarketProfileDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    if (QWidget* w = GetWidget())
        w->resize(std::max(w->width(), 700), std::max(w->height(), 520));
    // The bars were loaded before the window was created; this is the first point at which the
    // edits exist to be filled and calculated from.
    Refresh();
    if (!m_picture.LineMode())
        m_picture.ClearLines();
    SetDlgItemText(IDC_PEN, m_picture.LineMode() ? "画线中" : "画线");
    return TRUE;
}

void CMarketProfileDlg::SetSecurity(CSecurities* security)
{
    if (!security)
        return;
    // This changes the security and its decimals but loads nothing. The profile holds the previous
    // bars until the caller runs LoadData or Reload.
    m_pSecurity = security;
    m_picture.m_pSecurity = security;
    const SSecKindInfo* kind = security->GetKindInfo();
    m_profile.SetPriceDecimals(kind ? kind->decimals : 2);
    m_picture.m_wPriceDecimals = m_profile.m_wPriceDecimals;
}

int CMarketProfileDlg::LoadData(uint16_t cycle, int lastIndex)
{
    if (!m_pSecurity)
        return 0;
    // The cycle is stored before loading, so the caption and later reloads use it even when no
    // bars come back.
    m_profile.m_wCycle = cycle;
    SHisDataRequest request;
    request.cycle = cycle;
    request.adjust = 1;
    request.appendToday = 1;
    SHisDataList bars;
    LoadHisData(*m_pSecurity, bars, request, false);
    // The list is moved into the profile, so bars must not be used after this line.
    return m_profile.Load(std::move(bars), lastIndex) ? 1 : 0;
}

void CMarketProfileDlg::PutControls()
{
    SetDlgItemInt(IDC_PARTITIONS, m_profile.m_nPartitions);
    SetDlgItemInt(IDC_BARS_PER_PARTITION, m_profile.m_nBarsPerPartition);
    SetDlgItemText(IDC_GRID, FormatValueByPrecision(m_profile.m_fGridValue, false));
}

bool CMarketProfileDlg::TakeControls()
{
    const std::string partitions = GetDlgItemText(IDC_PARTITIONS);
    const std::string bars = GetDlgItemText(IDC_BARS_PER_PARTITION);
    const std::string grid = GetDlgItemText(IDC_GRID);
    char* end = nullptr;
    const long n = std::strtol(partitions.c_str(), &end, 10);
    // An empty text needs its own test, since it leaves end at the terminator just as a full
    // number does. Trailing characters, as in "12x", leave *end non-zero and are refused.
    if (partitions.empty() || *end || n < CTpoPartitionProfile::kMinPartitions || n > CTpoPartitionProfile::kMaxPartitions) {
        QVMessageBox("请输入1到240之间的整数", MB_OK | MB_ICONWARNING);
        return false;
    }
    const long k = std::strtol(bars.c_str(), &end, 10);
    if (bars.empty() || *end || k < CTpoPartitionProfile::kMinBarsPerPartition ||
        k > CTpoPartitionProfile::kMaxBarsPerPartition) {
        QVMessageBox("请输入1到1000之间的整数", MB_OK | MB_ICONWARNING);
        return false;
    }
    const float g = std::strtof(grid.c_str(), &end);
    // The range test is negated as a whole so that "nan", which strtof accepts, fails it:
    // comparisons with NaN are false.
    if (grid.empty() || *end || !(g >= CTpoPartitionProfile::kMinGrid && g <= CTpoPartitionProfile::kMaxGrid)) {
        QVMessageBox("请输入0.0001到1000之间的数", MB_OK | MB_ICONWARNING);
        return false;
    }
    // The profile is written after all three values have passed, so a refused edit leaves the
    // earlier settings complete.
    m_profile.m_nPartitions = static_cast<int>(n);
    m_profile.m_nBarsPerPartition = static_cast<int>(k);
    m_profile.m_fGridValue = g;
    return true;
}

void CMarketProfileDlg::Refresh()
{
    if (!m_pSecurity)
        return;
    // The edits must be filled before Calculate, which reads them back. This replaces anything
    // typed but not yet calculated.
    PutControls();
    SetWindowText(Format("市场轮廓图-%s-%s", m_pSecurity->GetName().c_str(),
                         GetCycleName(static_cast<DataCycle>(m_profile.m_wCycle)).c_str()));
    Calculate();
}

void CMarketProfileDlg::Calculate()
{
    // The parameters come from the edits, so without a window there is nothing to calculate from.
    if (!IsWindow() || !TakeControls())
        return;
    m_profile.Calculate();
    const char* pattern = TimePattern(m_profile.m_wCycle);
    const bool bars = m_profile.Bars().GetCount() > 0;
    SetDlgItemText(IDC_START_TEXT, bars ? FormatTpoTime(m_profile.m_tFirstBar, pattern) : std::string());
    SetDlgItemText(IDC_END_TEXT, bars ? FormatTpoTime(m_profile.m_tLastBar, pattern) : std::string());
    // The grid is shown again from the profile after the calculation, so the edit holds the
    // formatted value in use.
    SetDlgItemText(IDC_GRID, FormatValueByPrecision(m_profile.m_fGridValue, false));
    ShowPicture();
}

void CMarketProfileDlg::ShowPicture()
{
    CMarketProfileWnd& w = m_picture;
    // The picture paints with its own copies of these values but reads letters through its pointer
    // to the profile. They have to be copied after a calculation, or rows and prices would not
    // match the cells.
    w.m_nBarsPerPartition = m_profile.m_nBarsPerPartition;
    w.m_fGridValue = m_profile.m_fGridValue;
    w.m_fRangeHigh = m_profile.m_fRangeHigh;
    w.m_fRangeLow = m_profile.m_fRangeLow;
    w.m_nFirstIndex = m_profile.m_nFirstIndex;
    w.m_nLastIndex = m_profile.m_nLastIndex;
    w.m_nRows = m_profile.m_nRows;
    w.m_nPartitionsUsed = m_profile.m_nPartitionsUsed;
    w.m_wPriceDecimals = m_profile.m_wPriceDecimals;
    if (w.IsWindow()) {
        // The layout runs once the fields are set, so that it works with the new values, and
        // before the repaint.
        w.RecalcLayout();
        w.Invalidate(FALSE);
    }
}

void CMarketProfileDlg::Reload()
{
    if (!m_pSecurity)
        return;
    // Keeps the cycle and returns to the newest bars, also after OnPrevious has stepped back.
    // Unlike Refresh it leaves the edits and the caption alone, so typed values take part in the
    // calculation.
    LoadData(m_profile.m_wCycle, -1);
    Calculate();
}

void CMarketProfileDlg::OnOK()
{
    Calculate();
}

void CMarketProfileDlg::OnPrevious()
{
    // The edits are taken first so that the step uses the sizes now typed. When the profile cannot
    // step, nothing is recalculated.
    if (TakeControls() && m_profile.StepPrevious())
        Calculate();
}

void CMarketProfileDlg::OnNext()
{
    if (TakeControls() && m_profile.StepNext())
        Calculate();
}

void CMarketProfileDlg::TogglePen()
{
    m_picture.SetLineMode(!m_picture.LineMode());
    SetDlgItemText(IDC_PEN, m_picture.LineMode() ? "画线中" : "画线");
    // Leaving the line mode removes the lines drawn in it.
    if (!m_picture.LineMode()) {
        m_picture.ClearLines();
        m_picture.Invalidate(TRUE);
    }
}

BOOL CMarketProfileDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case IDC_PREVIOUS: OnPrevious(); return TRUE;
    case IDC_NEXT: OnNext(); return TRUE;
    case IDC_RECALCULATE: Calculate(); return TRUE;
    case IDC_PEN: TogglePen(); return TRUE;
    default: return CQVModelessDlg::OnCommand(wParam, lParam);
    }
}

void CMarketProfileDlg::StepChartSecurity(bool next)
{
    CChartLogicView* chart = ActiveChart();
    if (!chart)
        return;
    chart->StepSecurity(next);
    // SetSecurity ignores null, so a chart without a security leaves the dialog's own in place.
    // Reload then fetches the bars, and Refresh brings the caption up to date, which Reload does
    // not touch.
    SetSecurity(chart->GetCurrentSecurity());
    Reload();
    Refresh();
}

bool CMarketProfileDlg::OnDialogKey(int qtKey, const std::string& text, bool inEdit)
{
    switch (qtKey) {
    // Not taken, so that the dialog's own handling of Escape applies.
    case Qt::Key_Escape: return false;
    case Qt::Key_F5:
    case Qt::Key_F8:
        // The new cycle is derived from the dialog's own, and the chart keeps its cycle. Refresh
        // follows because the caption names the cycle.
        LoadData(qtKey == Qt::Key_F5 ? CTpoPartitionProfile::CycleAfterF5(m_profile.m_wCycle)
                                     : CTpoPartitionProfile::CycleAfterF8(m_profile.m_wCycle),
                 -1);
        Refresh();
        return true;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp: StepChartSecurity(qtKey == Qt::Key_PageDown); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!inEdit)
            return false;
        Calculate(); // Enter in an edit recalculates
        return true;
    default: break;
    }
    // The function and page keys above work inside an edit as well; from here on, typed characters
    // belong to the edit.
    if (inEdit)
        return false;
    // The character typed, not the key's code: function keys and the
    // keypad's operators type nothing and open no wizard.
    if (text.size() != 1)
        return false;
    const char c = text[0];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
        return false;
    // Counted before the wizard is looked up, so the count covers requests that found no wizard.
    ++m_nWizardRuns;
    CKeyboardWizard* wizard = GetKeyboardWizard();
    if (!wizard)
        return true;
    SKeyboardItem item;
    // The target is cast to a security only after the item's kind has been checked. The active
    // chart is looked up after the wizard returns, not before it runs.
    if (wizard->RunKeyboardWizard(KEYBOARD_ITEM_SECURITY, text, &item, this) && item.kind == KEYBOARD_ITEM_SECURITY)
        if (CChartLogicView* chart = ActiveChart()) {
            chart->ChangeSecurity(reinterpret_cast<CSecurities*>(item.target), false, -1);
            SetSecurity(chart->GetCurrentSecurity());
            Reload();
            Refresh();
        }
    return true;
}

CMarketProfileDlg* GetMarketProfileDlg() { return TheDialog().get(); }

bool ShowMarketProfileForActiveChart()
{
    CChartLogicView* chart = ActiveChart();
    CSecurities* security = chart ? chart->GetCurrentSecurity() : nullptr;
    if (!security)
        return false;
    std::unique_ptr<CMarketProfileDlg>& dialog = TheDialog();
    if (!dialog)
        dialog = std::make_unique<CMarketProfileDlg>(AfxGetMainWnd());
    // The security comes first because LoadData returns at once without one. The bars are loaded
    // before Create, since OnInitDialog already calculates and shows them.
    dialog->SetSecurity(security);
    CMainChartWnd* main = chart->MainChart();
    const uint16_t cycle = main ? main->GetRegionCycle() : 8;
    // In real mode, or without a main chart, the profile ends at the newest bar (-1); otherwise it
    // ends at the chart's end bar.
    const int last = !main || main->IsRealMode() ? -1 : main->GetEndBarIndex();
    dialog->LoadData(cycle, last);
    if (!dialog->IsWindow())
        dialog->Create(FALSE); // refreshes itself
    else
        dialog->Refresh();
    dialog->ShowWindow(SW_SHOW);
    // Records the chart's state, so that its next refresh with the same security and cycle counts
    // as new data and not as a change.
    g_followed = {chart, security, cycle};
    return true;
}

void InstallMarketProfileDlg(CDriverDataDispatch* dispatch)
{
    RegisterSubsystemCommand(kMarketProfileCommand, [](unsigned, CSecurities*) {
        ShowMarketProfileForActiveChart();
        return true; // without a security in the chart nothing happens
    });
    g_profileDispatch = dispatch;
    if (g_profileDispatch)
        g_profileDispatch->AddRealtimeListener(ERealtimeStage::workspace, &g_quotes);
    // The hook tells the dialog about chart changes, while the listener above brings quotes. A
    // null dispatch leaves out just the listener.
    SetChartRegionsRefreshedHook(&FollowChart);
}

void RemoveMarketProfileDlg()
{
    RegisterSubsystemCommand(kMarketProfileCommand, nullptr);
    // The command, hook and listener are taken away before the dialog goes, so none of them can
    // reopen or reload it during the teardown.
    SetChartRegionsRefreshedHook(nullptr);
    g_followed = {};
    if (g_profileDispatch)
        g_profileDispatch->RemoveRealtimeListener(&g_quotes);
    g_profileDispatch = nullptr;
    // The window is destroyed while its object still exists; resetting the pointer then frees the
    // object.
    if (TheDialog())
        TheDialog()->DestroyDialog();
    TheDialog().reset();
}
