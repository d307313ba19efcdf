#pragma once
// "转移公式" (dialog 344): moves one formula into another group of its kind
// class. The formula is held by its name and kind class and looked up again
// on OK, so a formula deleted meanwhile is simply not moved.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "formulatools/FormulaHandle.h"

#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;

enum : UINT { IDD_FML_MOVE_TO = 344, IDC_FML_MOVE_CAPTION = 1066, IDC_FML_MOVE_GROUP = 1132 };

class CFmlMoveToDlg : public CQVBaseDialog {
public:
    explicit CFmlMoveToDlg(CWnd* parent = nullptr);

    // The formula tree the formula lives in (the program's when not set).
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    // Before DoModal: the caption text and the groups it may go to.
    void SetFormula(const CFormulaObject* formula);

    BOOL OnInitDialog() override;
    void OnOK() override;

    const std::vector<std::string>& GroupNames() const { return m_arrGroups; }
    const std::string& CaptionText() const { return m_strCaption; }

private:
    CFormulaTree* Tree() const;

    CQVButton m_btnOK;
    CQVButton m_btnCancel;
    std::string m_strCaption;
    SFormulaHandle m_formula;
    std::vector<std::string> m_arrGroups;
    CFormulaTree* m_pTree = nullptr;
};
