#pragma once
// "时空隧道" (dialog 293), the history replay window: every chart shows only
// the bars up to the replay position, which the date and time pickers set,
// the step buttons move and "播放" moves on a timer. With "模拟K线" checked,
// day charts also show the security's simulated K-lines after its last real
// bar, made from recent bars ("新增K线") and taken off again ("删除K线").
// One window for the program; closing it ends the replay for every chart.
//
// The charts are told through their logic views, queued on the event loop,
// never by pointers in window messages; the chart that started the replay
// is held by a guard and forgotten when its window goes.

#include "controls/dialogs/QVModelessDlg.h"

#include <QPointer>

#include <cstdint>

class CChartLogicView;
class CMoraineDoc;
class CSecurities;
class QDateEdit;
class QLabel;
class QSpinBox;
class QTimeEdit;
class QWidget;

class CSpaceChannelDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 293;
    enum : UINT {
        IDC_DATE = 1235, IDC_TIME = 1236, IDC_STEP = 1180, IDC_UNIT_SECOND = 1007, IDC_UNIT_MINUTE = 1008,
        IDC_UNIT_DAY = 1009, IDC_SPEED = 1010, IDC_NEXT = 1011, IDC_FAST_BACK = 1012, IDC_FAST_FORWARD = 1013,
        IDC_PREVIOUS = 1014, IDC_PLAY = 1015, IDC_ADD_BAR = 1016, IDC_DELETE_BAR = 1017, IDC_SIMULATED = 1018,
        IDC_CLOCK = 1066,
    };
    static constexpr UINT_PTR kPlayTimer = 1;

    // The program's window (made on first use, kept until the program ends).
    static CSpaceChannelDlg& Instance();
    static bool Exists();
    static void DestroyInstance();

    // The chart the replay works on: its security and bars, and the document
    // whose chart views are told.
    void SetChart(CChartLogicView* logic, CSecurities* security, CMoraineDoc* document);

    BOOL OnInitDialog() override;
    void OnDestroy() override;
    void OnMove(int x, int y) override;
    void OnTimer(UINT_PTR id) override;
    BOOL PreTranslateMessage(MSG* msg) override;

    // The position shown in both pickers and the clock, then applied.
    void SetReplayTime(uint32_t time);
    // The position into the replay state; every chart view shows its bars anew.
    void ApplyReplayTime();
    // Moves the position by m_stepDelta steps; FALSE when the fields are not valid.
    BOOL StepReplay();
    void Step(int delta);
    void TogglePlay();
    void OnSimulatedBars();
    void OnAddBar();
    void OnDeleteBar();
    // A new simulated K-line asked for: served once the charts have their bars.
    void ServeAddPending();

    uint32_t m_dateFrom = 0;
    uint32_t m_timeFrom = 0;
    int m_stepUnit = 2;
    int m_step = 1;
    int m_speed = 30;
    uint32_t m_position = 0;
    uint32_t m_now = 0;
    CSecurities* m_pSecurity = nullptr;
    int m_stepDelta = 0;
    BOOL m_positioned = FALSE;
    BOOL m_playing = FALSE;
    BOOL m_shown = FALSE;
    BOOL m_addPending = FALSE;
    int m_left = 0, m_top = 0;
    // The interval the play timer was last armed with (0: not armed).
    unsigned m_timerMs = 0;

    QDateEdit* DateEdit() const;
    QTimeEdit* TimeEdit() const;
    // The bars of the chart that started the replay (null once it is gone).
    CChartLogicView* StartingChart() const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    explicit CSpaceChannelDlg(CWnd* parent);
    // The fields into the members; false when a number is out of its range.
    bool ReadFields();
    void ShowPosition();
    void OnPickerChanged();
    void ArmTimer(unsigned ms);
    void StopTimer();
    void SetPlayButton();

    CChartLogicView* m_pLogic = nullptr;
    QPointer<QWidget> m_viewGuard; // the starting chart's view
    CMoraineDoc* m_pDocument = nullptr;
    QPointer<QDateEdit> m_pDate;
    QPointer<QTimeEdit> m_pTime;
    QPointer<QSpinBox> m_pStep;
    QPointer<QSpinBox> m_pSpeed;
    QPointer<QLabel> m_pClock;
    bool m_bBroadcastQueued = false;
    bool m_bEndedQueued = false;
};
