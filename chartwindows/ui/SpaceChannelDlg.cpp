/*
 * Runs the history replay: a position in time is changed by the pickers, the step buttons or the
 * play timer, written to the shared replay state, and then announced to the chart views. Changes
 * made by the program go through SetReplayTime, which updates the pickers silently; changes made
 * by the user in the pickers arrive at OnPickerChanged. Both end in ApplyReplayTime, which stores
 * the time at once but queues a single pass over the charts. Adding a simulated bar waits for that
 * pass, because it reads the bars the starting chart then holds. OnDestroy turns the replay off
 * and queues a last pass.
 */
#include "chartwindows/ui/SpaceChannelDlg.h"

#include "chartwindows/HistoryReplay.h"
#include "chartwindows/ui/AnalogCandleMethodDlg.h"
#include "chartwindows/ui/ChartLogicView.h"
#include "chartwindows/ui/ChinaDatePickers.h"
#include "chartwindows/ui/MainChartWnd.h"
#include "chartwindows/ui/SecChartView.h"
#include "marketdata/ui/EditHisDataDlg.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/Messages.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/Securities.h"
#include "shell/document/DocumentView.h"
#include "shell/document/MoraineDoc.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTimeEdit>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

constexpr UINT IDS_PLAY = 63576, IDS_PAUSE = 63577, IDS_PREVIOUS = 63578, IDS_NEXT = 63579, IDS_FAST_FORWARD = 63582,
               IDS_FAST_BACK = 63583, IDS_NO_SIMULATED = 63267;

// A function-local static, so the holder exists from its first use. Exists() can therefore ask for
// it without making the dialog.
std::unique_ptr<CSpaceChannelDlg>& Holder()
{
    static std::unique_ptr<CSpaceChannelDlg> dialog;
    return dialog;
}

// The program's time range: time value 0 to 2038-01-01.
uint32_t MaxTime() { return static_cast<uint32_t>(FromChinaTime(2038, 1, 1)); }

void RegisterSpaceChannelDlgTemplate()
{
    // The initializer runs once, so making the dialog again after DestroyInstance does not
    // register the template twice.
    static const bool done = [] {
        using D = CSpaceChannelDlg;
        RegisterDialogTemplate({D::IDD, "时空隧道", 170, 120,
                                {{DlgCtl::Custom, D::IDC_DATE, ""},
                                 {DlgCtl::Group, 0, "步长"},
                                 {DlgCtl::Custom, D::IDC_STEP, ""},
                                 {DlgCtl::Radio, D::IDC_UNIT_SECOND, "秒"},
                                 {DlgCtl::Radio, D::IDC_UNIT_MINUTE, "分钟"},
                                 {DlgCtl::Radio, D::IDC_UNIT_DAY, "天"},
                                 {DlgCtl::Group, 0, "速度"},
                                 {DlgCtl::Custom, D::IDC_SPEED, ""},
                                 {DlgCtl::Group, 0, ""},
                                 {DlgCtl::Check, D::IDC_SIMULATED, "模拟K线"},
                                 {DlgCtl::Static, D::IDC_CLOCK, ""},
                                 {DlgCtl::Button, D::IDC_FAST_BACK, "快退"},
                                 {DlgCtl::Button, D::IDC_PREVIOUS, "上一个"},
                                 {DlgCtl::Button, D::IDC_PLAY, "播放"},
                                 {DlgCtl::Button, D::IDC_NEXT, "下一个"},
                                 {DlgCtl::Button, D::IDC_FAST_FORWARD, "快进"},
                                 {DlgCtl::Button, D::IDC_ADD_BAR, "新增K线"},
                                 {DlgCtl::Button, D::IDC_DELETE_BAR, "删除K线"}}});
        return true;
    }();
    (void)done;
}

