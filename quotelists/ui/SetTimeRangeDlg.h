#pragma once
// "显示时段设置" (dialog 275): a start and an end day, read by the caller
// after OK. With its check boxes shown (the default) each end has a box that
// says whether that end of the range is taken and enables its picker; OK is
// enabled while either is on. Without them the two labels stand in their
// place and both ends are taken. An end before the start is refused with
// "时间设置错误" while both ends are taken.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>
#include <string>

class QDateEdit;

class CSetTimeRangeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 275;
    static constexpr UINT IDC_USE_START = 1082, IDC_USE_END = 1083;
    static constexpr UINT IDC_START = 1235, IDC_END = 1236;
    static constexpr UINT IDC_START_LABEL = 1066, IDC_END_LABEL = 1067;

    explicit CSetTimeRangeDlg(CWnd* parent = nullptr, bool showCheckBoxes = true);
    BOOL OnInitDialog() override;
    void OnOK() override;

    // Set before DoModal (the end is now and the start 100 days earlier by
    // default); after OK the start day at 00:00:00 and the end day at 23:59:59.
    int64_t m_tStart = 0;
    int64_t m_tEnd = 0;
    // The boxes' states after OK (they always start on).
    bool m_bUseStart = true, m_bUseEnd = true;
    bool m_bShowCheckBoxes = true;
    // Empty: "显示时段设置".
    std::string m_strCaption;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ApplyEnabling();

    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
};
