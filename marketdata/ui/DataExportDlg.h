#pragma once
// The export page ("数据导出"): the stored bars of the checked markets and
// securities written into one of the program's own bar files (*.DAY, *.MN5,
// *.MN1), all of them or those of a date range. The run steps the page's
// progress bar, lets the waiting messages through between securities, and
// the same button cancels it; a cancelled file holds the securities written
// so far and may be deleted.

#include "marketdata/ui/DataPageControls.h"

#include <vector>

class CSecurities;
class QDateEdit;

class CDataExportDlg : public CDataPage {
public:
    static constexpr UINT IDD = 326;
    static constexpr UINT IDC_DATA_TYPE = 1132, IDC_PATH = 1181, IDC_STATUS = 1180, IDC_PROGRESS = 1216,
                          IDC_MARKETS = 1317;
    static constexpr UINT IDC_RANGE_DATES = 1053, IDC_RANGE_ALL = 1054, IDC_START = 1253, IDC_END = 1290;
    static constexpr UINT IDC_TEXT_FORMAT = 1084, IDC_ADJUST = 1085;
    static constexpr UINT IDC_SET_FORMAT = 1009, IDC_RUN = 1008, IDC_ADD_SECURITIES = 1007, IDC_CHOOSE = 1006;

    explicit CDataExportDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    bool IsRunning() const override { return m_bBusy; }
    void CancelRun() override { m_bCancel = true; }

    // The checked markets' securities and the checked securities, in list order; false when none is checked.
    bool CollectSecurities();
    void OnExport();
    void UpdateDefaultPath();
    int GetResult() const { return m_nResult; }
    CQVSelectMarketCtrl& Markets() { return m_markets; }
    QDateEdit* StartPicker() const { return m_pStart; }
    QDateEdit* EndPicker() const { return m_pEnd; }
    void AddSecurities(const std::vector<CSecurities*>& chosen);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRangeClicked();
    int DataType() const;

    CQVSelectMarketCtrl m_markets;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    std::vector<CSecurities*> m_arrSecurities;
    bool m_bBusy = false;
    bool m_bCancel = false;
    int m_nResult = -1;
};
