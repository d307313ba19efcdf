/*
 * Fills a list with the indicators of the formula tree and turns the user's choice into a column
 * definition. BuildControls must have made the list before OnInitDialog fills it; each row change
 * then goes through ShowFormula, which reloads the output lines and default parameters. m_formulas
 * runs parallel to the list rows, so a row number serves as its index throughout. m_def carries
 * the preset in and is overwritten only when OnOK accepts the input.
 */
#include "quotelists/ui/FormulaColumnDlg.h"

#include "formula/FormulaClass.h"
#include "formula/FormulaObject.h"
#include "formula/FormulaResultObj.h"
#include "formula/FormulaTree.h"
#include "platform/core/MessageBox.h"
#include "platform/gui/QtConvert.h"
#include "securities/ui/DialogLists.h"

#include <QComboBox>
#include <QListWidget>

#include <cstdlib>
#include <sstream>

namespace {

void RegisterFormulaColumnDlgTemplate()
{
    static const bool done = [] {
        using D = CFormulaColumnDlg;
        RegisterDialogTemplate({D::IDD, "技术指标排序", 240, 220,
                                {{DlgCtl::Static, D::IDC_FORMULAS_TITLE, "指标"},
                                 {DlgCtl::Custom, D::IDC_FORMULAS, ""},
                                 {DlgCtl::Static, D::IDC_LINE_TITLE, "输出线"},
                                 {DlgCtl::DropList, D::IDC_LINE, ""},
                                 {DlgCtl::Static, D::IDC_PARAMS_TITLE, "参数"},
                                 {DlgCtl::Edit, D::IDC_PARAMS, ""},
                                 {DlgCtl::DefButton, IDOK, "确定"},
                                 {DlgCtl::Button, IDCANCEL, "取消"}}});
        return true;
    }();
    (void)done;
}

// Formats each value with a fresh stream's default six significant digits, so {12, 26, 0.5}
// becomes "12,26,0.5", a form ParseFormulaColumnParams reads back.
std::string JoinParams(const std::vector<float>& values)
{
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        std::ostringstream one;
        one << values[i];
        text += (i ? "," : "") + one.str();
    }
    return text;
}

} // namespace

// Splits at commas, trims blanks and tabs and converts each item. " 12, 26,9" with count 3 gives
// {12, 26, 9}; with count 2 it fails at the final check. After a failure out may hold the values
// read so far, so callers must go by the result.
bool ParseFormulaColumnParams(const std::string& text, int count, std::vector<float>& out)
{
    out.clear();
    std::string item;
    std::istringstream in(text);
    while (std::getline(in, item, ',')) {
        const size_t a = item.find_first_not_of(" \t");
        // An item with nothing but blanks is refused, as the middle one of "12,,9" is.
        if (a == std::string::npos)
            return false;
        const size_t b = item.find_last_not_of(" \t");
        const std::string number = item.substr(a, b - a + 1);
        char* end = nullptr;
        const float v = std::strtof(number.c_str(), &end);
        // The conversion must use up the whole item, so "12x" fails; v == v is false only for NaN,
        // which is refused too.
        if (!end || *end || !(v == v))
            return false;
        out.push_back(v);
    }
    return int(out.size()) <= count;
}

CFormulaColumnDlg::CFormulaColumnDlg(CWnd* parent, CFormulaTree* tree)
    : CQVBaseDialog((RegisterFormulaColumnDlgTemplate(), IDD), parent), m_pTree(tree)
{
}

void CFormulaColumnDlg::BuildControls(const DialogTemplate& tmpl)
{
    CQVBaseDialog::BuildControls(tmpl);
    m_pFormulas = MakeAreaList(GetCustomArea(IDC_FORMULAS), false);
    // The list is also the connection's context object, so the connection ends when the list is
    // destroyed.
    QObject::connect(m_pFormulas, &QListWidget::currentRowChanged, m_pFormulas, [this](int row) { ShowFormula(row); });
}

