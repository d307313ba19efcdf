#pragma once
// The formula picker "选择指标" (template 103): the selection page as a modal
// dialog of its own. "确定" checks what the tree mode asks for and closes;
// in modes 4, 12 and 14 the condition read from the page is copied into the
// caller's condition.

#include "screening/ui/FormulaTreeDlg.h"

class CSelectFormulaDlg : public CFormulaTreeDlg {
public:
    static constexpr UINT IDD = 103;

    explicit CSelectFormulaDlg(CWnd* parent = nullptr);
    ~CSelectFormulaDlg() override;

    // Mode 4: the condition that OK fills (not owned).
    void SetTargetCondition(CCondition* target) { m_pTarget = target; }

    void OnOK() override { OnPageOK(); }
    void OnCancel() override { OnPageCancel(); }

protected:
    void OnPageOK() override;
    void OnPageCancel() override { EndDialog(IDCANCEL); }

private:
    CCondition* m_pTarget = nullptr;
};

// Edits condition in the picker (new when its kind is none) in page mode 4, a
// composite's condition, or 12 (indicators) or 14 (indicators and screening
// formulas); true on OK, the condition then holds the pick.
bool PickConditionInFormulaPicker(CCondition& condition, CWnd* parent, uint16_t mode = 4);
