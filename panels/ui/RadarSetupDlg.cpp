/*
 * Edits the radar's parameters in a dialog: which events to report, their thresholds, and which
 * kinds and block of securities to watch. The constructor registers the template, BuildControls
 * rearranges the controls made from it, and OnInitDialog loads the parameters. Switches, numbers
 * and texts pass through members and DoDataExchange, while radios and the block list are read and
 * set directly on their controls. Nothing reaches the parameters until SaveSettings, but the start
 * button acts on the radar at once.
 */
#include "panels/ui/RadarSetupDlg.h"

#include "acquisition/RadarDataProcess.h"
#include "foundation/ini/GlobalObjects.h"
#include "panels/RadarSetupRules.h"
#include "panels/ui/ShortLineChartRegion.h"
#include "platform/gui/DialogTemplate.h"
#include "resources/StringTable.h"
#include "securities/SecBlock.h"
#include "securities/SecBlockManager.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QVBoxLayout>
#include <QVariant>

using namespace radarctl;

namespace {

// The event switches' controls, by event kind.
constexpr UINT kSwitchIds[16] = {kRocket,   kBigBuy,   kBigBidOrder, kSealUp,    kUpOpens, kHighDive,
                                 kBigSell,  kBigAskOrder, kSealDown, kDownOpens, kHugeTrade, kSurge,
                                 kNewHigh,  kNewLow,   kLowOpenRise, kHighOpenFall};
// The real edits, in the order of the values they hold.
constexpr UINT kValueIds[23] = {kSpeedEdit,  kRatioEdit,   kHugeEdit,   kSurgeVolume,   kSurgeRatio,      kHighVolume,
                                kHighRatio,  kLowVolume,   kLowRatio,   kTradeHands,    kTradeAmount,     kTradeFloat,
                                kOrderHands, kOrderAmount, kOrderFloat, kOrderAlertHands, kLowOpenGap,    kLowOpenRiseEdit,
                                kHighOpenGap, kHighOpenFallEdit, 0, 0, 0};
// Indexed by kind number, which is also the kind's bit in m_nKinds, so the order must not change.
constexpr const char* kKindNames[10] = {"其它", "指数", "A股", "B股", "基金", "权证", "股票", "期货", "期权", "外汇"};
// Resource strings for the button's two texts: the first while the radar is off, the second while
// it is on.
constexpr UINT kStringStart = 62750, kStringStop = 62751;

// Maps a value's index to its field in p. The order must match kValueIds, as loading, saving and
// the edits all pair the two by index: index 0 is kSpeedEdit and m_fRiseSpeed. An index outside 0
// to 19 gives null; the callers stay within it.
float* ValueSlot(CRadarParam& p, int i)
{
    float* fields[20] = {&p.m_fRiseSpeed,     &p.m_fSingleChange,  &p.m_fHugeTrade,      &p.m_fSurgeVolume,
                        &p.m_fSurgeRatio,    &p.m_fHighVolume,    &p.m_fHighRatio,      &p.m_fLowVolume,
                        &p.m_fLowRatio,      &p.m_fBigTradeUnits, &p.m_fBigTradeAmount, &p.m_fBigTradeShare,
                        &p.m_fBigOrderUnits, &p.m_fBigOrderAmount, &p.m_fBigOrderShare, &p.m_fOrderAlertUnits,
                        &p.m_fLowOpenPercent, &p.m_fLowOpenRise,  &p.m_fHighOpenPercent, &p.m_fHighOpenFall};
    return i >= 0 && i < 20 ? fields[i] : nullptr;
}

void RegisterRadarSetupDlgTemplate()
{
    // The initialiser of a local static runs once, so the template is registered for the first
    // dialog only.
    static const bool done = [] {
        // The order of the groups matters: BuildControls places them by position. There are seven,
        // with the switches at 0, the big trades at 3 and the watched range last.
        std::vector<DialogControl> c;
        c.push_back({DlgCtl::Group, 0, "提示类型"});
        const char* switchCaptions[16] = {"火箭发射", "大笔主买", "有大买盘", "封涨停版", "涨停打开", "高台跳水",
                                          "大笔主卖", "有大卖盘", "封跌停版", "跌停打开", "巨额成交", "大幅放量",
                                          "创当日新高", "创当日新低", "低开长阳", "高开长阴"};
        for (int k = 0; k < 16; ++k)
            c.push_back({DlgCtl::Check, kSwitchIds[k], switchCaptions[k]});
        c.push_back({DlgCtl::Group, 0, "火箭发射 / 高台跳水"});
        c.push_back({DlgCtl::Radio, kSpeedBySpeed, "涨速绝对值>="});
        c.push_back({DlgCtl::Radio, kSpeedByRatio, "单笔升跌比率"});
        c.push_back({DlgCtl::Static, 0, "涨速(%)"});
        c.push_back({DlgCtl::Edit, kSpeedEdit, ""});
        c.push_back({DlgCtl::Static, 0, "单笔升跌比率(%)"});
        c.push_back({DlgCtl::Edit, kRatioEdit, ""});
        c.push_back({DlgCtl::Group, 0, "成交"});
        c.push_back({DlgCtl::Static, 0, "单笔门限值(万元)"});
        c.push_back({DlgCtl::Edit, kHugeEdit, ""});
        c.push_back({DlgCtl::Static, 0, "大幅放量 现手>="});
        c.push_back({DlgCtl::Edit, kSurgeVolume, ""});
        c.push_back({DlgCtl::Static, 0, "且量比>=(倍)"});
        c.push_back({DlgCtl::Edit, kSurgeRatio, ""});
        c.push_back({DlgCtl::Static, 0, "创当日新高 现手>="});
        c.push_back({DlgCtl::Edit, kHighVolume, ""});
        c.push_back({DlgCtl::Static, 0, "且量比>="});
        c.push_back({DlgCtl::Edit, kHighRatio, ""});
        c.push_back({DlgCtl::Static, 0, "创当日新低 现手>="});
        c.push_back({DlgCtl::Edit, kLowVolume, ""});
        c.push_back({DlgCtl::Static, 0, "且量比>="});
        c.push_back({DlgCtl::Edit, kLowRatio, ""});
        c.push_back({DlgCtl::Group, 0, "大笔主买 / 大笔主卖"});
        c.push_back({DlgCtl::Radio, kTradeByHands, "按手"});
        c.push_back({DlgCtl::Radio, kTradeByAmount, "按额"});
        c.push_back({DlgCtl::Radio, kTradeByFloat, "按流通盘"});
        c.push_back({DlgCtl::Static, 0, "手"});
        c.push_back({DlgCtl::Edit, kTradeHands, ""});
        c.push_back({DlgCtl::Static, 0, "万"});
        c.push_back({DlgCtl::Edit, kTradeAmount, ""});
        c.push_back({DlgCtl::Static, 0, "%"});
        c.push_back({DlgCtl::Edit, kTradeFloat, ""});
        c.push_back({DlgCtl::Group, 0, "有大买盘 / 有大卖盘"});
        c.push_back({DlgCtl::Radio, kOrderByHands, "按手"});
        c.push_back({DlgCtl::Radio, kOrderByAmount, "按额"});
        c.push_back({DlgCtl::Radio, kOrderByFloat, "按流通盘"});
        c.push_back({DlgCtl::Static, 0, "手"});
        c.push_back({DlgCtl::Edit, kOrderHands, ""});
        c.push_back({DlgCtl::Static, 0, "万"});
        c.push_back({DlgCtl::Edit, kOrderAmount, ""});
        c.push_back({DlgCtl::Static, 0, "%"});
        c.push_back({DlgCtl::Edit, kOrderFloat, ""});
        c.push_back({DlgCtl::Static, 0, "大买卖盘报警需现手>=(手)"});
        c.push_back({DlgCtl::Edit, kOrderAlertHands, ""});
        c.push_back({DlgCtl::Group, 0, "开盘"});
        c.push_back({DlgCtl::Static, 0, "低开(%)"});
        c.push_back({DlgCtl::Edit, kLowOpenGap, ""});
        c.push_back({DlgCtl::Static, 0, "%且上涨(%)"});
        c.push_back({DlgCtl::Edit, kLowOpenRiseEdit, ""});
        c.push_back({DlgCtl::Static, 0, "高开(%)"});
        c.push_back({DlgCtl::Edit, kHighOpenGap, ""});
        c.push_back({DlgCtl::Static, 0, "%且下跌(%)"});
        c.push_back({DlgCtl::Edit, kHighOpenFallEdit, ""});
        c.push_back({DlgCtl::Group, 0, "监控范围"});
        // The kinds' checks have consecutive ids from kFirstKind, and every loop over them relies
        // on that.
        for (unsigned i = 0; i < kKindCount; ++i)
            c.push_back({DlgCtl::Check, kFirstKind + i, kKindNames[i]});
        c.push_back({DlgCtl::Check, kWatchBlock, "监控板块"});
        c.push_back({DlgCtl::DropList, kBlockCombo, ""});
        c.push_back({DlgCtl::Static, 0, "名称过滤(分号分割,CTRL＋ENTER换行)"});
        c.push_back({DlgCtl::MultiEdit, kNameFilter, ""});
        c.push_back({DlgCtl::Static, 0, "图表显示最后 … 条记录(0为显示所有记录)"});
        c.push_back({DlgCtl::Edit, kChartRecords, ""});
        c.push_back({DlgCtl::Check, kAutoStart, "自动启动"});
        c.push_back({DlgCtl::Check, kPopup, "弹出窗口"});
        c.push_back({DlgCtl::Button, kStartButton, "启动雷达"});
        c.push_back({DlgCtl::DefButton, IDOK, "保存设置"});
        c.push_back({DlgCtl::Button, IDCANCEL, "关闭"});
        RegisterDialogTemplate({CRadarSetupDlg::IDD, "短线精灵设置", 420, 400, std::move(c)});
        return true;
    }();
    (void)done;
}

} // namespace