BOOL CFormulaColumnDlg::OnInitDialog()
{
    CQVBaseDialog::OnInitDialog();
    m_formulas.clear();
    m_pFormulas->clear();
    // The indicators (class 0): the columns show one value per security.
    if (CFormulaClass* indicators = m_pTree ? m_pTree->GetClass(0) : nullptr)
        for (int i = 0; i < indicators->GetCount(); ++i)
            if (CFormulaObject* f = indicators->GetFormula(i)) {
                // A null formula is skipped in both the vector and the list, so formulas at tree
                // positions 0 and 2 become rows 0 and 1 in each.
                m_formulas.push_back(f);
                const std::string caption =
                    f->m_strDescription.empty() ? f->m_strName : f->m_strName + " - " + f->m_strDescription;
                m_pFormulas->addItem(ToQString(caption));
            }
    // The first row is the fallback when the preset name is not found, and -1 stands for an empty
    // list.
    int preset = m_formulas.empty() ? -1 : 0;
    for (size_t i = 0; i < m_formulas.size(); ++i)
        if (m_formulas[i]->m_strName == m_def.formulaName)
            preset = int(i);
    m_pFormulas->setCurrentRow(preset);
    // setCurrentRow signals nothing when the row is already current, -1 on an empty list included,
    // so the dependent controls are filled by a direct call as well.
    ShowFormula(preset);
    // Preset parameters go in after ShowFormula, which would otherwise overwrite them with the
    // defaults. The name is compared again because row 0 may be just the fallback.
    if (preset >= 0 && m_formulas[size_t(preset)]->m_strName == m_def.formulaName && !m_def.params.empty())
        SetDlgItemText(IDC_PARAMS, JoinParams(m_def.params));
    return TRUE;
}

void CFormulaColumnDlg::ShowFormula(int row)
{
    auto* lines = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE));
    if (lines)
        lines->clear();
    if (row < 0 || size_t(row) >= m_formulas.size()) {
        SetDlgItemText(IDC_PARAMS, "");
        return;
    }
    const CFormulaObject& f = *m_formulas[size_t(row)];
    if (lines) {
        // A null output still gets an empty entry, which keeps the combo index equal to the output
        // index.
        for (const auto& out : f.Outputs())
            lines->addItem(ToQString(out ? out->m_strName : std::string()));
        lines->setCurrentIndex(f.m_strName == m_def.formulaName && m_def.line < lines->count() ? m_def.line : 0);
    }
    std::vector<float> defaults;
    for (int i = 0; i < f.GetParamCount() && i < kMaxFormulaParams; ++i)
        defaults.push_back(f.m_params[i].m_fDefault);
    SetDlgItemText(IDC_PARAMS, JoinParams(defaults));
}

void CFormulaColumnDlg::OnOK()
{
    const int row = m_pFormulas ? m_pFormulas->currentRow() : -1;
    // Both refusals return before m_def is touched and before the base OnOK runs, so the user can
    // correct the input and the preset survives.
    if (row < 0 || size_t(row) >= m_formulas.size()) {
        QVMessageBox("请选择指标", MB_OK | MB_ICONINFORMATION);
        return;
    }
    const CFormulaObject& f = *m_formulas[size_t(row)];
    std::vector<float> params;
    if (!ParseFormulaColumnParams(GetDlgItemText(IDC_PARAMS), f.GetParamCount(), params)) {
        QVMessageBox("参数格式错误", MB_OK | MB_ICONINFORMATION);
        return;
    }
    auto* lines = qobject_cast<QComboBox*>(GetDlgItemWidget(IDC_LINE));
    m_def.formulaName = f.m_strName;
    m_def.line = lines && lines->currentIndex() > 0 ? lines->currentIndex() : 0;
    // The dialog has no control for the period, so a preset value is replaced by this fixed one.
    m_def.period = 8;
    m_def.params = std::move(params);
    CQVBaseDialog::OnOK();
}
