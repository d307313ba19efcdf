#pragma once
// The "外挂" page: the path of the outside order program that the trading
// command starts; kept when the sheet is confirmed.

#include "controls/ui/QVPropertySheet.h"

#include <string>

class CSettingsManager;

class CWgDlg : public CQVPropertyPage {
public:
    static constexpr UINT IDD = 432;
    enum : UINT { IDC_BROWSE = 1006, IDC_PATH = 1180 };

    explicit CWgDlg(CSettingsManager& settings);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_strPath;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSettingsManager& m_settings;
};
