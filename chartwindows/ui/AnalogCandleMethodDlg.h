#pragma once
// "添加到模拟K线方法" (dialog 400): how recent bars become simulated K-lines:
// reversed in time, upside down, joined smoothly to the last close, and how
// many of the latest bars are copied.

#include "controls/dialogs/QVBaseDialog.h"

#include <cstdint>

class CAnalogCandleMethodDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 400;
    static constexpr UINT IDC_REVERSE = 1082, IDC_UPSIDE_DOWN = 1083, IDC_SMOOTH = 1084, IDC_COUNT = 1180,
                          IDC_COUNT_LABEL = 1066;
    static constexpr UINT IDS_ADD_RECENT = 63264, IDS_ADD_SELECTED = 63265, IDS_BAD_COUNT = 63266;

    explicit CAnalogCandleMethodDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A count below 1 is refused ("请输入有效的数据数量") and the dialog stays.
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    // The flags of AppendSimulatedBars the boxes give.
    uint32_t Flags() const;

    int m_reverse = 0;
    int m_upsideDown = 0;
    int m_smooth = 0;
    int m_count = 40;
    int m_addSelected = 0;
};
