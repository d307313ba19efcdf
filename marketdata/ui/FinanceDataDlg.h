#pragma once
// The finance page ("财务数据"): a Shanghai or Shenzhen security's ex-rights
// events browsed, added, changed and deleted (each change is saved with the
// code information and re-adjusts the charts), and the events of every
// security written to or read from an ex-rights file; the share-capital and
// finance values written to or read from a finance file.

#include "marketdata/ui/DataPageControls.h"

class CSecMarket;
class CSecurities;

class CFinanceDataDlg : public CDataPage {
public:
    static constexpr UINT IDD = 327;
    static constexpr UINT IDC_MARKET = 1132, IDC_SECURITIES = 1318, IDC_EVENTS = 1317;
    static constexpr UINT IDC_ADD = 1006, IDC_CHANGE = 1007, IDC_DELETE = 1008, IDC_EXPORT_EXRIGHTS = 1009,
                          IDC_IMPORT_EXRIGHTS = 1010, IDC_EXPORT_FINANCE = 1011, IDC_IMPORT_FINANCE = 1012;

    explicit CFinanceDataDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    void FillSecurityList(CSecMarket* market);
    void SelectSecurity(CSecurities* security);
    CSecurities* Security() const { return m_pSecurity; }
    void OnAdd();
    void OnChange();
    void OnDelete();
    // The events written, -1 when the file could not be.
    int ExportExRightsFile(const std::string& path);
    void ImportExRightsFile(const std::string& path);
    // The blocks written, -1 when the file could not be.
    int ExportFinanceFile(const std::string& path);
    // .FNC, .FIN or .CWD by the extension; every window refreshes afterwards.
    void ImportFinanceFile(const std::string& path);
    // The keyboard wizard's choice: its market and row become the current ones.
    void GoToSecurity(CSecurities* security);

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillEvents();
    void AfterChange();
    int SelectedEvent() const;

    std::vector<CSecMarket*> m_arrMarkets;
    std::vector<CSecurities*> m_arrSecurities;
    CSecurities* m_pSecurity = nullptr;
};