// A null param edits the program's own settings, and a null radar falls back to the panels' radar,
// which may itself be null. Both pointers are borrowed.
CRadarSetupDlg::CRadarSetupDlg(CRadarParam* param, CRadarDataProcess* radar, CWnd* parent)
    : CQVBaseDialog(IDD, parent), m_pParam(param ? param : &g_generalCalcParam.m_radar),
      m_pRadar(radar ? radar : PanelRadar())
{
    RegisterRadarSetupDlgTemplate();
}

void CRadarSetupDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    // Moves a run of controls out of their group's form layout into a grid. If the first control
    // is not in a form layout, the group is left as it was built.
    const auto toGrid = [this](const UINT* ids, int count, int columns) {
        QWidget* first = GetDlgItemWidget(ids[0]);
        auto* form = first && first->parentWidget() ? qobject_cast<QFormLayout*>(first->parentWidget()->layout()) : nullptr;
        if (!form)
            return;
        auto* grid = new QGridLayout;
        for (int i = 0; i < count; ++i)
            if (QWidget* w = GetDlgItemWidget(ids[i])) {
                // The row's layout items are ours once taken; the widget moves to the grid.
                const QFormLayout::TakeRowResult taken = form->takeRow(w);
                delete taken.labelItem;
                delete taken.fieldItem;
                // Filled row by row: with 4 columns, control 5 lands in row 1, column 1. An id
                // without a widget leaves its cell empty.
                grid->addWidget(w, i / columns, i % columns);
            }
        // Put above the rows that remain, so in the watched range the kinds come before the block,
        // filter and record settings.
        form->insertRow(0, grid);
    };
    toGrid(kSwitchIds, 16, 4);
    UINT kinds[kKindCount];
    for (unsigned i = 0; i < kKindCount; ++i)
        kinds[i] = kFirstKind + i;
    toGrid(kinds, static_cast<int>(kKindCount), 5);
    // The groups side by side: the switches, the big trades and the watched
    // range at the left, the other thresholds at the right.
    const QList<QGroupBox*> groups = GetWidget()->findChildren<QGroupBox*>();
    auto* main = groups.isEmpty() ? nullptr : qobject_cast<QVBoxLayout*>(groups.first()->parentWidget()->layout());
    // The positions used below assume all seven groups. With fewer, they stay in the single column
    // they were built in.
    if (!main || groups.size() < 7)
        return;
    auto* columns = new QGridLayout;
    int left = 0, right = 0;
    for (int i = 0; i < groups.size(); ++i) {
        main->removeWidget(groups[i]);
        // Groups 0, 3 and the last go to the left column and 1, 2, 4 and 5 to the right. Each
        // column counts its own rows, so neither has gaps.
        const bool atLeft = i == 0 || i == 3 || i == groups.size() - 1;
        columns->addWidget(groups[i], atLeft ? left++ : right++, atLeft ? 0 : 1);
    }
    main->insertLayout(0, columns);
}

