#pragma once
// "将证券加入到预警" (dialog 372): the quote lists add the security under the
// mouse to one of the user's alert conditions. When that condition cannot
// alert yet (monitoring off, or the condition disabled) the dialog offers to
// open the alert monitor, where the user switches it on.

#include "controls/dialogs/QVBaseDialog.h"

#include <functional>

class CAlertCondition;
class CAlertSys;
class CSecurities;
class QListWidget;

class CAddToAlertDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 372;
    static constexpr UINT IDC_CONDITIONS = 1317;
    explicit CAddToAlertDlg(CWnd* parent = nullptr);

    void SetAlertSys(CAlertSys* alerts, bool monitoring)
    {
        m_pAlerts = alerts;
        m_bMonitoring = monitoring;
    }
    // Called on a Yes to the offer; the alert monitor window.
    void SetShowMonitor(std::function<void()> show) { m_showMonitor = std::move(show); }

    CSecurities* m_pSecurity = nullptr; // set by the caller before DoModal

    QListWidget* ConditionList() const { return m_pList; }

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;

private:
    CAlertCondition* SelectedCondition() const;

    CAlertSys* m_pAlerts = nullptr;
    bool m_bMonitoring = false;
    std::function<void()> m_showMonitor;
    QListWidget* m_pList = nullptr;
};
