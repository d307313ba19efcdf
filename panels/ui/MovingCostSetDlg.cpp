/*
 * Edits the cost distribution settings through working copies, so the settings object changes only
 * when the values are applied or confirmed. A caller first runs TransferSettings(0, region), which
 * fills the working copies and remembers the region to redraw. The controls then show and change
 * those copies, with DoDataExchange as the single path between controls and numbers, while the
 * period buttons edit the two period vectors directly. TransferSettings(1) validates the controls
 * and writes the copies back, and both the apply and OK handlers depend on its result.
 */
#include "panels/ui/MovingCostSetDlg.h"

#include "foundation/ini/GlobalObjects.h"
#include "foundation/ini/ParamSections.h"
#include "panels/MovingCostCalc.h"
#include "panels/ui/MovingCostChartRegion.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"

#include <QListWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr UINT kStringFarTab = 62672, kStringNearTab = 62673, kStringFarEntry = 62677, kStringNearEntry = 62678;

// An id whose resource string comes back empty gives the built-in text, so tabs and list entries
// still have a caption.
std::string StringOr(UINT id, const char* fallback)
{
    const std::string s = LoadResString(id);
    return s.empty() ? fallback : s;
}

// The static initialiser runs the lambda on the first call only, so opening the dialog again does
// not register template 304 a second time. The labels and group boxes share id 0 because no code
// here looks them up.
void RegisterMovingCostSetDlgTemplate()
{
    static const bool done = [] {
        using C = CMovingCostSetDlg;
        std::vector<DialogControl> c;
        c.push_back({DlgCtl::Group, 0, "当日成本算法"});
        c.push_back({DlgCtl::Radio, C::kAverage, "平均分布"});
        c.push_back({DlgCtl::Radio, C::kTriangle, "三角形分布"});
        c.push_back({DlgCtl::Check, C::kFine, "精细计算成本分布"});
        c.push_back({DlgCtl::Group, 0, "计算参数"});
        c.push_back({DlgCtl::Static, 0, "历史换手衰减系数"});
        c.push_back({DlgCtl::Edit, C::kDecay, ""});
        c.push_back({DlgCtl::Static, 0, "90%成本集中度小于"});
        c.push_back({DlgCtl::Edit, C::kThreshold, ""});
        c.push_back({DlgCtl::Static, 0, "则线条加粗显示"});
        c.push_back({DlgCtl::Static, 0, "无流通盘数据时缺省换手率(%)"});
        c.push_back({DlgCtl::Edit, C::kTurnover, ""});
        c.push_back({DlgCtl::Group, 0, "成本分布周期"});
        c.push_back({DlgCtl::Custom, C::kTabs, ""});
        c.push_back({DlgCtl::List, C::kPeriodList, ""});
        c.push_back({DlgCtl::Static, 0, "周期(天)"});
        c.push_back({DlgCtl::Edit, C::kPeriod, ""});
        c.push_back({DlgCtl::Button, C::kAdd, "加入"});
        c.push_back({DlgCtl::Button, C::kDelete, "删除"});
        c.push_back({DlgCtl::Check, C::kZoned, "分区显示"});
        c.push_back({DlgCtl::Button, C::kApply, "应用"});
        c.push_back({DlgCtl::DefButton, IDOK, "确定"});
        c.push_back({DlgCtl::Button, IDCANCEL, "取消"});
        RegisterDialogTemplate({CMovingCostSetDlg::IDD, "成本分布设置", 269, 165, std::move(c)});
        return true;
    }();
    (void)done;
}

// The standard data-exchange refusals.
bool ParseNumber(const std::string& text, double& out)
{
    try {
        size_t used = 0;
        // std::stod skips leading white space and stops at the first character it can't use; used
        // then tells how far it got.
        const double v = std::stod(text, &used);
        while (used < text.size() && (text[used] == ' ' || text[used] == '\t'))
            ++used;
        // Anything left after trailing blanks refuses the text: "12 " gives 12, "12abc" fails. The
        // finite test is needed because std::stod also accepts "inf" and "nan".
        if (used != text.size() || !std::isfinite(v))
            return false;
        out = v;
        return true;
    } catch (...) {
        // Empty text, text that is no number and values beyond the range of double arrive here as
        // exceptions from std::stod.
        return false;
    }
}

} // namespace

// The settings object is kept by pointer, not copied, so it must outlive the dialog.
CMovingCostSetDlg::CMovingCostSetDlg(CWnd* parent, CMovingCostParam* param)
    : CQVBaseDialog(IDD, parent), m_pParam(param ? param : &g_generalCalcParam.m_mcSetup)
{
    RegisterMovingCostSetDlgTemplate();
}

// The template has only an empty area for the tabs, because a tab bar is no standard dialog
// control. The bar becomes a child of that area, which therefore deletes it.
void CMovingCostSetDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    if (QWidget* area = GetDlgItemWidget(kTabs)) {
        auto* layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
        m_pTabs = new QTabBar(area);
        layout->addWidget(m_pTabs);
        // Pins the area to the height of the bar, with 4 pixels to spare, so that the layout does
        // not stretch it.
        area->setMinimumHeight(m_pTabs->sizeHint().height());
        area->setMaximumHeight(m_pTabs->sizeHint().height() + 4);
    }
    m_list.AttachList(qobject_cast<QListWidget*>(GetDlgItemWidget(kPeriodList)));
}

