#pragma once
// "编辑历史数据": one stored day bar of a security changed or deleted. OK
// checks the six numbers (all there, numbers, the prices in order) and
// writes the bar into the day file; "删除" takes the day's stored bar out of
// the file. Either way the security's day bars are read again.

#include "controls/dialogs/QVBaseDialog.h"
#include "foundation/util/HisData.h"

class CSecurities;
class QDateEdit;

class CEditHisDataDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 299;
    static constexpr UINT IDC_DATE = 1253, IDC_GROUPS = 1180, IDC_OPEN = 1181, IDC_HIGH = 1182, IDC_LOW = 1183,
                          IDC_CLOSE = 1184, IDC_VOLUME = 1185, IDC_AMOUNT = 1186;
    static constexpr UINT IDC_GROUPS_LABEL = 1066, IDC_GROUPS_UNIT = 1067, IDC_DELETE = 1006, IDC_EXRIGHTS = 1007;

    explicit CEditHisDataDlg(CWnd* parent = nullptr);

    void SetBar(CSecurities* security, const SHisData& bar);
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
    // The bar the fields give; false (after telling why) when they give none.
    bool ReadBar(SHisData& bar);

    const SHisData& GetBar() const { return m_bar; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CSecurities* m_pSecurity = nullptr;
    SHisData m_bar;
    QDateEdit* m_pDate = nullptr;
};
