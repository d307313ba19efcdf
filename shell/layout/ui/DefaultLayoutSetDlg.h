#pragma once
// "设置初始版面" (dialog 531): the scheme and page a chart window starts
// with, and whether that custom page is used at start-up at all. It lists
// pages as the management dialog does; the caller stores the choice.

#include "shell/layout/ui/LayoutSetDlg.h"

class CLytSetParam;

class CDefaultLayoutSetDlg : public CLayoutSetDlg {
public:
    static constexpr UINT IDD = 531;
    static constexpr UINT IDC_USE_CUSTOM = 1082;

    // start: the initial-page options read to preselect (not changed here).
    CDefaultLayoutSetDlg(CLayoutTree* tree, const CSecuritiesList* markets, const CLytSetParam& start,
                         CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // After OK.
    bool m_bUseCustom = false;
    std::string m_strSchemeName;
    std::string m_strPageName;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    const CLytSetParam& m_start;
};
