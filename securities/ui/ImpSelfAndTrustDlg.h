#pragma once
// "自选和委托导入" (dialog 542): what other analysis programs installed for
// this user keep, their self-selected lists and their order programs, taken
// over. The search covers the user's home folder (where such programs live
// on this system, Wine prefixes included) and folders the user adds with
// "手动添加软件" (dialog 544); nothing else is searched. Securities go into
// the chosen self-selected block; each order program is offered to the user
// and joins the list only when confirmed and runnable, and never replaces an
// entry of the same name without asking.

#include "controls/dialogs/QVBaseDialog.h"
#include "securities/SoftFolderScan.h"

#include <functional>
#include <string>
#include <vector>

class CTrustExeParam;
class QComboBox;
class QTreeWidget;

class CManualAddSoftDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 544;
    static constexpr UINT IDC_KIND = 1132, IDC_FOLDER = 1180, IDC_BROWSE = 1006;
    explicit CManualAddSoftDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;
    int m_nKindRow = 0;     // row of the program table
    std::string m_strFolder;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

class CImpSelfAndTrustDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 542;
    static constexpr UINT IDC_LIST = 1317, IDC_BLOCK = 1132, IDC_APPEND = 1053, IDC_REPLACE = 1054,
                          IDC_MANUAL = 1006;
    explicit CImpSelfAndTrustDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // "导入"
    void OnOK() override;
    void OnManualAdd();

    // The folders of the six programs under root: root itself and two levels below.
    void SearchFolder(const std::string& root);
    // One folder read as the kind; false (nothing added) when nothing was found.
    bool ScanSoftFolder(const std::string& folder, uint16_t kind);
    void FillList();
    std::vector<const SImpSoftResult*> CollectChecked() const;

    const std::vector<SImpSoftResult>& Results() const { return m_results; }
    QTreeWidget* List() const { return m_pList; }
    // Where confirmed order programs go; the program's own list by default.
    CTrustExeParam* m_pTrusts = nullptr;
    // The folder searched on opening; the user's home by default.
    std::string m_strSearchRoot;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    // Asks about one found order program; true when it joined the list.
    bool OfferTrustProgram(const STrustProgram& program);

    std::vector<SImpSoftResult> m_results;
    QTreeWidget* m_pList = nullptr;
};

// Command 23458: the dialog; on OK the windows show the changed blocks.
void ShowImpSelfAndTrust();
