#pragma once
// The wizard's first page (template 114): the formula tree in its test mode
// with the period and the parameters. Saving checks the choice on an
// interpreter of the page's own, never the one the test workers claim.

#include "screening/ui/FormulaTreeDlg.h"

class CTradeSysBaseModel;

class CTradeSysTestXzff : public CFormulaTreeDlg {
public:
    static constexpr UINT IDD = 114;
    explicit CTradeSysTestXzff(CWnd* parent = nullptr);
    ~CTradeSysTestXzff() override;

    void SetModel(CTradeSysBaseModel* model) { m_pModel = model; }
    BOOL OnInitDialog() override;
    void Load();
    // The choice into the model's buy condition; the caption the wizard
    // takes is left in caption. False with the refusal told.
    BOOL Save(std::string* caption = nullptr);

private:
    CTradeSysBaseModel* m_pModel = nullptr;
};

// Whether a test period may be tested: day bars or longer.
bool IsTestablePeriod(uint16_t period);
