#pragma once
// "成功率显示标准" (template 425): the success standard of a chart's
// trading-signal marks (target period, target profit, long or short). OK
// writes it back after the range checks; the chart then computes its marks
// again.

#include "chartcore/panes/CandleChartRegion.h"
#include "controls/dialogs/QVBaseDialog.h"

class CSetTradeShowDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 425;
    enum : UINT {
        IDC_PERIOD = 1180, IDC_PROFIT = 1181, IDC_PERIOD_SPIN = 1115, IDC_PROFIT_SPIN = 1116, IDC_LONG = 1053, IDC_SHORT = 1054,
    };
    using Standard = CCandleChartRegion::STradeShowStandard;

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

// 23229 "调整成功率标准" on the active chart whose price pane shows a
// trading system's marks; false when there is none.
bool AdjustTradeShowOfActiveChart();
// Whether 23229 has a chart to work on (its menu item is greyed otherwise).
bool ActiveChartShowsTradeMarks();
