#pragma once
// The clean-up page ("数据清理"): deletes the stored bars of one security or
// of a whole market by data type, optionally within a date range, and runs
// the error pass over one data type of a market, which takes the faulty bars
// out of the history file and tells how many it removed. A market-wide run
// steps the page's progress bar, lets the waiting messages through between
// securities and stops at the button that started it.

#include "marketdata/ui/DataPageControls.h"
#include "securities/DataThreadCalc.h"

#include <memory>

class CSecMarket;
class CSecurities;
class QComboBox;
class QDateEdit;
class QProgressBar;

class CDataCleanUpDlg : public CDataPage {
public:
    static constexpr UINT IDD = 328;
    static constexpr UINT IDC_MARKET = 1132, IDC_DATA_TYPE = 1133, IDC_PROGRESS = 1216;
    static constexpr UINT IDC_RUN = 1007, IDC_UPDATE_INDEX = 1006, IDC_STATE = 1067;
    static constexpr UINT IDC_BAD_TIME = 1082, IDC_NOT_POSITIVE = 1083, IDC_PRICE_ABOVE = 1084, IDC_HIGH_LOW = 1085,
                          IDC_REPEATED = 1086, IDC_NEGATIVE_VOLUME = 1087, IDC_ZERO_VOLUME = 1088,
                          IDC_INVALID_TIME = 1094, IDC_SORT_ORDER = 1089, IDC_REBUILD = 1090;
    static constexpr UINT IDC_DEL_DAY = 1091, IDC_DEL_MIN5 = 1092, IDC_DEL_MIN1 = 1093, IDC_DEL_EXT = 1096,
                          IDC_RANGE = 1097;
    static constexpr UINT IDC_PRICE_LIMIT = 1180, IDC_CODE = 1181, IDC_START = 1278, IDC_END = 1214;

    explicit CDataCleanUpDlg(CWnd* parent = nullptr);
    ~CDataCleanUpDlg() override;

    BOOL OnInitDialog() override;
    bool IsRunning() const override { return m_bRunning; }
    void CancelRun() override;

    void OnCleanUp();
    void UpdateControls();
    CSecMarket* GetMarket() const { return m_pMarket; }
    QDateEdit* StartPicker() const { return m_pStart; }
    QDateEdit* EndPicker() const { return m_pEnd; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void ToggleRunning();
    void OnMarketChanged();
    uint32_t ErrorFlags(uint16_t dataKind) const;

    CSecMarket* m_pMarket = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    bool m_bRunning = false;
    std::unique_ptr<IDataProgressBar> m_pProgress;
    // The program's data operation state while a run needs one and none is there.
    CDataThreadCalc m_ownCalc;
};

// The security a typed code names: the full code, else the code behind each
// market's letters in the list's order. Null when none has it.
CSecurities* FindSecurityForCode(const std::string& code);
