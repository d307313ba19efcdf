#pragma once
// "设定区间": a start and an end day, read by the caller after OK. With
// ticks it is "显示时段设置" (dialog 275): each day has a box that says
// whether that end of the range is taken.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>

class QDateEdit;

class CSetTimeRangeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 4861;
    static constexpr UINT IDC_START = 1001;
    static constexpr UINT IDC_END = 1002;
    static constexpr UINT IDD_SHOWN_RANGE = 275;
    static constexpr UINT IDC_USE_START = 1084, IDC_USE_END = 1085;

    explicit CSetTimeRangeDlg(CWnd* parent = nullptr, bool withTicks = false);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before DoModal; after OK the start day at 00:00:00 and the end day at 23:59:59.
    int64_t m_tStart = 0;
    int64_t m_tEnd = 0;
    // With ticks: the boxes' states, set before DoModal and read after OK.
    bool m_bUseStart = true, m_bUseEnd = true;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    bool m_bWithTicks = false;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
};