QSpinBox* MakeSpin(QWidget* area, UINT id, int low, int high, const char* unit)
{
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    auto* spin = new QSpinBox(area);
    spin->setRange(low, high);
    // The control id in decimal is the widget's object name.
    spin->setObjectName(QString::number(id));
    row->addWidget(spin);
    if (unit)
        row->addWidget(new QLabel(QString::fromUtf8(unit), area));
    row->addStretch(1);
    return spin;
}

} // namespace

CSpaceChannelDlg& CSpaceChannelDlg::Instance()
{
    std::unique_ptr<CSpaceChannelDlg>& dialog = Holder();
    // The parent is whatever main window exists at the first call; later calls return the same
    // dialog and do not look at it again.
    if (!dialog)
        dialog.reset(new CSpaceChannelDlg(AfxGetMainWnd()));
    return *dialog;
}

bool CSpaceChannelDlg::Exists()
{
    return Holder() != nullptr;
}

void CSpaceChannelDlg::DestroyInstance()
{
    if (Holder() && Holder()->IsWindow())
        Holder()->DestroyDialog();
    Holder().reset();
}

CSpaceChannelDlg::CSpaceChannelDlg(CWnd* parent)
    : CQVModelessDlg((RegisterSpaceChannelDlgTemplate(), IDD), parent)
{
}

void CSpaceChannelDlg::SetChart(CChartLogicView* logic, CSecurities* security, CMoraineDoc* document)
{
    m_pLogic = logic;
    // The guard watches the view's widget, not the logic, which is a plain pointer. A null logic,
    // or one without a view, leaves the guard empty, and StartingChart() then answers null.
    m_viewGuard = logic && logic->View() ? logic->View()->GetWidget() : nullptr;
    m_pSecurity = security;
    m_pDocument = document;
}

QDateEdit* CSpaceChannelDlg::DateEdit() const { return m_pDate; }
QTimeEdit* CSpaceChannelDlg::TimeEdit() const { return m_pTime; }

CChartLogicView* CSpaceChannelDlg::StartingChart() const
{
    // m_pLogic is to be read through this test: once the view's widget is destroyed the guard
    // turns null, while the plain pointer would still hold the old address.
    return m_viewGuard ? m_pLogic : nullptr;
}

void CSpaceChannelDlg::BuildControls(const DialogTemplate& tmpl)
{
    // The base builds the controls of the template first; the custom areas filled below come from
    // it.
    CQVModelessDlg::BuildControls(tmpl);
    QWidget* area = GetCustomArea(IDC_DATE);
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
    MakeChinaDateTimePickers(area, IDC_DATE, IDC_TIME, &date, &time);
    m_pDate = date;
    m_pTime = time;
    // Connected after both picker members are set, since either signal runs OnPickerChanged, which
    // reads the two together.
    QObject::connect(m_pDate, &QDateEdit::dateChanged, area, [this](const QDate&) { OnPickerChanged(); });
    QObject::connect(m_pTime, &QTimeEdit::timeChanged, area, [this](const QTime&) { OnPickerChanged(); });
    m_pStep = MakeSpin(GetCustomArea(IDC_STEP), IDC_STEP, kReplayMinStep, kReplayMaxStep, nullptr);
    m_pSpeed = MakeSpin(GetCustomArea(IDC_SPEED), IDC_SPEED, kReplayMinSpeed, kReplayMaxSpeed, "次/分");
    QObject::connect(m_pSpeed, &QSpinBox::valueChanged, m_pSpeed, [this](int) {
        // A new speed while playing takes effect from a step one second away.
        if (m_playing && ReadFields())
            ArmTimer(kReplayFirstStepMs);
    });
}

