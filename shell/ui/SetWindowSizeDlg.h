#pragma once
// "设置窗口大小" (dialog 489): a window's width and height, each 1 to 5000
// pixels. The caller fills the two fields before the dialog runs and applies
// them after OK.

#include "controls/dialogs/QVBaseDialog.h"

class CSetWindowSizeDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 489;
    static constexpr UINT IDC_WIDTH = 1180, IDC_HEIGHT = 1181;
    static constexpr int kMinSide = 1, kMaxSide = 5000;

    explicit CSetWindowSizeDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nWidth = 200;
    int m_nHeight = 200;
};
