/*
 * Shows a trading system's closing rules as check boxes with percentages and day counts, and
 * writes the edited values back into the block it was given. The block keeps rates as fractions
 * and the fields show them times 100, so filling and storing are mirror images. The block has to
 * be set before the dialog runs, because the fields are filled when it opens.
 */
#include "tradesystest/ui/TradeStopSetDlg.h"

#include "platform/gui/DialogTemplate.h"
#include "tradesystest/ui/TradePageFields.h"

using namespace tradepage;

namespace {

void RegisterTradeStopSetDlgTemplate()
{
    // Runs once, at the first construction of the dialog; later ones find the template registered.
    static const bool done = [] {
        using D = CTradeStopSetDlg;
        RegisterDialogTemplate({D::IDD, "交易系统平仓止损设置", 250, 170,
                                {{DlgCtl::Check, D::IDC_MAX_LOSS, "与买入价相比损失率达到"},
                                 {DlgCtl::Static, 0, "%  (最大损失止损)"},
                                 {DlgCtl::Edit, D::IDC_LOSS, ""},
                                 {DlgCtl::Check, D::IDC_TARGET_PROFIT, "与买入价相比利润率达到"},
                                 {DlgCtl::Static, 0, "% (目标利润止赢)"},
                                 {DlgCtl::Edit, D::IDC_PROFIT, ""},
                                 {DlgCtl::Check, D::IDC_DRAWDOWN, "回落平仓，与最高价相比"},
                                 {DlgCtl::Static, 0, "天内股价回落达"},
                                 {DlgCtl::Edit, D::IDC_DRAWDOWN_BARS, ""},
                                 {DlgCtl::Static, 0, "%"},
                                 {DlgCtl::Edit, D::IDC_DRAWDOWN_RATE, ""},
                                 {DlgCtl::Check, D::IDC_SIDEWAYS, "横盘平仓，与买入价比在"},
                                 {DlgCtl::Static, 0, "天内涨幅小于"},
                                 {DlgCtl::Edit, D::IDC_SIDEWAYS_BARS, ""},
                                 {DlgCtl::Static, 0, "%"},
                                 {DlgCtl::Edit, D::IDC_SIDEWAYS_RISE, ""},
                                 {DlgCtl::Static, 0, "初始投入资金"},
                                 {DlgCtl::Edit, D::IDC_CAPITAL, ""},
                                 {DlgCtl::Static, 0, "限制交易量小于当日成交量的"},
                                 {DlgCtl::Edit, D::IDC_VOLUME_LIMIT, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

} // namespace

// Registration stands in the base initialiser because the base constructor already receives the
// template's id.
CTradeStopSetDlg::CTradeStopSetDlg(CWnd* parent) : CQVBaseDialog((RegisterTradeStopSetDlgTemplate(), IDD), parent) {}

BOOL CTradeStopSetDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    // Shown, but no setting of the system keeps them.
    Enable(*this, {IDC_CAPITAL, IDC_VOLUME_LIMIT}, false);
    // Without a block the fields are left unfilled, and OnOK closes without reading them.
    if (!m_pBlock)
        return TRUE;
    const TradeStopRules& b = *m_pBlock;
    Check(*this, IDC_MAX_LOSS, b.m_bMaxLoss != 0);
    // A ratio of 0.08 shows as 8; the rounding in ShowFloat hides the small error of the float
    // product.
    ShowFloat(*this, IDC_LOSS, b.m_fMaxLossRatio * 100);
    Check(*this, IDC_TARGET_PROFIT, b.m_bTargetProfit != 0);
    ShowFloat(*this, IDC_PROFIT, b.m_fTargetProfitRatio * 100);
    Check(*this, IDC_DRAWDOWN, b.m_bPullBack != 0);
    SetDlgItemInt(IDC_DRAWDOWN_BARS, b.m_nPullBackDays);
    ShowFloat(*this, IDC_DRAWDOWN_RATE, b.m_fPullBackRatio * 100);
    Check(*this, IDC_SIDEWAYS, b.m_bSideways != 0);
    SetDlgItemInt(IDC_SIDEWAYS_BARS, b.m_nSidewaysDays);
    ShowFloat(*this, IDC_SIDEWAYS_RISE, b.m_fSidewaysRatio * 100);
    return TRUE;
}

void CTradeStopSetDlg::OnOK()
{
    if (!m_pBlock) {
        CQVBaseDialog::OnOK();
        return;
    }
    float loss = 0, profit = 0, drawdown = 0, rise = 0;
    int drawdownBars = 0, sidewaysBars = 0;
    // All six numbers are checked even when the box of their rule is off, so a bad number beside
    // an unchecked box also keeps the dialog open. The chain stops at the first refusal, and the
    // user gets one message at a time.
    if (!ReadFloat(*this, IDC_LOSS, 0, 80, loss) || !ReadFloat(*this, IDC_PROFIT, 0, 10000, profit) ||
        !ReadInt(*this, IDC_DRAWDOWN_BARS, 1, 200, drawdownBars) || !ReadFloat(*this, IDC_DRAWDOWN_RATE, 0, 80, drawdown) ||
        !ReadInt(*this, IDC_SIDEWAYS_BARS, 1, 200, sidewaysBars) || !ReadFloat(*this, IDC_SIDEWAYS_RISE, 0, 20, rise))
        return;
    // Nothing below can fail, so the block changes as a whole or not at all.
    TradeStopRules& b = *m_pBlock;
    b.m_bMaxLoss = Checked(*this, IDC_MAX_LOSS) ? 1 : 0;
    b.m_bTargetProfit = Checked(*this, IDC_TARGET_PROFIT) ? 1 : 0;
    b.m_bPullBack = Checked(*this, IDC_DRAWDOWN) ? 1 : 0;
    b.m_bSideways = Checked(*this, IDC_SIDEWAYS) ? 1 : 0;
    // Back to fractions, 8 to 0.08. The numbers are stored whether or not their rule is on, so
    // switching a rule off does not lose its setting.
    b.m_fMaxLossRatio = loss * 0.01f;
    b.m_fTargetProfitRatio = profit * 0.01f;
    b.m_nPullBackDays = drawdownBars;
    b.m_fPullBackRatio = drawdown * 0.01f;
    b.m_nSidewaysDays = sidewaysBars;
    b.m_fSidewaysRatio = rise * 0.01f;
    CQVBaseDialog::OnOK();
}

bool EditTradeSystemStops(CFormulaObject* tradeSystem, CWnd* parent)
{
    // The cast gives null for another kind of formula and for a null pointer; the result is then
    // false, the same as after Cancel.
    auto* sys = dynamic_cast<CTradeSysFormula*>(tradeSystem);
    if (!sys)
        return false;
    CTradeStopSetDlg dlg(parent);
    // The dialog works on the system's own member, so OK changes the system at once, and the
    // system must stay alive while the dialog runs.
    dlg.SetStopSettings(&sys->m_stopRules);
    return dlg.DoModal() == IDOK;
}
