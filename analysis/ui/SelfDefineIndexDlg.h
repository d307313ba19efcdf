#pragma once
// The self-defined index editor (dialog 302, "自定义指数"): the weighting,
// base date, name, code, new-listing days, base value, the two options and
// the member list of one self-defined index. The dialog works on a copy;
// OK checks the input (members, a free code, a name, a base value of 1 to
// 100000), writes the copy into the edited index and saves its .bdx (the old
// file goes when the code changed); a new index is then registered with the
// store. Every refusal keeps the dialog open with the user's input.

#include "acquisition/CustomIndex.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <memory>

class QDateEdit;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

class CSelfDefineIndexDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 302;
    enum : UINT {
        IDC_MODE_FIRST = 1082, // .. 1087, weight modes 0 .. 5
        IDC_MODE_LAST = 1087,
        IDC_SKIP_SUSPENDED = 1088,
        IDC_ADJUST_PRICES = 1089,
        IDC_REFRESH = 1012,
        IDC_ADD = 1013,
        IDC_REMOVE = 1014,
        IDC_WEIGHT = 1015,
        IDC_CODE_SPIN = 1115,
        IDC_LISTING_DAYS = 1182,
        IDC_NAME = 1180,
        IDC_CODE = 1181,
        IDC_BASE_VALUE = 1183,
        IDC_BASE_DATE = 1235,
        IDC_MEMBERS = 1317,
    };

    explicit CSelfDefineIndexDlg(CWnd* parent = nullptr);
    ~CSelfDefineIndexDlg() override;

    // Before DoModal, with m_bNewIndex set for an index being made. The
    // index is kept (not owned) and changed only on OK.
    void SetCustomIndex(CCustomIndex* index);

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The commands, also for tests.
    void ApplyWeightMode();
    void OnAddMembers();
    void OnRemoveMember();
    void OnChangeWeight();
    // The code spin's step (+1 or -1): to the next code no index holds,
    // wrapping between 99 and 1; only for a new index.
    void StepCode(int step);

    CCustomIndex& WorkingCopy() { return *m_pWork; }
    QTreeWidget* MemberList() const { return m_pList; }

    BOOL m_bNewIndex = FALSE;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    uint32_t CheckedMode() const;
    void FillList();
    int SelectedMember() const;

    CCustomIndex* m_pEdited = nullptr;
    std::unique_ptr<CCustomIndex> m_pWork;
    QDateEdit* m_pBaseDate = nullptr;
    QSpinBox* m_pListingDays = nullptr;
    QTreeWidget* m_pList = nullptr;
};

// The editor on the quote list's commands: 23161 "新建自定义指数" makes a
// new index, 23165 "修改指数定义" edits the clicked one; after OK the index
// is computed. Registered by the analysis tools' install.
void InstallSelfDefineIndexCommands();
void RemoveSelfDefineIndexCommands();
