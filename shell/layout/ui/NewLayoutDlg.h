#pragma once
// "新建版面" (dialog 427): the new page's name, whether it is for this
// market (本市场) or every market (全局), and whether it starts blank
// (新建空白版面) or as a copy of a page of the caller's list (基于).

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CLayoutItemGroup;
struct SNewPageRecord;

class CNewLayoutDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 427;
    static constexpr UINT IDC_BASE = 1317, IDC_NAME = 1180;
    static constexpr UINT IDC_THIS_MARKET = 1053, IDC_GLOBAL = 1054, IDC_BASED = 1055, IDC_BLANK = 1056;

    explicit CNewLayoutDlg(CWnd* parent = nullptr);

    // Scope and start from the record; the name is the record's followed by
    // "1", the base page the record's name; pages: the base list (not owned).
    void SetDefaults(const SNewPageRecord& record, const std::vector<CLayoutItemGroup*>* pages);

    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nScope = 0; // 0 本市场, 1 全局
    int m_nStart = 0; // 0 基于, 1 新建空白版面
    std::string m_strName;
    std::string m_strBasePage;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void TakeChoices();
    const std::vector<CLayoutItemGroup*>* m_pPages = nullptr;
};