// Direction 0 has to run before the dialog is shown; otherwise the controls start from the member
// defaults and the apply button has no region to redraw.
int CMovingCostSetDlg::TransferSettings(int direction, CMovingCostChartRegion* region)
{
    CMovingCostParam& p = *m_pParam;
    if (direction == 0) {
        m_nShape = p.m_nCalcMethod;
        m_dDecay = p.m_fDecay;
        m_bFine = p.m_bFineCalc;
        m_nThreshold = p.m_nBoldBelow;
        m_periods[0] = p.m_arrFlameDays;
        m_periods[1] = p.m_arrActivityDays;
        m_dTurnover = p.m_fDefaultTurnover;
        std::copy(std::begin(p.m_crColors), std::end(p.m_crColors), m_colours);
        m_bZoned = p.m_bSplitDisplay;
        m_pRegion = region;
        return 1;
    }
    // Without a window there are no controls to read, and the working copies are stored as they
    // stand. With one, a refused value leaves before the first assignment to p.
    if (GetWidget() && !UpdateData(TRUE))
        return 0;
    p.m_nCalcMethod = m_nShape;
    p.m_fDecay = static_cast<float>(m_dDecay);
    p.m_bFineCalc = m_bFine;
    p.m_nBoldBelow = m_nThreshold;
    p.m_arrFlameDays = m_periods[0];
    p.m_arrActivityDays = m_periods[1];
    p.m_fDefaultTurnover = static_cast<float>(m_dTurnover);
    std::copy(std::begin(m_colours), std::end(m_colours), p.m_crColors);
    p.m_bSplitDisplay = m_bZoned;
    // Only the program's own settings concern the listener; editing a separate param object stays
    // private to its caller.
    if (m_pParam == &g_generalCalcParam.m_mcSetup)
        NotifyMovingCostSettingsChanged();
    return 1;
}

void CMovingCostSetDlg::DoDataExchange(CDataExchange* dx)
{
    // The two check boxes go through DDX_Check in both directions, so they stand before the split
    // into showing and reading.
    DDX_Check(dx, kFine, m_bFine);
    DDX_Check(dx, kZoned, m_bZoned);
    if (!dx->m_bSaveAndValidate) {
        SetDlgItemText(kDecay, Format("%g", m_dDecay));
        SetDlgItemInt(kThreshold, static_cast<UINT>(m_nThreshold));
        SetDlgItemText(kTurnover, Format("%g", m_dTurnover));
        SetDlgItemInt(kPeriod, static_cast<UINT>(m_nAddPeriod));
        // A stored shape other than 0 or 1 leaves both radio buttons clear, and reading them back
        // then keeps m_nShape as it was.
        CheckDlgButton(kAverage, m_nShape == 0 ? 1 : 0);
        CheckDlgButton(kTriangle, m_nShape == 1 ? 1 : 0);
        return;
    }
    if (IsDlgButtonChecked(kAverage))
        m_nShape = 0;
    else if (IsDlgButtonChecked(kTriangle))
        m_nShape = 1;
    // The first refused field stops the exchange: its message, nothing stored.
    const struct {
        UINT id;
        bool whole;
        double low, high;
    } fields[] = {{kDecay, false, -1e30, 1e30}, {kThreshold, true, -2e9, 2e9}, {kTurnover, false, -1e30, 1e30},
                  {kPeriod, true, 1, 10000}};
    // The numbers are collected here and reach the members only after all four passed, so a bad
    // fourth field does not leave the first three changed.
    double values[4] = {};
    for (int i = 0; i < 4; ++i) {
        double v = 0;
        const bool number = ParseNumber(GetDlgItemText(fields[i].id), v);
        // Whole fields are parsed as doubles too, so "10.0" passes as 10 while "10.5" is refused.
        // Their limits lie within a 32-bit int, which the casts below rely on.
        if (!number || (fields[i].whole && v != std::floor(v))) {
            QVMessageBox(fields[i].whole ? "请输入一个整数。" : "请输入一个数字。", MB_OK | MB_ICONWARNING);
            dx->Fail();
            return;
        }
        if (v < fields[i].low || v > fields[i].high) {
            QVMessageBox(Format("请输入一个介于 %.0f 和 %.0f 之间的整数。", fields[i].low, fields[i].high),
                         MB_OK | MB_ICONWARNING);
            dx->Fail();
            return;
        }
        values[i] = v;
    }
    m_dDecay = values[0];
    m_nThreshold = static_cast<int>(values[1]);
    m_dTurnover = values[2];
    m_nAddPeriod = static_cast<int>(values[3]);
}

