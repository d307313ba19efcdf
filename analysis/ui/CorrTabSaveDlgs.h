#pragma once
// The two small questions of saving correlation tables: which column a
// table is made from ("请选择计算栏目", template 379) and which values go
// into it ("相关表保存设定", template 380).

#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class QListWidget;

class CCorrTabSaveDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 379;
    enum : UINT { IDC_LIST = 1317 };

    // names: the columns' formula names, in column order.
    explicit CCorrTabSaveDlg(std::vector<std::string> names, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    QListWidget* List() const { return m_pList; }

    int m_nColumn = -1; // the chosen column

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    std::vector<std::string> m_names;
    QListWidget* m_pList = nullptr;
};

class CCorrTabCondDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 380;
    enum : UINT {
        IDC_LOW = 1180, IDC_HIGH = 1181, IDC_AND = 1066, IDC_BETWEEN_END = 1067, IDC_PROMPT = 1068,
        IDC_ABOVE = 1053, IDC_BELOW = 1054, IDC_BETWEEN = 1055,
    };

    explicit CCorrTabCondDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void DoDataExchange(CDataExchange* dx) override;

    float m_fLow = 0.9f;
    float m_fHigh = 1.0f;
    int m_nTest = 0; // 0 above low, 1 below low, 2 between the two

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowBetween();
};
