#pragma once
// "导出历史数据设置": the bars of a period, of the checked markets' securities
// or of chosen ones, written as workbooks or tab-separated text, one file per
// security in a folder or (text) all in one file. The same button cancels a
// run; closing the dialog stops it too.

#include "controls/dialogs/QVBaseDialog.h"
#include "controls/ui/CycleComboBox.h"
#include "controls/ui/QVSelectMarketCtrl.h"

#include <vector>

class CSecurities;

class CExportHisDataDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 588;
    static constexpr UINT IDC_MARKETS = 1317, IDC_CYCLE = 1132, IDC_CHOSEN = 1318, IDC_PATH = 1180,
                          IDC_PATH_LABEL = 1066, IDC_PROGRESS = 1216;
    static constexpr UINT IDC_EXCEL = 1053, IDC_TEXT = 1054, IDC_BY_MARKET = 1055, IDC_BY_SECURITY = 1056;
    static constexpr UINT IDC_ADJUST = 1082, IDC_SKIP_EMPTY = 1083, IDC_ONE_FILE = 1084;
    static constexpr UINT IDC_ADD = 1008, IDC_REMOVE = 1009, IDC_BROWSE = 1006, IDC_RUN = 1007;

    explicit CExportHisDataDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnCancel() override;

    void OnExport();
    void AddSecurities(const std::vector<CSecurities*>& chosen);
    CQVSelectMarketCtrl& Markets() { return m_markets; }
    CCycleComboBox& Cycles() { return m_cycles; }
    int GetResult() const { return m_nResult; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void UpdateFormatControls(bool clearPath);
    bool Collect(std::vector<CSecurities*>& out);
    void FillChosen();

    CQVSelectMarketCtrl m_markets;
    CCycleComboBox m_cycles;
    std::vector<CSecurities*> m_arrChosen;
    bool m_bRunning = false;
    int m_nResult = 0;
};
