#pragma once
// "定位条件" (template 359): a working copy of the locate definition's
// condition, securities, dates and day count; OK checks them and writes
// them into the analysis, Cancel leaves it as it was.

#include "controls/dialogs/QVBaseDialog.h"
#include "screening/Condition.h"

#include <vector>

class CLocateAnaObj;
class CSecurities;
class QDateEdit;
class QListWidget;
class QSpinBox;

class CLocateCondDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 359;
    static constexpr UINT IDC_PICK = 1006, IDC_ADD = 1007, IDC_REMOVE = 1008, IDC_CLEAR = 1009, IDC_TEXT = 1180,
                          IDC_DAYS = 1181, IDC_START = 1278, IDC_END = 1214, IDC_LIST = 1317;

    explicit CLocateCondDlg(CLocateAnaObj& obj, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The working copy, for the picker and the tests.
    void AddSecurities(const std::vector<CSecurities*>& chosen);
    void SetCondition(const CCondition& condition);
    void SetDates(uint32_t start, uint32_t end);
    QSpinBox* Days() const { return m_pDays; }
    QListWidget* List() const { return m_pList; }

    CCondition m_condition;
    std::vector<CSecurities*> m_arrRange;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void FillList();
    void ShowConditionText();

    CLocateAnaObj& m_obj;
    QSpinBox* m_pDays = nullptr;
    QDateEdit* m_pStart = nullptr;
    QDateEdit* m_pEnd = nullptr;
    QListWidget* m_pList = nullptr;
};
