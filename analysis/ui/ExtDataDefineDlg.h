#pragma once
// The properties of one extended-data item ("扩展数据属性", dialog 284, or
// "横向统计数据属性" for a statistic item): the formula chosen in the
// formula tree with its parameters, period and output line, the name, the
// options, the ex-rights treatment or the rank form, the no-data fill and
// the range of blocks it runs over; a statistic item has its method instead
// of the rank choices. The dialog edits its own copy: the item changes only
// when the opener calls Exchange(item, 1) after OK.

#include "screening/Condition.h"
#include "screening/ui/FormulaTreeDlg.h"

#include <string>
#include <vector>

class CExtDefineData;
class CSecBlock;
class QButtonGroup;

class CExtDataDefineDlg : public CFormulaTreeDlg {
public:
    static constexpr UINT IDD = 284;
    enum : UINT {
        IDC_INTRADAY = 1082, IDC_ADJUSTED = 1083, IDC_RANK = 1084, IDC_NAME = 1180, IDC_DEFAULT = 1181,
        IDC_RANGE = 1182, IDC_SET_RANGE = 1006, IDC_TREATMENT_GROUP = 1068, IDC_EXRIGHTS_FIRST = 1053,
        IDC_RANK_NATURAL = 1056, IDC_RANK_SCALED = 1057, IDC_FILL_PREVIOUS = 1058, IDC_FILL_DEFAULT = 1059,
        IDC_METHOD_CAPTION = 1075, IDC_METHOD = 1137,
    };
    // Every formula of the tree with its period and output line.
    static constexpr uint16_t kTreeMode = 8;

    // mode: 1 a per-security item, 0 a statistic item.
    explicit CExtDataDefineDlg(int mode = 1, CWnd* parent = nullptr);
    ~CExtDataDefineDlg() override;

    // direction 0: the item into the dialog (remembered); 1: the dialog back
    // into the item. The formula's parameters, class, period and output line
    // go back only when a formula is chosen.
    void Exchange(CExtDefineData* item, int direction);

    BOOL OnInitDialog() override;
    void OnOK() override { OnPageOK(); }
    void OnCancel() override { OnPageCancel(); }
    // "设置范围": the block picker on the range blocks.
    void OnSetRange();

    int m_nMode = 1;
    BOOL m_bIntraday = FALSE;
    BOOL m_bAdjusted = FALSE;
    BOOL m_bRank = FALSE;
    int m_nExRights = 0;
    int m_nRankForm = 0;   // the rank radios' index, or the statistic method
    int m_nNoDataFill = 0;
    float m_fDefault = 1.0f;
    std::string m_strName;
    std::string m_strRange;
    std::vector<CSecBlock*> m_arrRangeBlocks;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnPageOK() override;
    void OnPageCancel() override { EndDialog(IDCANCEL); }
    void UpdateItemControls() override;

private:
    void EnableByRules();
    void ControlsToValues();
    void ShowTreatment();
    // The chosen formula with its values, period and output line into the
    // dialog's condition; false when nothing valid is chosen.
    bool ReadItemFormula();

    CExtDefineData* m_pItem = nullptr;
    CCondition m_condition;
    QButtonGroup* m_pExRightsGroup = nullptr;
    QButtonGroup* m_pRankGroup = nullptr;
};
