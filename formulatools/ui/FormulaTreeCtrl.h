#pragma once
// The formula tree every formula-picking dialog embeds: the formulas of the
// four kinds with their groups, the K-line patterns, the composite
// conditions and the finance and realtime items, as the tree mode the owner
// sets lists them (FormulaTreeModes.h). Its context menu creates, edits,
// deletes, renames and moves formulas and groups, sets the common lists,
// shows the check report and searches (also Ctrl+F).
//
// Items point at formulas by their item data only until the next refill;
// the tree refills after each change it makes. What it hands out (the
// selected formula) is good until the formula tree next changes: keep the
// formula's name and kind class to find it again later.
//
// The owner window, when set, receives WM_FORMULA_TREE_SELCHANGED (wParam 0,
// lParam 0) after every selection change and then reads the tree's state.

#include "controls/ui/BaseTreeCtrl.h"
#include "controls/ui/SearchDlg.h"
#include "formulatools/FormulaTreeBuild.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CFmlEditDlg;
class CFormulaObject;
class CFormulaTree;
class CMenu;

inline constexpr UINT WM_FORMULA_TREE_SELCHANGED = 0x466;
inline constexpr UINT IDC_FORMULA_TREE = 1252;

class CFormulaTreeCtrl : public CBaseTreeCtrl, public ISearchTarget {
public:
    CFormulaTreeCtrl();
    ~CFormulaTreeCtrl() override;

    // The formula tree shown; null: the program's (FormulaToolServices).
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    CFormulaTree* FormulaTree() const;
    void SetOwner(CWnd* owner) { m_pOwner = owner; }

    // Sets the editable flag (mode 1), changes the mask, makes the
    // placeholders it needs, applies the style and fills the tree.
    void SetTreeMode(uint16_t mode);
    void SetListMode(uint16_t mode);
    // The dialogs' light colours (the default) or the management panel's dark
    // ones; takes effect with the next SetTreeMode.
    void SetLightStyle(bool light) { m_bLightStyle = light ? 1 : 0; }
    // Adds the items; existing ones stay.
    void FillTree();
    // Every item deleted and added again; then the program's main tree when it is another.
    void Refill();
    // For a window kept between openings: fills this tree again when the
    // formulas differ from those it was filled with (one saved or deleted
    // elsewhere meanwhile), the selected formula kept. True when it refilled.
    bool RefillIfChanged();
    void CollapseKinds();

    FormulaTreeItemKind GetItemKind(HTREEITEM item);
    HTREEITEM FindFormulaItem(const CFormulaObject* formula) const;
    BOOL SelectFormula(const CFormulaObject* formula);
    void SetCurrentFormula(CFormulaObject* formula);
    HTREEITEM SelectNextFormula();
    HTREEITEM SelectPreviousFormula();

    // Asks first for a system formula, checks the edit password, then opens the editor.
    void EditFormula(CFormulaObject* formula);
    void ScreenWithSelected(CFormulaObject* formula, const void* composite);
    void ShowSelectedOnChart(CFormulaObject* formula, const void* composite);
    // Formulas open in editor dialogs of the tree's own, one per formula (the
    // default), or in the program's formula editor window.
    void SetModelessEditor(bool on) { m_bModelessEditor = on ? 1 : 0; }
    bool UsesModelessEditor() const { return m_bModelessEditor != 0; }
    // The editor dialog open on the formula, or null.
    CFmlEditDlg* EditorOf(const CFormulaObject* formula) const;
    // An editor dialog closed: the next edit may reuse it.
    void ReleaseEditor(CFmlEditDlg* editor);
    // The editor saved a formula: a new one started here enters the tree; the files are saved.
    void OnFormulaSaved(CFormulaObject* formula);
    void ToggleCommonFormula(CFormulaObject* formula, int which);
    void EditParamGuide();
    void EditUsageNote();

    // ISearchTarget: direction 0 up, 1 down.
    void FindFromSearchBox(const std::string& text, int direction) override;

