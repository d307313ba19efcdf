#pragma once
// "阶段统计" (dialog 407): the period of the quote list's range statistics,
// a date range or the last N trading days, and the measure the list is then
// ordered by. The caller reads the fields after OK (RangeStatChoice).

#include "controls/dialogs/QVBaseDialog.h"
#include "quotelists/RangeStatChoice.h"

class QDateEdit;

class CReportRangeStatDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 407;
    static constexpr UINT IDC_DAYS = 1180;
    static constexpr UINT IDC_MODE_RANGE = 1053; // "统计"
    static constexpr UINT IDC_MODE_DAYS = 1054;  // "统计最近"
    static constexpr UINT IDC_START = 1278;
    static constexpr UINT IDC_END = 1214;
    static constexpr UINT IDC_PROGRESS = 1216;
    // The measures' radio buttons in measure order (0 "阶段换手率" .. 8 "阶段平均价").
    static const UINT kMeasureIds[kRangeMeasureCount];

    explicit CReportRangeStatDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before DoModal (the initial values are the dialog's defaults), read after OK.
    SRangeStatChoice m_choice;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
};