// The offset of the first checked radio from first, so the ids of a set must be consecutive. With
// none checked the answer is 0, the first choice.
int CRadarSetupDlg::RadioIndex(UINT first, int count) const
{
    for (int i = 0; i < count; ++i)
        if (IsDlgButtonChecked(first + static_cast<UINT>(i)))
            return i;
    return 0;
}

// Checks one radio and clears the rest itself. An index outside the set clears them all, which
// RadioIndex then reads as 0.
void CRadarSetupDlg::SetRadio(UINT first, int count, int index)
{
    for (int i = 0; i < count; ++i)
        CheckDlgButton(first + static_cast<UINT>(i), i == index ? 1 : 0);
}

BOOL CRadarSetupDlg::OnInitDialog()
{
    const CRadarParam& p = *m_pParam;
    // Only a stored 1 counts as on; any other value shows as off.
    for (int k = 0; k < 16; ++k)
        m_switches[k] = p.m_nSwitches[k] == 1 ? 1 : 0;
    for (int i = 0; i < 20; ++i)
        m_values[i] = *ValueSlot(*m_pParam, i);
    // Each kind has one bit: a stored 5 (binary 101) ticks kinds 0 and 2, "其它" and "A股".
    for (unsigned i = 0; i < kKindCount; ++i)
        m_kinds[i] = (p.m_nKinds >> i) & 1;
    m_bWatchBlock = p.m_bWatchBlock;
    m_bAutoStart = p.m_bAutoStart;
    m_bPopup = p.m_bPopup;
    m_nChartRecords = p.m_nChartRecords;
    m_strNameFilter = ShownRadarNameFilter(p.m_strNameFilter);
    // The members must be filled before this call, which shows them through DoDataExchange.
    // Radios, the block list and the button text come after it, as they are set on the controls
    // themselves.
    CQVBaseDialog::OnInitDialog();
    SetRadio(kSpeedBySpeed, 2, p.m_nRiseTest);
    SetRadio(kTradeByHands, 3, p.m_nBigTradeBy);
    SetRadio(kOrderByHands, 3, p.m_nBigOrderBy);
    FillBlocks();
    ShowStartText();
    // Comes last because it reads the checks and radios set above.
    UpdateEnabling();
    return TRUE;
}

