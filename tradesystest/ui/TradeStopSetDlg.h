#pragma once
// "交易系统平仓止损设置" (template 424): the stop settings a trading system
// keeps with its formula. OK writes them back after the range checks;
// Cancel leaves the block as it was. The target-period stop is not shown
// here and keeps its values.

#include "controls/dialogs/QVBaseDialog.h"
#include "formula/FormulaKinds.h"

class CTradeStopSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 424;
    enum : UINT {
        IDC_MAX_LOSS = 1082, IDC_LOSS = 1180, IDC_TARGET_PROFIT = 1083, IDC_PROFIT = 1181, IDC_DRAWDOWN = 1084,
        IDC_DRAWDOWN_BARS = 1182, IDC_DRAWDOWN_RATE = 1183, IDC_SIDEWAYS = 1085, IDC_SIDEWAYS_BARS = 1184,
        IDC_SIDEWAYS_RISE = 1185, IDC_CAPITAL = 1186, IDC_VOLUME_LIMIT = 1187,
    };
    explicit CTradeStopSetDlg(CWnd* parent = nullptr);

    // The block edited (kept by the caller until the dialog ends).
    void SetStopSettings(TradeStopRules* block) { m_pBlock = block; }
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    TradeStopRules* m_pBlock = nullptr;
};

// The dialog over a trading system's own block; true on OK.
bool EditTradeSystemStops(class CFormulaObject* tradeSystem, CWnd* parent);