BOOL CMovingCostSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // The count test keeps a second initialisation from adding the tabs again.
    if (m_pTabs && m_pTabs->count() == 0) {
        m_pTabs->addTab(QString::fromStdString(StringOr(kStringFarTab, "火焰山")));
        m_pTabs->addTab(QString::fromStdString(StringOr(kStringNearTab, "活跃度")));
        m_pTabs->setCurrentIndex(0);
        // Connected last, because adding the first tab already emits currentChanged. With the bar
        // as context object, the connection ends when the bar is destroyed.
        QObject::connect(m_pTabs, &QTabBar::currentChanged, m_pTabs, [this](int) { OnTabChanged(); });
    }
    FillPeriodList();
    return TRUE;
}

// Anything but index 1, a missing bar included, counts as tab 0, so the result can index m_periods
// directly.
int CMovingCostSetDlg::CurrentTab() const { return m_pTabs && m_pTabs->currentIndex() == 1 ? 1 : 0; }

void CMovingCostSetDlg::SelectTab(int tab)
{
    if (m_pTabs)
        m_pTabs->setCurrentIndex(tab == 1 ? 1 : 0);
}

// Rebuilds the list for the current tab from its working copy; the other tab's unsaved periods
// stay untouched in m_periods.
void CMovingCostSetDlg::FillPeriodList()
{
    QListWidget* list = m_list.GetList();
    if (!list)
        return;
    const int t = CurrentTab();
    const std::vector<int>& periods = m_periods[t];
    const int n = static_cast<int>(periods.size());
    const std::string text = t == 0 ? StringOr(kStringFarEntry, "天前成本分布") : StringOr(kStringNearEntry, "天内成本分布");
    list->setUpdatesEnabled(false);
    list->clear();
    // The vector is ascending and the list shows it backwards: with {5, 20, 60}, row 0 is 60 and
    // row 2 is 5. OnDeletePeriod depends on this order.
    for (int i = n - 1; i >= 0; --i) {
        const int index = m_list.AddColor(Format("%d%s", periods[static_cast<size_t>(i)], text.c_str()));
        // Each tab owns two neighbouring colours, entries 0 and 1 for the first and 2 and 3 for
        // the second; i is the place in the ascending vector, not the row.
        m_list.SetColor(index, BandGradientColour(m_colours[2 * t], m_colours[2 * t + 1], n, i));
    }
    list->setUpdatesEnabled(true);
}

void CMovingCostSetDlg::OnAddPeriod()
{
    // Reads every control, not only the period, so a refused value in another field also stops the
    // addition.
    if (!UpdateData(TRUE) || m_nAddPeriod < 1)
        return;
    std::vector<int>& periods = m_periods[CurrentTab()];
    // lower_bound finds the place that keeps the vector ascending: 30 goes into {5, 20, 60} before
    // 60. It needs a sorted vector, and it also reveals a period that is already there, which is
    // ignored without a message.
    auto at = std::lower_bound(periods.begin(), periods.end(), m_nAddPeriod);
    if (at != periods.end() && *at == m_nAddPeriod)
        return;
    // A calculator draws at most 8 bands.
    if (periods.size() >= kMaxPeriods) {
        QVMessageBox(Format("最多只能设置%u个周期。", static_cast<unsigned>(kMaxPeriods)), MB_OK | MB_ICONWARNING);
        return;
    }
    periods.insert(at, m_nAddPeriod);
    FillPeriodList();
}

void CMovingCostSetDlg::OnDeletePeriod()
{
    QListWidget* list = m_list.GetList();
    std::vector<int>& periods = m_periods[CurrentTab()];
    const int sel = list ? list->currentRow() : -1;
    const int count = static_cast<int>(periods.size());
    if (sel < 0 || sel >= count)
        return;
    // Turns the row back into a vector index: with three periods, row 0 is index 2. The range
    // check above also covers a list without a current row, which gives -1.
    periods.erase(periods.begin() + (count - 1 - sel));
    FillPeriodList();
}

void CMovingCostSetDlg::OnApply()
{
    if (!TransferSettings(1))
        return;
    if (m_pRegion) {
        // The calculator must have the new settings before Refresh computes with them, and the
        // owner is told last, when the new result exists. Loading from m_pParam makes this work
        // for a separate param object too.
        m_pRegion->Calculator().LoadSettings(*m_pParam);
        m_pRegion->Refresh();
        m_pRegion->NotifyOwner();
    }
}

void CMovingCostSetDlg::OnTabChanged() { FillPeriodList(); }

// A refused value skips the base handler, which leaves the dialog open for correction.
void CMovingCostSetDlg::OnOK()
{
    if (TransferSettings(1))
        CQVBaseDialog::OnOK();
}

BOOL CMovingCostSetDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Only clicks on the three buttons are taken here; OK, cancel and other notifications go on to
    // the base class.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (id) {
        case kAdd: OnAddPeriod(); return TRUE;
        case kDelete: OnDeletePeriod(); return TRUE;
        case kApply: OnApply(); return TRUE;
        default: break;
        }
    }
    return CQVBaseDialog::OnCommand(wParam, lParam);
}
