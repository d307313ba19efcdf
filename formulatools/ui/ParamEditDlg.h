#pragma once
// The parameter editor (panel 109): the parameter values of a formula (or
// the match degree of a K-line pattern) typed into boxes that the formula's
// parameter guide places into its own text (ParamGuideLayout.h), with a spin
// beside each box and a plain line for every parameter the guide leaves out.
// An owner creates it as a child over a placeholder, gives it a formula and
// the current values, and reads the values back after UpdateData(TRUE).
//
// The panel keeps what it shows of the formula (names, ranges, guide) and the
// formula's name, never a pointer to it: a formula deleted while the panel is
// open leaves it showing what it showed.
//
// Live changes: after SetParamValues, every edit that leaves all values in
// their ranges hands the 16 cells to the values-changed callback, during the
// call (the chart applies them to its indicator then).

#include "formulatools/FormulaHandle.h"
#include "formulatools/ParamGuideLayout.h"
#include "platform/gui/Wnd.h"

#include <functional>
#include <string>

class CFormulaObject;
class QLineEdit;
class QSpinBox;

enum : UINT { IDD_PARAM_EDIT = 109, IDC_PARAM_FIRST_EDIT = 1180, IDC_PARAM_FIRST_SPIN = 1115 };

class CParamEditDlg : public CWnd {
public:
    explicit CParamEditDlg(const CFormulaObject* formula = nullptr);
    ~CParamEditDlg() override;

    // A child window of parent over rect; measures its controls and shows the constructor's formula.
    BOOL Create(CWnd* parent, const CRect& rect, UINT id = IDD_PARAM_EDIT);

    void SetFormula(const CFormulaObject* formula);
    // Pattern mode: the match degree of a pattern of `length` bars, the
    // method's description lines below (drawnTrend: the fitted-curve line instead).
    void SetPatternMatch(bool present, int length, float minimumDegree, bool drawnTrend,
                         const std::string& methodDescription);
    // n = -1: the parameter count; at most 16. Changes notify from now on.
    void SetParamValues(const float* values, int n = -1);
    void NotifyParamsChanged();
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    std::function<void(const float* values)> onValuesChanged;
    float m_fValues[kParamGuideMaxParams];

    // What tests and owners read.
    int ParamCount() const { return m_content.count; }
    int LineTotal() const { return m_nLineTotal; }
    int VisibleLines() const { return m_nVisibleLines; }
    int FirstVisibleLine() const { return m_nFirstLine; }
    const SParamGuideLayout& Layout() const { return m_layout; }
    const SFormulaHandle& Formula() const { return m_formula; }
    QLineEdit* Edit(int i) const { return i >= 0 && i < kParamGuideMaxParams ? m_edits[i] : nullptr; }
    QSpinBox* Spin(int i) const { return i >= 0 && i < kParamGuideMaxParams ? m_spins[i] : nullptr; }
    // The metrics the layout runs with (measured at Create; tests may set their own).
    SParamGuideMetrics& Metrics() { return m_metrics; }
    void Relayout();

protected:
    void OnPaint() override;
    void OnVScroll(UINT code, UINT pos, CWnd* bar) override;

private:
    void MakeControls();
    void OnValueEditChange();
    void LoadValues();

    const CFormulaObject* m_pInitial = nullptr;
    SFormulaHandle m_formula;
    bool m_bHasFormula = false;
    SParamGuideContent m_content;
    SParamGuideMetrics m_metrics;
    SParamGuideLayout m_layout;
    bool m_bValuesSet = false;
    bool m_bLoading = false;
    int m_nFirstLine = 0;
    int m_nLineTotal = 0;
    int m_nVisibleLines = 0;
    QLineEdit* m_edits[kParamGuideMaxParams] = {};
    QSpinBox* m_spins[kParamGuideMaxParams] = {};
};
