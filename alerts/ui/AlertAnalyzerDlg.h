#pragma once
// "预警分析" (dialog 279): the alerts that fired, filtered by condition,
// security and days, and how the securities did after them ("分析"): the
// gain now and 5, 10 and 20 trading days later, in the list and as the
// report "预警测试报告". Opened modally by the monitor's "预警分析".

#include "alerts/AlertYield.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <functional>
#include <string>

class CAlertResultListCtrl;
class CAlertSys;
class CSecBlock;
class CSecurities;
class QComboBox;
class QDateEdit;

struct SAlertAnalyzerServices {
    CAlertSys* alerts = nullptr;
    AlertDayBarLoader loadDayBars;
    std::function<void(CSecurities*)> showInChart;
    std::function<CSecBlock*(CWnd* owner)> chooseBlock;
    // Shows the report; empty: the text dialog.
    std::function<void(const std::string& caption, const std::string& text)> showReport;
    std::function<uint32_t()> now;
};

class CAlertAnalyzerDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 279;
    static constexpr UINT IDC_RESULTS = 1321, IDC_CONDITIONS = 1317, IDC_SECURITIES = 1318, IDC_COPY = 1272,
                          IDC_ANALYSE = 1275, IDC_FILTER = 23425, IDC_START = 1278, IDC_END = 1214;

    explicit CAlertAnalyzerDlg(SAlertAnalyzerServices services, CWnd* parent = nullptr);

    void Refilter();
    void RunAnalysis();
    void CopyList();
    void AddListedToBlock();

    CAlertResultListCtrl* ResultList() const { return m_pResults; }
    QComboBox* ConditionCombo() const { return m_pConditions; }
    QComboBox* SecurityCombo() const { return m_pSecurities; }
    QDateEdit* StartDate() const { return m_pStart; }
    QDateEdit* EndDate() const { return m_pEnd; }
    const SAlertYieldReport& LastReport() const { return m_report; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnOK() override;

private:
    uint32_t Now() const;

    SAlertAnalyzerServices m_services;
    CAlertResultListCtrl* m_pResults = nullptr;
    QComboBox* m_pConditions = nullptr;
    QComboBox* m_pSecurities = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    SAlertYieldReport m_report;
};
