#pragma once
// The settings of one star field (dialog 316 "星空图设置"): its title, the
// kind of its points (securities or blocks), the range, what each axis
// measures, the statistic of a block axis, the formula of a formula axis
// ("自设指标": the formula picker opens at once), and the tool-bar and
// auto-refresh flags. OK writes the definition it was given; OK with a
// formula axis without formula, or with no range to take, is refused with
// a message.

#include "analysis/StarFieldObj.h"
#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"
#include "screening/Condition.h"

#include <functional>

class CStarViewSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 316;
    enum : UINT {
        IDC_TITLE = 1180, IDC_KIND = 1132, IDC_X_STAT = 1133, IDC_Y_STAT = 1139, IDC_RANGE_FRAME = 1069,
        IDC_RANGE = 1134, IDC_X_AXIS = 1136, IDC_Y_AXIS = 1137, IDC_X_QUOTE = 1135, IDC_Y_QUOTE = 1138,
        IDC_X_FINANCE = 1140, IDC_Y_FINANCE = 1141, IDC_X_LABEL = 1067, IDC_Y_LABEL = 1068,
        IDC_TOOLBAR = 1083, IDC_AUTO_REFRESH = 1085, IDC_CURRENT_LIST = 1082,
        IDC_X_STAT_LABEL = 1066, IDC_Y_STAT_LABEL = 1070,
    };

    explicit CStarViewSetDlg(CWnd* parent = nullptr);
    ~CStarViewSetDlg() override;

    // Before the dialog opens: the definition edited (kept by the caller).
    void SetDefinition(CStarFieldObj* definition) { m_pDefinition = definition; }

    BOOL OnInitDialog() override;
    void OnOK() override;

    // 0: definition to dialog; 1: dialog to definition (0 when refused).
    BOOL Exchange(int direction);
    void OnTypeChanged(bool initial);
    void UpdateAxisControls(UINT axisControl, bool ask);
    void OnCurrentListClicked();

    // The formula picker for an axis condition; true on OK. Tests replace it.
    using FormulaPicker = std::function<bool(CCondition& condition, CWnd* parent)>;
    static FormulaPicker& Picker();

    CQVButton m_btnOK;
    CQVButton m_btnCancel;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    int Selection(UINT id) const;
    void Select(UINT id, int index);
    void Fill(UINT id, const std::vector<std::string>& texts);
    std::string SelectedText(UINT id) const;

    CStarFieldObj* m_pDefinition = nullptr;
    CCondition m_xCondition, m_yCondition;
    bool m_bXFormula = false, m_bYFormula = false;
    // The dialog's values (their controls hold them while it shows).
    std::string m_strTitle;
    std::string m_strRangeName;
    int m_nKind = 0, m_nXStat = 0, m_nYStat = 0, m_nXAxis = 0, m_nYAxis = 0, m_nRange = 0;
    int m_nXQuote = 0, m_nYQuote = 0, m_nXFinance = 0, m_nYFinance = 0;
    int m_bToolBar = 1, m_bAutoRefresh = 1, m_bCurrentList = 0;
};
