#pragma once
// "公式导入" (dialog 341, modeless, one at a time): lists the .fml files of
// a folder (kept in option.ini, "公式导入"/"公式导入目录"), shows the
// formulas of the selected file (read when the file is first selected), and
// imports one through "加入指标" or all at once, asking about name clashes
// and missing groups. Every formula read is compiled again from its source
// before it is shown or stored (FmlImportCheck.h). Importing changes only
// the formula tree, never a file; only "删文件" deletes one.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVModelessDlg.h"
#include "formulatools/FmlFile.h"
#include "formulatools/ui/FormulaTreeCtrl.h"

#include <memory>
#include <string>
#include <vector>

class CFormulaObject;
class CFormulaTree;
class QProgressBar;
class QTreeWidget;

enum : UINT {
    IDD_FML_IMPORT = 341,
    IDC_FMLIMP_FOLDER = 1180,
    IDC_FMLIMP_BROWSE = 1013,
    IDC_FMLIMP_NEW_BOX = 32891,
    IDC_FMLIMP_FILES = 1317,
    IDC_FMLIMP_DELETE_FILE = 1012,
    IDC_FMLIMP_FORMULAS = 1318,
    IDC_FMLIMP_EDIT = 1006,
    IDC_FMLIMP_SHOW = 1007,
    IDC_FMLIMP_TEST = 1008,
    IDC_FMLIMP_REMOVE = 1009,
    IDC_FMLIMP_IMPORT = 1010,
    IDC_FMLIMP_IMPORT_ALL = 1011,
    IDC_FMLIMP_PRESENT_BOX = 1299,
    IDC_FMLIMP_INTO_GROUP = 1083,
    IDC_FMLIMP_GROUP = 1181,
    IDC_FMLIMP_PROGRESS = 1215,
};

// One listed .fml file.
struct SFmlFileEntry {
    std::string path;
    std::string fileName;
    std::string versionText;
    bool formulasRead = false;
    uint64_t size = 0;
    uint32_t count = 0;
    std::vector<std::unique_ptr<CFormulaObject>> formulas;
};

class CFmlImportDlg : public CQVModelessDlg {
public:
    explicit CFmlImportDlg(CWnd* parent = nullptr);
    ~CFmlImportDlg() override;

    // The formula tree imported into (the program's when not set).
    void SetFormulaTree(CFormulaTree* tree) { m_pTree = tree; }
    // A folder from the opener, in place of the stored one.
    void SetFolderPath(const std::string& folder);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Reads the entry's header, and with readFormulas its formulas (checked
    // as every import is); force reads again what was read. FALSE when the
    // file is not listed.
    BOOL ReadFmlFile(SFmlFileEntry& entry, bool readFormulas, bool force);
    // Stores one formula of the current file and drops it from the list.
    BOOL ImportFormula(CFormulaObject* formula);

    void ListFolder();
    void SelectFile(int row);
    void SelectFormula(int row);
    void OnBrowse();
    void OnDeleteFile();
    void OnRemoveFormula();
    void OnEditFormula();
    void OnImportOne();
    void OnImportAll();

    const std::string& FolderPath() const { return m_strFolder; }
    const std::vector<std::unique_ptr<SFmlFileEntry>>& Entries() const { return m_entries; }
    SFmlFileEntry* CurrentFile() const { return m_pCurrent; }
    QTreeWidget* FileList() const { return m_pFiles; }
    QTreeWidget* FormulaList() const { return m_pFormulas; }
    CFormulaTreeCtrl& PresentTree() { return m_tree; }
    int ImportedCount() const { return m_nImported; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CFormulaTree* Tree() const;
    void ShowFile(SFmlFileEntry* entry);
    void FillFileList();
    void FillFormulaList();
    CFormulaObject* SelectedFormula() const;
    void FormulasChanged();

    CFormulaTreeCtrl m_tree;
    QProgressBar* m_pProgress = nullptr;
    QTreeWidget* m_pFiles = nullptr;
    QTreeWidget* m_pFormulas = nullptr;
    CQVButton m_btnBrowse, m_btnDeleteFile, m_btnEdit, m_btnShow, m_btnTest, m_btnRemove, m_btnImport, m_btnImportAll;
    std::string m_strFolder;
    int m_bIntoOneGroup = 0;
    std::string m_strGroup;
    std::string m_strSection = "公式导入";
    std::string m_strKey = "公式导入目录";
    bool m_bLoadFolder = true;
    std::vector<std::unique_ptr<SFmlFileEntry>> m_entries;
    SFmlFileEntry* m_pCurrent = nullptr;
    int m_nImported = 0;
    CFormulaTree* m_pTree = nullptr;
};

// The main frame's "公式导入": destroys the dialog left from before, makes a
// new one over the main window (with folder when not empty) and shows it.
CFmlImportDlg* ShowFormulaImport(const std::string& folder = std::string());
CFmlImportDlg* GetFormulaImportDlg();
void DestroyFormulaImportDlg();
