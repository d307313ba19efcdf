#pragma once
// "设定区间": a start and an end day, read by the caller after OK.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>

class QDateEdit;

class CSetTimeRangeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 4861;
    static constexpr UINT IDC_START = 1001;
    static constexpr UINT IDC_END = 1002;

    explicit CSetTimeRangeDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before DoModal; after OK the start day at 00:00:00 and the end day at 23:59:59.
    int64_t m_tStart = 0;
    int64_t m_tEnd = 0;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
};
