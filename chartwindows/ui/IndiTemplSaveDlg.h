#pragma once
// "保存指标模板": the name of a new indicator template of a chart and whom it
// serves: every security, the current security's kind or the current
// security alone. A name of blanks only is refused and the dialog stays.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CSecurities;

class CIndiTemplSaveDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 317;
    static constexpr UINT IDC_NAME = 1180, IDC_GENERAL = 1053, IDC_KIND = 1054, IDC_SECURITY = 1055,
                          IDC_LIST = 1317;
    enum : int { TEMPLATE_GENERAL = 0, TEMPLATE_KIND = 1, TEMPLATE_SECURITY = 2 };

    // security may be null: then only the general type can be chosen.
    CIndiTemplSaveDlg(CSecurities* security, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strName;
    int m_nType = TEMPLATE_GENERAL;

private:
    CSecurities* m_pSecurity = nullptr;
};
