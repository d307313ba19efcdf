#pragma once
// The "外挂" page: the path of the outside order program that the order key
// starts; kept when the sheet is confirmed, and entered in the order
// programs' list as "默认委托" unless the list has the path already.

#include "controls/ui/QVPropertySheet.h"

#include <string>

class CSettingsManager;
class CTrustExeParam;

class CWgDlg : public CQVPropertyPage {
public:
    static constexpr UINT IDD = 432;
    enum : UINT { IDC_BROWSE = 1006, IDC_PATH = 1180 };
    static constexpr const char* kDefaultName = "默认委托";

    // programs: the order programs' list (null: the program's own).
    explicit CWgDlg(CSettingsManager& settings, CTrustExeParam* programs = nullptr);

    BOOL OnInitDialog() override;
    BOOL OnApply() override;
    void DoDataExchange(CDataExchange* dx) override;

    std::string m_strPath;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSettingsManager& m_settings;
    CTrustExeParam* m_pPrograms;
    std::string m_strShown; // the path the page opened with
};