BOOL CSpaceChannelDlg::OnInitDialog()
{
    CQVModelessDlg::OnInitDialog();
    m_now = static_cast<uint32_t>(std::clamp<int64_t>(CurrentTimeSeconds(), 0, MaxTime()));
    // Setting the range can move the picker's date and so run OnPickerChanged, which writes
    // m_position. The position is therefore set to the current time after this line, not before.
    m_pDate->setDateRange(ChinaDateOf(0), ChinaDateOf(MaxTime()));
    m_position = m_now;
    {
        // Without the blockers setDate would run OnPickerChanged with the new date and the old
        // time. That would overwrite m_position, and setTime would then show the wrong time.
        const QSignalBlocker dateQuiet(m_pDate), timeQuiet(m_pTime), speedQuiet(m_pSpeed);
        m_pDate->setDate(ChinaDateOf(m_position));
        m_pTime->setTime(ChinaTimeOf(m_position));
        m_pStep->setValue(m_step);
        m_pSpeed->setValue(m_speed);
    }
    m_dateFrom = m_timeFrom = m_position;
    // The three unit ids are consecutive, so unit 0, 1 or 2 is added to the first: the default 2
    // gives 1007 + 2 = 1009, the day button. ReadFields relies on the same order.
    CheckDlgButton(IDC_UNIT_SECOND + UINT(std::clamp(m_stepUnit, 0, 2)), 1u);
    const std::pair<UINT, UINT> tips[] = {{IDC_PREVIOUS, IDS_PREVIOUS}, {IDC_NEXT, IDS_NEXT},
                                          {IDC_FAST_FORWARD, IDS_FAST_FORWARD}, {IDC_FAST_BACK, IDS_FAST_BACK}};
    for (const auto& [id, tip] : tips)
        if (QWidget* w = GetDlgItemWidget(id))
            w->setToolTip(QString::fromUtf8(LoadResString(tip).c_str()));
    SetPlayButton();
    // The first opening puts the window near the lower right corner: on a 1920 by 1080 screen a
    // 400 by 300 window goes to 1920 - 400 - 50 = 1470 and 1080 - 300 - 100 = 680. Later openings
    // use the place OnMove last recorded.
    if (!m_positioned) {
        CRect rc;
        GetWindowRect(&rc);
        m_left = GetSystemMetrics(SM_CXSCREEN) - rc.Width() - 50;
        m_top = GetSystemMetrics(SM_CYSCREEN) - rc.Height() - 100;
        m_positioned = TRUE;
    }
    SetWindowPos(nullptr, m_left, m_top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Set after the window is placed, so that moves during creation do not count as the user's
    // place in OnMove.
    m_shown = TRUE;
    CheckDlgButton(IDC_SIMULATED, ReplayState().simulatedBarsOn ? 1u : 0u);
    // Brings the buttons and the clock in line with the check box, and also shows the position and
    // applies it to the charts for the first time.
    OnSimulatedBars();
    return TRUE;
}

void CSpaceChannelDlg::OnDestroy()
{
    // The state is switched off before the pass is queued, so the charts find the replay ended
    // when they are told.
    SReplayState& state = ReplayState();
    state.replayOn = false;
    state.simulatedBarsOn = false;
    if (m_pDocument)
        m_pDocument->m_bHistoryReplay = 0;
    StopTimer();
    // The charts show their whole history again.
    CMoraineDoc* document = m_pDocument;
    // Both are copied for the queued call because the members are cleared below, before it runs.
    // The guard is tested again inside the call, as the view may go in between.
    CChartLogicView* starting = StartingChart();
    QPointer<QWidget> guard = m_viewGuard;
    // Posted on the main window when there is one: when the program closes
    // before the call runs, the window goes first and takes the call with it
    // (the document and its views go after the window).
    // Without a main window the starting chart's view carries the call; with
    // neither the program is closing and no chart is left to tell.
    CWnd* main = AfxGetMainWnd();
    QObject* context = main && main->GetWidget() ? static_cast<QObject*>(main->GetWidget()) : guard.data();
    if (context)
        QTimer::singleShot(0, context, [document, starting, guard] {
            if (document)
                document->Views().ForEach([](IDocumentView& view) {
                    if (auto* chart = dynamic_cast<CSecChartView*>(&view))
                        chart->Logic().OnReplayChanged(true);
                });
            else if (guard && starting)
                starting->OnReplayChanged(true);
        });
    m_shown = FALSE;
    m_pSecurity = nullptr;
    m_pLogic = nullptr;
    m_viewGuard = nullptr;
    m_playing = FALSE;
    // A pass queued earlier can still find this object after the window has closed; with the flag
    // cleared it asks for no new bar.
    m_addPending = FALSE;
    CQVModelessDlg::OnDestroy();
}

void CSpaceChannelDlg::OnMove(int x, int y)
{
    CQVModelessDlg::OnMove(x, y);
    if (!m_shown)
        return;
    CRect rc;
    GetWindowRect(&rc);
    m_left = rc.left;
    m_top = rc.top;
}

// Copies the controls into the members before it checks the ranges, so the members change even
// when the answer is false. With no unit button checked the former unit stays. It also answers
// false while the spin boxes do not exist.
bool CSpaceChannelDlg::ReadFields()
{
    if (!m_pStep || !m_pSpeed)
        return false;
    m_step = m_pStep->value();
    m_speed = m_pSpeed->value();
    for (int unit = 0; unit < 3; ++unit)
        if (IsDlgButtonChecked(IDC_UNIT_SECOND + UINT(unit)) == 1u)
            m_stepUnit = unit;
    return m_step >= kReplayMinStep && m_step <= kReplayMaxStep && m_speed >= kReplayMinSpeed &&
           m_speed <= kReplayMaxSpeed;
}

void CSpaceChannelDlg::ShowPosition()
{
    const ChinaDateTime d = ToChinaTime(m_position);
    SetDlgItemText(IDC_CLOCK, Format("%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute,
                                     d.second));
}

void CSpaceChannelDlg::SetReplayTime(uint32_t time)
{
    // Times past the end of the range stop at it. The pickers are then set under blockers, for the
    // same reason as in OnInitDialog: the date's signal would otherwise replace the position
    // halfway.
    m_position = std::min(time, MaxTime());
    m_dateFrom = m_timeFrom = m_position;
    if (m_pDate && m_pTime) {
        const QSignalBlocker dateQuiet(m_pDate), timeQuiet(m_pTime);
        m_pDate->setDate(ChinaDateOf(m_position));
        m_pTime->setTime(ChinaTimeOf(m_position));
    }
    ShowPosition();
    ApplyReplayTime();
}

void CSpaceChannelDlg::ApplyReplayTime()
{
    // Written at once, while the pass comes later: three changes before the event loop runs again
    // give one pass, and the charts see the third time.
    ReplayState().replayTime = m_position;
    // One queued pass over the chart views, however many changes come before it.
    if (m_bBroadcastQueued)
        return;
    m_bBroadcastQueued = true;
    // The call captures nothing and looks the dialog up again, because the dialog may have been
    // destroyed while it waited.
    QTimer::singleShot(0, [] {
        if (!Exists())
            return;
        CSpaceChannelDlg& self = Instance();
        // Cleared before the charts are told, so a change made during the pass queues another one
        // instead of being lost.
        self.m_bBroadcastQueued = false;
        if (self.m_pDocument)
            self.m_pDocument->Views().ForEach([](IDocumentView& view) {
                if (auto* chart = dynamic_cast<CSecChartView*>(&view))
                    chart->Logic().OnReplayChanged(false);
            });
        else if (CChartLogicView* chart = self.StartingChart())
            chart->OnReplayChanged(false);
        // The charts have their bars now: a new simulated K-line can be made.
        if (self.m_addPending)
            self.ServeAddPending();
    });
}

BOOL CSpaceChannelDlg::StepReplay()
{
    if (!ReadFields())
        return FALSE;
    // The delta is in units, already multiplied by the step. Callers set m_stepDelta first.
    SetReplayTime(ReplayPositionAfter(m_position, m_stepUnit, m_stepDelta));
    return TRUE;
}

void CSpaceChannelDlg::Step(int delta)
{
    // The fields are read before the product is formed, so a step size just entered counts. With a
    // step of 5, fast back passes -10 and the position moves by -50 units.
    ReadFields();
    m_stepDelta = delta * m_step;
    StepReplay();
}

void CSpaceChannelDlg::ArmTimer(unsigned ms)
{
    m_timerMs = ms;
    if (IsWindow())
        SetTimer(kPlayTimer, ms);
}

void CSpaceChannelDlg::StopTimer()
{
    m_timerMs = 0;
    if (IsWindow())
        KillTimer(kPlayTimer);
}

void CSpaceChannelDlg::SetPlayButton()
{
    CheckDlgButton(IDC_PLAY, m_playing ? 1u : 0u);
    const std::string text = LoadResString(m_playing ? IDS_PAUSE : IDS_PLAY);
    SetDlgItemText(IDC_PLAY, text);
    if (QWidget* w = GetDlgItemWidget(IDC_PLAY))
        w->setToolTip(QString::fromUtf8((text + " F5").c_str()));
}

void CSpaceChannelDlg::TogglePlay()
{
    // Starting does not step at once; the first step comes after kReplayFirstStepMs, and OnTimer
    // uses the interval of the speed from then on.
    m_playing = !m_playing;
    SetPlayButton();
    if (m_playing)
        ArmTimer(kReplayFirstStepMs);
    else
        StopTimer();
}

void CSpaceChannelDlg::OnTimer(UINT_PTR id)
{
    if (id != kPlayTimer) {
        CQVModelessDlg::OnTimer(id);
        return;
    }
    // Each tick stops the timer and arms it again after a successful step, so a changed speed
    // counts from the next interval and ticks cannot pile up during a slow step. When the fields
    // are not valid, playing ends and the button returns to its play state.
    StopTimer();
    ReadFields();
    m_stepDelta = m_step;
    if (m_playing && StepReplay()) {
        ArmTimer(ReplayPlayIntervalMs(m_speed));
        return;
    }
    m_playing = FALSE;
    SetPlayButton();
}

BOOL CSpaceChannelDlg::PreTranslateMessage(MSG* msg)
{
    // Taken before the focused control sees it, so F5 plays and pauses from any field of the
    // dialog.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
        TogglePlay();
        return TRUE;
    }
    return CQVModelessDlg::PreTranslateMessage(msg);
}

