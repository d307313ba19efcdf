#pragma once
// "播放公式" (dialog 465): steps through the formulas of a formula tree and
// puts each in turn into the active chart, like a slide show. Play and pause
// (the button or F5, also while typing the speed), previous and next (which
// wrap around), the speed in steps per minute (1 to 180), and ">>"/"<<" to
// show or hide the tree. Composite conditions in the tree are stepped over:
// a chart does not show them yet.

#include "controls/dialogs/QVModelessDlg.h"
#include "formulatools/ui/FormulaTreeCtrl.h"

#include <string>

enum : UINT {
    IDD_PLAY_FML = 465,
    IDC_PLAY_SPEED = 1010,
    IDC_PLAY_NEXT = 1011,
    IDC_PLAY_SIZE = 1013,
    IDC_PLAY_PREVIOUS = 1014,
    IDC_PLAY_PLAY = 1015,
    IDC_PLAY_TEXT = 1066,
};

class CPlayFmlDlg : public CQVModelessDlg {
public:
    static constexpr UINT_PTR kStepTimer = 100;
    static constexpr int kMinSpeed = 1;
    static constexpr int kMaxSpeed = 180;

    explicit CPlayFmlDlg(CWnd* parent = nullptr);
    ~CPlayFmlDlg() override;

    BOOL OnInitDialog() override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

    void OnPlayPause();
    void OnToggleSize();
    void OnPrevious();
    void OnNext();
    void OnSpeedChange();

    // The time between two steps at a speed: 1000 ms at 60 a minute.
    static int StepMilliseconds(int speed);

    bool IsPlaying() const { return m_bPlaying; }
    int Speed() const { return m_nSpeed; }
    // The name of the formula last put into a chart (empty: none yet).
    const std::string& ShownFormulaName() const { return m_strShown; }
    CFormulaTreeCtrl& Tree() { return m_tree; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnTimer(UINT_PTR id) override;

private:
    // Reads the speed; false (with the range message) when it is out of range.
    bool ReadSpeed();
    void SetPlaying(bool on);
    void Step(bool forward);
    void ShowItem();
    void Close();

    CFormulaTreeCtrl m_tree;
    bool m_bPlaying = false;
    int m_nSpeed = 60;
    bool m_bPlaced = false;
    bool m_bExpandNext = true;
    QPoint m_position;
    QSize m_fullSize;
    QSize m_compactSize;
    std::string m_strShown;
};
