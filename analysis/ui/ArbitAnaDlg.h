#pragma once
// "套利分析" (template 383): the two legs of a spread and how they combine
// (first minus second, or first divided by second). The legs are picked
// with the securities picker; OK needs both. What a spread chart would draw
// from them is not built: after OK the user is told so.

#include "controls/dialogs/QVBaseDialog.h"

class CSecurities;

class CArbitAnaDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 383;
    enum : UINT { IDC_FIRST_TEXT = 1180, IDC_SECOND_TEXT = 1181, IDC_FIRST = 1006, IDC_SECOND = 1007,
                  IDC_SUBTRACT = 1053, IDC_DIVIDE = 1054 };

    explicit CArbitAnaDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Without both legs: "请设置合理的条件" and the dialog stays open.
    void OnOK() override;
    // The picker for a leg (0 first, 1 second), single choice.
    void PickLeg(int leg);
    void SetLeg(int leg, CSecurities* security);

    CSecurities* m_pFirst = nullptr;
    CSecurities* m_pSecond = nullptr;
    int m_nOperation = 0; // 0 相减, 1 相除

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;
};

// 23114 on the active chart: the dialog with the chart's security as the
// first leg; nothing without one.
bool ShowArbitAnaForSecurity(CSecurities* security);
