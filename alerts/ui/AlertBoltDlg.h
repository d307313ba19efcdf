#pragma once
// "闪电预警" (dialog 280): one-shot alerts on the chart's security when its
// price, rise or turnover rate reaches a threshold. It opens with the price
// under the chart's cursor and the thresholds that follow from it; OK makes
// one lightning alert per ticked kind.

#include "alerts/AlertLightningSetup.h"
#include "controls/dialogs/QVBaseDialog.h"

class CAlertSys;

class CAlertBoltDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 280;
    static constexpr UINT IDC_PRICE_CHECK = 1082, IDC_RISE_CHECK = 1083, IDC_TURNOVER_CHECK = 1084,
                          IDC_PRICE_EDIT = 1180, IDC_RISE_EDIT = 1181, IDC_TURNOVER_EDIT = 1182,
                          IDC_PRICE_NOW = 1066, IDC_RISE_NOW = 1067, IDC_TURNOVER_NOW = 1068, IDC_TICKER = 1006,
                          IDC_POPUP = 1007, IDC_SOUND = 1008;
    explicit CAlertBoltDlg(CWnd* parent = nullptr);

    // The security and the price the thresholds start from.
    void SetTarget(CSecurities* security, float price);
    // The alert system that takes the alerts; without one OK creates nothing.
    void SetAlertSys(CAlertSys* alerts) { m_pAlerts = alerts; }
    // Without a security: says so ("当前证券未设置") and creates nothing.
    int DoModal() override;

    const SLightningQuote& Quote() const { return m_quote; }
    const SLightningThresholds& Defaults() const { return m_defaults; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CSecurities* m_pSecurity = nullptr;
    CAlertSys* m_pAlerts = nullptr;
    float m_fPrice = 0;
    SLightningQuote m_quote;
    SLightningThresholds m_defaults;
};
