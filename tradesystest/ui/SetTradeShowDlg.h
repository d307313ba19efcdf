#pragma once
// "成功率显示标准" (template 425): the success standard of a chart's
// signal marks (target period, target profit in percent, long or short),
// by which each marked bar is a success or a failure. OK writes it back
// after the range checks; the chart then marks its bars again by it.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>

struct STradeShowStandard {
    int32_t targetPeriod = 20;
    float targetProfit = 10;
    uint16_t direction = 0; // 0 long, 1 short
};

class CSetTradeShowDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 425;
    enum : UINT {
        IDC_PERIOD = 1180, IDC_PROFIT = 1181, IDC_PERIOD_SPIN = 1115, IDC_PROFIT_SPIN = 1116, IDC_LONG = 1053, IDC_SHORT = 1054,
    };
    using Standard = STradeShowStandard;

    explicit CSetTradeShowDlg(CWnd* parent = nullptr);
    // The standard edited (kept by the caller until the dialog ends).
    void SetMarks(Standard* marks) { m_pMarks = marks; }
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    Standard* m_pMarks = nullptr;
};

// 23229 "调整成功率标准" on the active chart whose price pane shows
// signal marks; false when there is none.
bool AdjustTradeShowOfActiveChart();
// Whether 23229 has a chart to work on.
bool ActiveChartShowsSignalMarks();
