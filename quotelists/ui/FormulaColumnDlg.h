#pragma once
// "技术指标排序": the user picks the indicator a quote list column shows, its
// output line and its parameter values (comma separated, the formula's
// defaults preset).

#include "controls/dialogs/QVBaseDialog.h"
#include "quotelists/FormulaColumns.h"

#include <vector>

class CFormulaObject;
class CFormulaTree;
class QListWidget;

class CFormulaColumnDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 4860;
    static constexpr UINT IDC_FORMULAS = 4861, IDC_LINE = 4862, IDC_PARAMS = 4863, IDC_FORMULAS_TITLE = 4864,
                          IDC_LINE_TITLE = 4865, IDC_PARAMS_TITLE = 4866;

    CFormulaColumnDlg(CWnd* parent, CFormulaTree* tree);

    BOOL OnInitDialog() override;
    void OnOK() override;

    SFormulaColumnDef m_def; // preset before DoModal; the choice after IDOK
    QListWidget* Formulas() const { return m_pFormulas; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    void ShowFormula(int row);

    CFormulaTree* m_pTree;
    std::vector<CFormulaObject*> m_formulas; // the indicators, in list order
    QListWidget* m_pFormulas = nullptr;
};

// Parses "12, 26,9" into at most count values; false for a text that is no
// such list (an empty text gives no values).
bool ParseFormulaColumnParams(const std::string& text, int count, std::vector<float>& out);
