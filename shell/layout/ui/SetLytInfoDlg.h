#pragma once
// "修改版面信息" (dialog 529): a page's name (版面名称) and hot key (快捷键).
// Typing the name sets the hot key to the name's pinyin initials. OK trims
// both and refuses, in this order, an empty name, an empty hot key, a hot key
// of anything but letters and digits, and a new name another page of the
// scheme already has; a name the page's file cannot carry is refused too.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CLayoutItemGroup;
class CMarketLayoutScheme;

class CSetLytInfoDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 529;
    static constexpr UINT IDC_NAME = 1180, IDC_HOT_KEY = 1181;

    CSetLytInfoDlg(std::string name, std::string hotKey, CWnd* parent = nullptr);

    // The page renamed and the scheme whose pages must keep distinct names.
    void SetPage(CLayoutItemGroup* page, CMarketLayoutScheme* scheme);
    BOOL OnInitDialog() override;
    void OnOK() override;

    std::string m_strName;
    std::string m_strHotKey;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CLayoutItemGroup* m_pPage = nullptr;
    CMarketLayoutScheme* m_pScheme = nullptr;
    bool m_bFilling = false;
};
