#pragma once
// The short-line radar's settings (dialog 348, "短线精灵设置"): the sixteen
// event switches with their thresholds, the securities watched (kinds or
// one block, a name filter), the chart's record count and the start-up and
// pop-up flags. "保存设置" copies the values into the program's radar
// parameters (ini section "RadarSetup", written with the general options)
// and keeps the dialog open; the start button switches the radar on or off.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CRadarParam;
class CRadarDataProcess;
class CSecBlock;

class CRadarSetupDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 348;

    // param: the radar parameters edited (null: the program's); radar: the
    // processor the start button switches (null: the program's).
    explicit CRadarSetupDlg(CRadarParam* param = nullptr, CRadarDataProcess* radar = nullptr, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // "保存设置": the values into the parameters; the dialog stays open.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The enabling of the controls from their current states.
    void UpdateEnabling();
    void SaveSettings();

protected:
    // The switches and the kinds in grids, the groups in two columns, so the
    // dialog fits a screen.
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillBlocks();
    void ShowStartText();
    int RadioIndex(UINT first, int count) const;
    void SetRadio(UINT first, int count, int index);

    CRadarParam* m_pParam;
    CRadarDataProcess* m_pRadar;
    int m_switches[16] = {};
    double m_values[23] = {};
    int m_kinds[10] = {};
    int m_bWatchBlock = 0, m_bAutoStart = 0, m_bPopup = 0, m_nChartRecords = 0;
    std::string m_strNameFilter;
};