void CSpaceChannelDlg::OnPickerChanged()
{
    if (!m_pDate || !m_pTime)
        return;
    const QDate d = m_pDate->date();
    const QTime t = m_pTime->time();
    // Clamped as a 64-bit value before narrowing: a date and time before value 0 would be negative
    // and wrap to a late time as unsigned.
    m_position = static_cast<uint32_t>(
        std::clamp<int64_t>(FromChinaTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()), 0, MaxTime()));
    m_dateFrom = m_timeFrom = m_position;
    ShowPosition();
    ApplyReplayTime();
}

void CSpaceChannelDlg::OnSimulatedBars()
{
    const bool on = IsDlgButtonChecked(IDC_SIMULATED) == 1u;
    // The two bar buttons and the clock are never shown together: checking the box shows the
    // buttons and hides the clock, and clearing it does the reverse.
    for (UINT id : {IDC_ADD_BAR, IDC_DELETE_BAR})
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(on ? SW_SHOW : SW_HIDE);
    if (CWnd* clock = GetDlgItem(IDC_CLOCK))
        clock->ShowWindow(on ? SW_HIDE : SW_SHOW);
    ReplayState().simulatedBarsOn = on;
    ShowPosition();
    ApplyReplayTime();
}

void CSpaceChannelDlg::OnAddBar()
{
    // Only a request: the queued pass first lets the charts take their bars, then calls
    // ServeAddPending.
    m_addPending = TRUE;
    ApplyReplayTime();
}

