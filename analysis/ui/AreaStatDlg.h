#pragma once
// The area statistics' settings (dialog 475): the condition chosen in the
// formula tree with its parameters, period and test, whose bars it is
// evaluated over (the chart's security, its market's index or a chosen
// security), and how the bands are drawn (price pane only or every pane,
// hatched or in the highlight colour). OK writes them into the object it
// was given; Cancel leaves the object as it was.

#include "screening/Condition.h"
#include "screening/ui/FormulaTreeDlg.h"

class CAreaStatObj;
class CSecurities;

class CAreaStatDlg : public CFormulaTreeDlg {
public:
    static constexpr UINT IDD = 475;
    enum : UINT {
        IDC_SOURCE_CHART = 1053, IDC_SOURCE_INDEX = 1054, IDC_SOURCE_CHOSEN = 1055, IDC_PICK = 1006,
        IDC_CHOSEN_NAME = 1314, IDC_ON_PRICE_PANE = 1056, IDC_ON_ALL_PANES = 1057, IDC_HATCHED = 1059,
        IDC_HIGHLIGHT = 1060,
    };
    // The tree mode of the page: every formula, with its test and period.
    static constexpr uint16_t kTreeMode = 13;

    explicit CAreaStatDlg(CWnd* parent = nullptr);
    ~CAreaStatDlg() override;

    // Before DoModal: the object edited (kept by the caller); its settings
    // and condition come into the dialog.
    BOOL SetObject(CAreaStatObj* object);
    BOOL OnInitDialog() override;
    void OnOK() override { OnPageOK(); }
    void OnCancel() override { OnPageCancel(); }
    // "选取": the securities picker for one security.
    void OnPickSecurity();

    int m_nSource = 0;
    int m_nPosition = 0;
    int m_nBackground = 0;
    CSecurities* m_pChosen = nullptr;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPageOK() override;
    void OnPageCancel() override { EndDialog(IDCANCEL); }

private:
    void OnSourceChanged();
    void ShowChosen();
    int CheckedOf(std::initializer_list<UINT> ids) const;

    CAreaStatObj* m_pObject = nullptr;
    CCondition m_condition;
    bool m_bInitialised = false;
};
