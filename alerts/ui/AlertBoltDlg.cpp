/*
 * Sets up one-shot alerts on one security from up to three thresholds: price, rise and turnover
 * rate. SetTarget must come first: it takes a snapshot of the quote and derives the default
 * thresholds from it, and DoModal does not open the dialog without a security. OnInitDialog shows
 * the snapshot beside the fields, so those figures do not move while the dialog is open. OnOK
 * gathers fields and ticks into one choice and offers the alerts made from it to the alert system.
 */
#include "alerts/ui/AlertBoltDlg.h"

#include "alerts/AlertSys.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/FieldIds.h"
#include "securities/Securities.h"

namespace {

constexpr unsigned kIdsNoSecurity = 62594;

void RegisterAlertBoltDlgTemplate()
{
    static const bool done = [] {
        using D = CAlertBoltDlg;
        RegisterDialogTemplate({D::IDD, "闪电预警", 230, 150,
                                {{DlgCtl::Group, 0, "预警条件"},
                                 {DlgCtl::Check, D::IDC_PRICE_CHECK, "价格达到"},
                                 {DlgCtl::Edit, D::IDC_PRICE_EDIT, ""},
                                 {DlgCtl::Static, D::IDC_PRICE_NOW, ""},
                                 {DlgCtl::Check, D::IDC_RISE_CHECK, "涨幅达到"},
                                 {DlgCtl::Edit, D::IDC_RISE_EDIT, ""},
                                 {DlgCtl::Static, D::IDC_RISE_NOW, ""},
                                 {DlgCtl::Check, D::IDC_TURNOVER_CHECK, "换手率达到"},
                                 {DlgCtl::Edit, D::IDC_TURNOVER_EDIT, ""},
                                 {DlgCtl::Static, D::IDC_TURNOVER_NOW, ""},
                                 {DlgCtl::Group, 0, "提示方式"},
                                 {DlgCtl::Check, D::IDC_TICKER, "输出到监控栏"},
                                 {DlgCtl::Check, D::IDC_POPUP, "弹出提示窗"},
                                 {DlgCtl::Check, D::IDC_SOUND, "提示发出声音"},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

SLightningQuote QuoteOf(CSecurities& s)
{
    SLightningQuote q;
    q.code = s.GetCode();
    // A security without kind information is shown with 2 decimals.
    q.decimals = s.GetKindInfo() ? s.GetKindInfo()->decimals : 2;
    q.previousClose = s.GetRealFieldValue(kPrevCloseField);
    q.lastPrice = s.GetRealFieldValue(kLastPriceField);
    q.rise = s.GetRealFieldValue(kRiseField);
    q.turnoverRate = s.GetRealFieldValue(kTurnoverField);
    return q;
}

} // namespace

CAlertBoltDlg::CAlertBoltDlg(CWnd* parent) : CQVBaseDialog((RegisterAlertBoltDlgTemplate(), IDD), parent) {}

void CAlertBoltDlg::SetTarget(CSecurities* security, float price)
{
    m_pSecurity = security;
    m_fPrice = price;
    // A null security leaves the quote and defaults of the one before in place; they are not
    // shown, since DoModal then stops before the dialog opens.
    if (!security)
        return;
    m_quote = QuoteOf(*security);
    m_defaults = LightningDefaults(price, m_quote);
}

int CAlertBoltDlg::DoModal()
{
    // OnInitDialog uses m_pSecurity without a test and relies on this check. The caller sees the
    // same result as for a cancelled dialog.
    if (!m_pSecurity) {
        QVMessageBox(LoadResString(kIdsNoSecurity), MB_OK | MB_ICONINFORMATION);
        return IDCANCEL;
    }
    return CQVBaseDialog::DoModal();
}

BOOL CAlertBoltDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    SetWindowText("闪电预警 - " + m_pSecurity->GetName());
    SetDlgItemText(IDC_PRICE_NOW,
                   Format("发出提示, 当前价位%s", FormatLightningPrice(m_quote.lastPrice, m_quote.decimals).c_str()));
    SetDlgItemText(IDC_RISE_NOW, Format("发出提示, 当前涨幅%.2f%%", static_cast<double>(m_quote.rise)));
    SetDlgItemText(IDC_TURNOVER_NOW, Format("发出提示, 当前换手率%.2f%%", static_cast<double>(m_quote.turnoverRate)));
    SetDlgItemText(IDC_PRICE_EDIT, FormatLightningPrice(m_defaults.price, m_quote.decimals));
    SetDlgItemText(IDC_RISE_EDIT, Format("%.2f", static_cast<double>(m_defaults.rise)));
    SetDlgItemText(IDC_TURNOVER_EDIT, Format("%.2f", static_cast<double>(m_defaults.turnover)));
    // Of the three kinds only the price starts ticked, so a plain OK asks for a price alert alone,
    // with popup and sound.
    CheckDlgButton(IDC_PRICE_CHECK, 1);
    CheckDlgButton(IDC_POPUP, 1);
    CheckDlgButton(IDC_SOUND, 1);
    return TRUE;
}

void CAlertBoltDlg::OnOK()
{
    // Starting from the defaults keeps the three numbers defined, whatever DDX_Text does with a
    // field it cannot read.
    double price = m_defaults.price, rise = m_defaults.rise, turnover = m_defaults.turnover;
    CDataExchange dx(this, TRUE);
    DDX_Text(&dx, IDC_PRICE_EDIT, price);
    DDX_Text(&dx, IDC_RISE_EDIT, rise);
    DDX_Text(&dx, IDC_TURNOVER_EDIT, turnover);
    SLightningChoice choice;
    choice.price = IsDlgButtonChecked(IDC_PRICE_CHECK) != 0;
    choice.rise = IsDlgButtonChecked(IDC_RISE_CHECK) != 0;
    choice.turnover = IsDlgButtonChecked(IDC_TURNOVER_CHECK) != 0;
    choice.ticker = IsDlgButtonChecked(IDC_TICKER) != 0;
    choice.popup = IsDlgButtonChecked(IDC_POPUP) != 0;
    choice.sound = IsDlgButtonChecked(IDC_SOUND) != 0;
    choice.thresholds = {static_cast<float>(price), static_cast<float>(rise), static_cast<float>(turnover)};
    // The flag covers all three fields together, so an unreadable turnover also holds back OK when
    // only the price is ticked. With no kind ticked no threshold is needed, and the dialog closes.
    if (dx.m_failed && (choice.price || choice.rise || choice.turnover))
        return; // a threshold that is not a number: the user corrects it
    if (CAlertSys* alerts = m_pAlerts)
        for (auto& condition : MakeLightningAlerts(m_pSecurity, m_quote, choice))
            if (alerts->AddLightningAlert(condition.get()))
                condition.release();
    CQVBaseDialog::OnOK();
}