void CSpaceChannelDlg::OnDeleteBar()
{
    // Takes off one bar, the latest, per click. The test keeps pop_back from an empty list; the
    // charts are told in either case.
    if (HasSimulatedBars(m_pSecurity))
        SimulatedBarsOf(m_pSecurity).pop_back();
    ApplyReplayTime();
}

void CSpaceChannelDlg::ServeAddPending()
{
    // Without a security or a chart the request stays set, so a later pass tries again.
    CChartLogicView* chart = StartingChart();
    if (!m_pSecurity || !chart || !chart->MainChart())
        return;
    // Cleared before a dialog opens: a modal dialog runs its own event loop, where another queued
    // pass would otherwise serve the same request again.
    m_addPending = FALSE;
    const SChartDataList& list = chart->MainChart()->DataList();
    std::vector<SHisData> bars;
    bars.reserve(static_cast<size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        bars.push_back(list.BarAt(i));
    m_position = bars.empty() ? 0 : bars.back().time;
    // With no simulated bars yet, the user is offered a whole series made from recent bars. Yes
    // ends here, whether the method dialog is confirmed or cancelled; any other answer goes on to
    // the single-bar editor.
    if (!HasSimulatedBars(m_pSecurity)) {
        if (QVMessageBox(LoadResString(IDS_NO_SIMULATED), MB_YESNO | MB_ICONQUESTION) == IDYES) {
            CAnalogCandleMethodDlg method(this);
            if (method.DoModal() == IDOK) {
                const int n = static_cast<int>(bars.size());
                // The source is the last m_count bars shown, as inclusive indexes: with 200 bars
                // and a count of 20 these are 180 to 199.
                AppendSimulatedBars(m_pSecurity, bars, n - method.m_count, n - 1, method.Flags());
                if (HasSimulatedBars(m_pSecurity))
                    SetReplayTime(SimulatedBarsOf(m_pSecurity).back().time);
            }
            ApplyReplayTime();
            return;
        }
    }
    // One bar at a time in the history editor's add mode. The new bars follow
    // the last one shown, or the last simulated one when replay shows fewer:
    // a bar put before those already made would run the chart's time back.
    SHisData last = bars.empty() ? SHisData{} : bars.back();
    // For example, when replay shows bars up to the 10th and simulated ones already reach the
    // 15th, the new bar follows the 15th.
    if (HasSimulatedBars(m_pSecurity) && SimulatedBarsOf(m_pSecurity).back().time > last.time)
        last = SimulatedBarsOf(m_pSecurity).back();
    CEditHisDataDlg editor(this);
    editor.SetBar(m_pSecurity, last);
    // The callback takes the bar by reference and reads its time after the copies are appended. It
    // finds the dialog through Exists and Instance instead of holding a pointer to it.
    editor.SetAddMode([](CSecurities* security, SHisData& bar, int groups) {
        AppendSimulatedBarCopies(security, bar, groups);
        // The charts show the new bars: the position moves past them.
        if (Exists())
            Instance().SetReplayTime(bar.time);
    });
    editor.DoModal();
}

BOOL CSpaceChannelDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The buttons that act at once are handled here. The unit radio buttons go to the base, as
    // their state is read by ReadFields at the next step.
    if (HIWORD(wParam) == BN_CLICKED) {
        switch (LOWORD(wParam)) {
        case IDC_FAST_BACK: Step(-10); return TRUE;
        case IDC_PREVIOUS: Step(-1); return TRUE;
        case IDC_NEXT: Step(1); return TRUE;
        case IDC_FAST_FORWARD: Step(10); return TRUE;
        case IDC_PLAY: TogglePlay(); return TRUE;
        case IDC_ADD_BAR: OnAddBar(); return TRUE;
        case IDC_DELETE_BAR: OnDeleteBar(); return TRUE;
        case IDC_SIMULATED: OnSimulatedBars(); return TRUE;
        default: break;
        }
    }
    return CQVModelessDlg::OnCommand(wParam, lParam);
}
