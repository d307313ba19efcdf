#pragma once
// "导出公式" (dialog 340): the formulas of a formula tree with check boxes;
// the ticked ones are written into a .fml file the user picks. A formula with
// an edit password is exported only with that password; a temporary formula
// stops the export. The preset password ("未设编辑密码的公式均设密码:")
// goes onto the written copies only. The dialog stays open after an export.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;
class QTreeWidget;
class QTreeWidgetItem;

enum : UINT {
    IDD_FML_EXPORT = 340,
    IDC_FMLEXP_TREE = 1252,
    IDC_FMLEXP_PRESET = 1084,
    IDC_FMLEXP_PASSWORD = 1183,
    IDC_FMLEXP_DESCRIPTION = 1180,
    IDC_FMLEXP_USAGE = 1181,
    IDC_FMLEXP_SOURCE = 1182,
    IDC_FMLEXP_HINT = 1066,
};

class CFmlExportDlg : public CQVBaseDialog {
public:
    explicit CFmlExportDlg(CWnd* parent = nullptr);

    // Set by the opener before DoModal: the tree to list (not owned, not
    // changed), the opener's list mode (0: no filter), whether all is ticked.
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    void SetTreeFilter(int listMode) { m_nTreeFilter = listMode; }
    void SetCheckAll(bool all) { m_bCheckAll = all ? TRUE : FALSE; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Asks for the file and writes the ticked formulas; TRUE when written.
    BOOL WriteFmlFile();
    void OnExport();

    QTreeWidget* Tree() const { return m_pList; }
    const std::string& FilePath() const { return m_strFilePath; }
    int ExportedCount() const { return m_nExported; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillTree();
    void OnTreeSelChanged();
    void OnItemChanged(QTreeWidgetItem* item);
    void OnPresetPasswordCheck();
    // The ticked formula items in pre-order.
    std::vector<CFormulaObject*> TickedFormulas() const;
    bool MayExport(const CFormulaObject& formula) const;

    CQVButton m_btnExport;
    CQVButton m_btnClose;
    QTreeWidget* m_pList = nullptr;
    std::string m_strHint;
    int m_bPresetPassword = 0;
    std::string m_strDescription;
    std::string m_strUsage;
    std::string m_strSource;
    std::string m_strPresetPassword;
    int m_nTreeFilter = 0;
    int m_nExported = 0;
    CFormulaTree* m_pTree = nullptr;
    BOOL m_bCheckAll = FALSE;
    CFormulaObject* m_pSelected = nullptr;
    std::string m_strDefExt = "fml";
    std::string m_strFilePath;
    bool m_bPropagating = false;
};

// The main frame's "公式导出": the program's formulas, nothing ticked.
void RunFormulaExport(CFormulaTree* formulas);
// The formula tree's "导出公式": copies of the permanent formulas of a class
// (all classes for -1), of one group when group is not empty, all ticked,
// filtered by the tree's list mode.
void RunFormulaExportOf(const CFormulaTree& formulas, int classIndex, const std::string& group, int listMode);
// A chart's "导出公式": a copy of the one formula, ticked, in a tree of its own.
void RunFormulaExportOfOne(const CFormulaObject& formula, CWnd* parent);
