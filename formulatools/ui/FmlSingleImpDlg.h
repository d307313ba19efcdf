#pragma once
// "加入指标" (dialog 342): prepares one formula from a .fml file for import.
// It shows the formula's texts, warns when the formula looks ahead
// ("引用了未来数据"), lets the user pick an existing group of its kind or
// name a new one, and import it as a system formula or only temporarily. A
// name clash asks whether to overwrite, else for a new name. It changes only
// the formula it was given; the caller stores it after OK.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;
class QListWidget;

enum : UINT {
    IDD_FML_SINGLE_IMPORT = 342,
    IDC_FMLSI_NAME = 1180,
    IDC_FMLSI_TEMPORARY = 1082,
    IDC_FMLSI_SYSTEM = 1083,
    IDC_FMLSI_USAGE = 1181,
    IDC_FMLSI_DESCRIPTION = 1182,
    IDC_FMLSI_SOURCE = 1183,
    IDC_FMLSI_GROUPBOX = 32891,
    IDC_FMLSI_SUGGESTION = 1276,
    IDC_FMLSI_EXISTING = 1053,
    IDC_FMLSI_GROUPS = 1317,
    IDC_FMLSI_NEW = 1054,
    IDC_FMLSI_NEW_GROUP = 1184,
    IDC_FMLSI_WARNING = 1277,
    IDC_FMLSI_DETAILS = 1006,
};

class CFmlSingleImpDlg : public CQVBaseDialog {
public:
    explicit CFmlSingleImpDlg(CWnd* parent = nullptr);

    // The formula tree the clash and the groups are looked up in (the
    // program's when not set).
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    // Before DoModal.
    void SetFormula(CFormulaObject* formula);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    void OnGroupChoice();

    const std::string& SuggestedGroup() const { return m_strSuggested; }
    const std::string& WarningText() const { return m_strWarning; }
    int GroupChoice() const { return m_nGroupChoice; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFormulaTree* Tree() const;

    QListWidget* m_pGroups = nullptr;
    CQVButton m_btnDetails, m_btnOK, m_btnCancel;
    std::string m_strWarning;
    int m_bTemporary = 0;
    std::string m_strName;
    std::string m_strUsage;
    std::string m_strDescription;
    std::string m_strSource;
    std::string m_strNewGroup;
    int m_nGroupChoice = -1;
    std::string m_strSuggestion;
    int m_bSystem = 0;
    CFormulaObject* m_pFormula = nullptr;
    std::vector<std::string> m_arrGroups;
    std::string m_strSuggested;
    bool m_bNameClash = false;
    CFormulaTree* m_pTree = nullptr;
};