// Serves both directions, to the controls and back. Radios and the block list are not part of it,
// so OnInitDialog and SaveSettings handle them separately.
void CRadarSetupDlg::DoDataExchange(CDataExchange* dx)
{
    for (int k = 0; k < 16; ++k)
        DDX_Check(dx, kSwitchIds[k], m_switches[k]);
    // Only the first 20 entries of kValueIds have a control; the zeros at its end are not reached.
    for (int i = 0; i < 20; ++i)
        DDX_Text(dx, kValueIds[i], m_values[i]);
    for (unsigned i = 0; i < kKindCount; ++i)
        DDX_Check(dx, kFirstKind + i, m_kinds[i]);
    DDX_Check(dx, kWatchBlock, m_bWatchBlock);
    DDX_Check(dx, kAutoStart, m_bAutoStart);
    DDX_Check(dx, kPopup, m_bPopup);
    DDX_Text(dx, kChartRecords, m_nChartRecords);
    DDX_Text(dx, kNameFilter, m_strNameFilter);
}

void CRadarSetupDlg::FillBlocks()
{
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kBlockCombo));
    CSecBlockManager* blocks = CSecBlockManager::GetGlobal();
    if (!combo || !blocks)
        return;
    std::vector<CSecBlock*> all;
    blocks->GetSystemBlocks(all);
    // The first block is selected when the saved name is not found.
    int selected = 0;
    for (CSecBlock* block : all) {
        if (!block)
            continue;
        // The position is taken from the combo, not from the loop, because null blocks are
        // skipped. For null, A, B with B saved, the count is 1 when B is reached, and B becomes
        // item 1.
        if (block->GetName() == m_pParam->m_strBlock)
            selected = combo->count();
        combo->addItem(QString::fromStdString(block->GetName()));
    }
    if (combo->count() > 0)
        combo->setCurrentIndex(selected);
}

