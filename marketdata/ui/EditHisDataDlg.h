#pragma once
// "编辑历史数据": one stored day bar of a security changed or deleted. OK
// checks the six numbers (all there, numbers, the prices in order) and
// writes the bar into the day file; "删除" takes the day's stored bar out of
// the file. Either way the security's day bars are read again.
//
// Add mode ("新增模拟K线", chosen before DoModal): nothing is stored. The
// bar SetBar gives is the one the new bars follow: the fields start from its
// close on the next weekday. Each OK hands the bar the fields give and the
// group count (1..100) to the opener's handler, which appends the bars and
// moves the bar's time on past them; the dialog shows that time and stays
// open for the next bar.

#include "controls/dialogs/QVBaseDialog.h"
#include "foundation/util/HisData.h"

#include <functional>

class CSecurities;
class QDateEdit;

class CEditHisDataDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 299;
    static constexpr UINT IDC_DATE = 1253, IDC_GROUPS = 1180, IDC_OPEN = 1181, IDC_HIGH = 1182, IDC_LOW = 1183,
                          IDC_CLOSE = 1184, IDC_VOLUME = 1185, IDC_AMOUNT = 1186;
    static constexpr UINT IDC_GROUPS_LABEL = 1066, IDC_GROUPS_UNIT = 1067, IDC_DELETE = 1006, IDC_EXRIGHTS = 1007;

    static constexpr int kMinGroups = 1, kMaxGroups = 100;
    // Appends groups copies of bar for the security and leaves in bar.time
    // the time the next new bar takes.
    using AddBarsHandler = std::function<void(CSecurities* security, SHisData& bar, int groups)>;

    explicit CEditHisDataDlg(CWnd* parent = nullptr);

    void SetBar(CSecurities* security, const SHisData& bar);
    // Before DoModal: add mode, with the handler that takes the new bars.
    void SetAddMode(AddBarsHandler add);
    bool IsAddMode() const { return static_cast<bool>(m_add); }
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDelete();
    // The bar the fields give; false (after telling why) when they give none.
    bool ReadBar(SHisData& bar);

    const SHisData& GetBar() const { return m_bar; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnAddOK(SHisData bar);

    AddBarsHandler m_add;
    CSecurities* m_pSecurity = nullptr;
    SHisData m_bar;
    QDateEdit* m_pDate = nullptr;
};