    // State the owner reads after a selection notice.
    uint32_t KindMask() const { return m_dwKindMask; }
    uint16_t ListMode() const { return m_wListMode; }
    uint16_t TreeMode() const { return m_wTreeMode; }
    bool IsEditable() const { return m_bEditable != 0; }
    FormulaTreeItemKind CurrentItemKind() const { return m_wItemKind; }
    FormulaTreeItemKind PreviousItemKind() const { return m_wPrevItemKind; }
    int SelectedConditionKind() const { return m_nSelCondKind; }
    const std::string& SelectedItemText() const { return m_strSelItemText; }
    CFormulaObject* SelectedFormula() const { return m_pSelFormula; }
    const void* SelectedComposite() const { return m_pSelComposite; }
    const void* SelectedPattern() const { return m_pSelPattern; }
    CFormulaObject* FinancePlaceholder() const { return m_pFinance.get(); }
    CFormulaObject* RealtimePlaceholder() const { return m_pRealtime.get(); }
    CSearchDlg* SearchBox() const { return m_pSearch.get(); }

    // The menu of the item (menu 230's popup by item kind), with its checks,
    // texts and greying; false for an item kind without one.
    bool BuildContextMenu(HTREEITEM item, CMenu& menu);
    // A command of the tree's menus on the selected item; false for one the tree does not carry out.
    bool RunCommand(UINT id);
    void ShowSearch();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    QWidget* CreateWidget(QWidget* parent, Qt::WindowFlags flags) override;
    void OnSelChanged(HTREEITEM item) override;
    void OnContextMenu(CWnd* wnd, CPoint screenPoint) override;
    void OnUpdateCmdUI(CCmdUI* cmdUI) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void AddNodes(const SFormulaTreeNode& node, HTREEITEM parent);
    void OnDoubleClick(HTREEITEM item);
    CFormulaObject* FormulaOf(HTREEITEM item) const;
    int ClassIndexOf(HTREEITEM item) const;
    HTREEITEM StepFormula(HTREEITEM from, bool forward, bool composites) const;
    HTREEITEM WalkItems(HTREEITEM from, bool forward, const std::function<bool(HTREEITEM)>& wanted) const;
    HTREEITEM TopItem() const;
    void NewGroup(HTREEITEM kindItem);
    void NewFormula(HTREEITEM item);
    void DeleteGroup(HTREEITEM item);
    void DeleteFormula(HTREEITEM item);
    void RenameGroup(HTREEITEM item);
    void MoveFormula(HTREEITEM item);
    void ShowCheckReport(HTREEITEM item);
    void ExpandBelow(HTREEITEM item, bool expand);
    // After formulas left the tree or changed group: the files marked, the
    // tree refilled, the holders told.
    void AfterFormulasChanged();
    void OpenEditorDialog(CFormulaObject* formula, bool isNew);

    CFormulaTree* m_pTree = nullptr;
    uint32_t m_dwKindMask = kDefaultFormulaKindMask;
    uint16_t m_wListMode = FLM_BY_GROUP;
    FormulaTreeItemKind m_wItemKind = FTI_NONE;
    FormulaTreeItemKind m_wPrevItemKind = FTI_NONE;
    uint16_t m_wTreeMode = 0;
    int m_nSelCondKind = -1;
    std::string m_strSelItemText;
    uint32_t m_bEditable = 0;
    uint32_t m_bGroupBy = 1;
    uint32_t m_bLightStyle = 1;
    COLORREF m_crLeaf = RGB(48, 48, 48);
    COLORREF m_crBranch = RGB(0, 0, 64);
    CWnd* m_pOwner = nullptr;
    CFormulaObject* m_pSelFormula = nullptr;
    CFormulaObject* m_pCurrentFormula = nullptr;
    const void* m_pSelComposite = nullptr;
    const void* m_pSelPattern = nullptr;
    // The group a new formula started here goes into when it is saved.
    std::string m_strNewFormulaParent;
    int m_nNewFormulaClass = -1;
    std::unique_ptr<CSearchDlg> m_pSearch;
    std::unique_ptr<CFormulaObject> m_pFinance;
    std::unique_ptr<CFormulaObject> m_pRealtime;
    // A formula made by "新建公式" while its editor is open; it enters the tree when saved.
    std::unique_ptr<CFormulaObject> m_pNewFormula;
    bool m_bFilling = false;
    std::string m_strFilledWith; // the formulas of the last fill (FormulaTreeContents)
    uint32_t m_bModelessEditor = 1;
    // The editor dialogs made so far, each with whether it is open on a formula.
    std::vector<std::pair<std::unique_ptr<CFmlEditDlg>, bool>> m_editors;
};

// Before a formula opens for editing: a system formula asks first, a locked
// one asks its password (an old lock word converted marks the tree changed).
// False when the user declined.
bool ConfirmFormulaEdit(CFormulaObject& formula, CFormulaTree* tree);
