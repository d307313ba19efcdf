#pragma once
// The composite-condition dialog (251, "条件组合"): the name of a composite
// condition, whether all its groups or one of them must hold, its groups
// with their bar windows, and their conditions. It edits a copy and writes
// it into the given object only on "确定" when the copy is valid; closed
// any other way, the given object stays as it was.

#include "controls/dialogs/QVBaseDialog.h"
#include "screening/ComposeCondition.h"

#include <functional>
#include <memory>

class CConditionTreeCtl;
class QTreeWidget;
class QTreeWidgetItem;

// The groups of a composite condition at the top, their conditions below.
class CCompCondTree {
public:
    void Attach(QTreeWidget* tree) { m_pTree = tree; }
    QTreeWidget* Tree() const { return m_pTree; }
    void Fill(const CComposeCondition& composite);
    QTreeWidgetItem* InsertGroup(CConditionGroup* group);
    QTreeWidgetItem* InsertCondition(CCondition* condition, QTreeWidgetItem* groupItem);
    void UpdateItemText(QTreeWidgetItem* item, bool isGroup);

private:
    QTreeWidget* m_pTree = nullptr;
};

class CCompCondSetDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 251;
    static constexpr UINT IDC_RESET = 1302, IDC_ADD_CONDITION = 1172, IDC_EDIT_CONDITION = 1153,
                          IDC_DELETE = 1166, IDC_GROUP_OR = 1178, IDC_GROUP_AND = 1177, IDC_ADVANCED = 1300,
                          IDC_ADD_GROUP = 1301, IDC_TREE = 1305, IDC_FAR = 1304, IDC_NEAR = 1303, IDC_NAME = 1276,
                          IDC_ALL_AND = 1053, IDC_ALL_OR = 1054;

    explicit CCompCondSetDlg(CWnd* parent = nullptr);
    ~CCompCondSetDlg() override;

    // Before DoModal: the object edited (not owned); the store whose names
    // must stay unique (the program's when null).
    void SetComposeCondition(CComposeCondition* given, const CConditionTreeCtl* store = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    void AddGroup();
    void SetGroupAllMustHold(bool all);
    void AddCondition();
    void EditCondition();
    void DeleteSelected();
    void ToggleSize();
    void SelectItem(QTreeWidgetItem* item);

    // Edits a condition in the formula picker; true on OK (tests put their own).
    std::function<bool(CCondition& condition)> m_pickCondition;

    CComposeCondition* Copy() const { return m_pCopy.get(); }
    CCompCondTree& TreeCtl() { return m_tree; }
    CConditionGroup* CurrentGroup() const { return m_pGroup; }
    bool IsCollapsed() const { return m_bCollapsed; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QTreeWidgetItem* GroupItemOf(const CConditionGroup* group) const;

    CComposeCondition* m_pGiven = nullptr;
    const CConditionTreeCtl* m_pStore = nullptr;
    std::unique_ptr<CComposeCondition> m_pCopy;
    CConditionGroup* m_pGroup = nullptr;
    CCondition* m_pCondition = nullptr;
    bool m_bGroupSelected = true;
    bool m_bCollapsed = true;
    CCompCondTree m_tree;
};