// The caption names what a press will do: stop while the radar is on, start while it is off or
// there is none. A built-in text is used when the resource string is empty.
void CRadarSetupDlg::ShowStartText()
{
    const bool on = m_pRadar && m_pRadar->IsRadarOn();
    const std::string text = LoadResString(on ? kStringStop : kStringStart);
    SetDlgItemText(kStartButton, text.empty() ? (on ? "关闭短线精灵" : "启动短线精灵") : text);
}

// Reads the controls rather than the members, because the members keep their old values until
// UpdateData runs. The rules return pairs of control id and state, and ids without a control are
// passed over.
void CRadarSetupDlg::UpdateEnabling()
{
    SRadarSetupState state;
    for (int k = 0; k < 16; ++k)
        state.switches[k] = IsDlgButtonChecked(kSwitchIds[k]) != 0;
    state.speedTest = RadioIndex(kSpeedBySpeed, 2);
    state.bigTradeBy = RadioIndex(kTradeByHands, 3);
    state.bigOrderBy = RadioIndex(kOrderByHands, 3);
    state.watchBlock = IsDlgButtonChecked(kWatchBlock) != 0;
    for (const auto& [id, enabled] : RadarSetupEnabling(state))
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enabled ? TRUE : FALSE);
}

void CRadarSetupDlg::SaveSettings()
{
    // When the exchange fails, nothing is written, so the parameters keep all their earlier
    // values.
    if (!UpdateData(TRUE))
        return;
    CRadarParam& p = *m_pParam;
    for (int k = 0; k < 16; ++k)
        p.m_nSwitches[k] = m_switches[k] ? 1 : 0;
    for (int i = 0; i < 20; ++i)
        *ValueSlot(p, i) = static_cast<float>(m_values[i]);
    p.m_nRiseTest = RadioIndex(kSpeedBySpeed, 2);
    p.m_nBigTradeBy = RadioIndex(kTradeByHands, 3);
    p.m_nBigOrderBy = RadioIndex(kOrderByHands, 3);
    // Cleared first, because the loop only sets bits: kinds 0 and 2 ticked give 1 | 4 = 5.
    p.m_nKinds = 0;
    for (unsigned i = 0; i < kKindCount; ++i)
        if (m_kinds[i])
            p.m_nKinds |= 1 << i;
    p.m_bWatchBlock = m_bWatchBlock;
    auto* combo = qobject_cast<QComboBox*>(GetDlgItemWidget(kBlockCombo));
    // With no list or no selection, an empty block name is stored.
    p.m_strBlock = combo && combo->currentIndex() >= 0 ? combo->currentText().toStdString() : std::string();
    p.m_bAutoStart = m_bAutoStart;
    p.m_bPopup = m_bPopup;
    p.m_nChartRecords = m_nChartRecords;
    p.m_strNameFilter = StoredRadarNameFilter(m_strNameFilter);
    // Built only after the fields above have their new values; NoteChanged follows once everything
    // is in place.
    p.BuildFlagMask();
    g_generalCalcParam.NoteChanged();
}

// Saves without calling the base class, so the dialog stays open and the user leaves it with the
// close button.
void CRadarSetupDlg::OnOK()
{
    SaveSettings();
}

BOOL CRadarSetupDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT id = LOWORD(wParam);
    // Switches the radar straight away, whether or not the settings are saved, and does not pass
    // the command to the base class. The caption is refreshed from the radar's state afterwards.
    if (id == kStartButton) {
        if (m_pRadar)
            m_pRadar->SetRadarOn(!m_pRadar->IsRadarOn());
        ShowStartText();
        return TRUE;
    }
    const bool handled = CQVBaseDialog::OnCommand(wParam, lParam);
    // Done after the base class has handled the command. Commands from other controls cannot
    // change the enabling and skip the work.
    if ((id >= 1053 && id <= 1061) || (id >= 1082 && id <= 1098) || id == kWatchBlock)
        UpdateEnabling();
    return handled;
}
