#pragma once
// "修改版面信息" (dialog 529): a page's name (版面名称) and hot key (快捷键),
// both trimmed on OK; a name the page's file cannot carry is refused.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CSetLytInfoDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 529;
    static constexpr UINT IDC_NAME = 1180, IDC_HOT_KEY = 1181;

    CSetLytInfoDlg(std::string name, std::string hotKey, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strName;
    std::string m_strHotKey;
};
