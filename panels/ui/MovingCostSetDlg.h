#pragma once
// The cost distribution settings (dialog 304, "成本分布设置"): the daily
// shape, fine calculation, decay coefficient, concentration threshold and
// default turnover, and per tab ("火焰山" far bands, "活跃度" near bands) the
// band periods, listed longest first in their gradient colours. "应用"
// stores the values and redraws the region that opened the dialog; OK
// stores and closes; a period outside 1..10000 or an edit that is not a
// number stores nothing and keeps the dialog open.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/ColorListBox.h"

#include <cstdint>
#include <vector>

class CMovingCostChartRegion;
class CMovingCostParam;
class QTabBar;

class CMovingCostSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 304;
    static constexpr UINT kAverage = 1053, kTriangle = 1054, kFine = 1082, kDecay = 1180, kThreshold = 1181,
                          kTurnover = 1182, kPeriodList = 1317, kPeriod = 1183, kAdd = 1006, kDelete = 1007,
                          kTabs = 1294, kApply = 1008, kZoned = 1083;
    static constexpr size_t kMaxPeriods = 8;

    // param: the settings edited (null: the program's).
    explicit CMovingCostSetDlg(CWnd* parent = nullptr, CMovingCostParam* param = nullptr);

    // 0: the settings into the working copies, the region remembered; 1: the
    // controls into the working copies and those into the settings (0 when
    // a control's value is refused: nothing is stored).
    int TransferSettings(int direction, CMovingCostChartRegion* region = nullptr);
    void OnAddPeriod();
    void OnDeletePeriod();
    void OnApply();
    void OnTabChanged();
    void FillPeriodList();

    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    int CurrentTab() const;
    void SelectTab(int tab);
    const std::vector<int>& Periods(int tab) const { return m_periods[tab == 1 ? 1 : 0]; }
    CColorListBox& PeriodList() { return m_list; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    CMovingCostParam* m_pParam;
    CColorListBox m_list;
    QTabBar* m_pTabs = nullptr;
    int m_bFine = 0;
    double m_dDecay = 1.0;
    int m_nThreshold = 10;
    int m_nShape = -1;
    int m_bZoned = 0;
    double m_dTurnover = 0.01;
    int m_nAddPeriod = 1;
    uint32_t m_colours[4] = {};
    std::vector<int> m_periods[2];
    CMovingCostChartRegion* m_pRegion = nullptr;
};
