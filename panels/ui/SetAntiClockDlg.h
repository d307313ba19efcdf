#pragma once
// The anti-clock curve's settings (dialog 339, "逆时钟量价图设置"): the days
// N of its averages, typed or stepped from 1 to 5000. OK and "应用" store the
// value as the program's parameter (saved soon after); "应用" also redraws
// the region that opened the dialog, which stays open. A value outside
// 1..5000, or one that is not a number, is refused and stores nothing.

#include "controls/dialogs/QVBaseDialog.h"

class CAntiClockChartRegion;
class QSpinBox;

class CSetAntiClockDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 339;
    static constexpr UINT kDays = 1180, kSpin = 1115, kApply = 1008;

    explicit CSetAntiClockDlg(CWnd* parent = nullptr, CAntiClockChartRegion* region = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The typed days into the parameter; false (nothing stored) when they are not a number.
    bool Store();

private:
    CAntiClockChartRegion* m_pRegion;
    QSpinBox* m_pSpin = nullptr;
};
