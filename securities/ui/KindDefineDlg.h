#pragma once
// The security kinds of the market definitions: the "券种" page of the
// market manager (dialog 350) lists the kinds and, for the selected one,
// every kind block of every market that gives securities that kind; new
// kinds are added, user kinds renamed and deleted in "证券类型定义" (351).
// The first eleven kinds are built in and stay as they are.

#include "controls/dialogs/QVBaseDialog.h"

#include <string>

class CMarketGroup;
class QTreeWidget;
class QListWidget;

class CKindEditDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 351;
    static constexpr UINT IDC_ID = 1180, IDC_NAME = 1181;
    CKindEditDlg(CMarketGroup& group, const void* self, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nId = 11;
    std::string m_strName;
    bool m_bModify = false;

private:
    CMarketGroup& m_group;
    const void* m_pSelf;
};

class CKindDefineDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 350;
    static constexpr UINT IDC_KINDS = 1317, IDC_BLOCKS = 1318, IDC_ADD = 1006, IDC_MODIFY = 1007, IDC_DELETE = 1008;
    static constexpr int kBuiltInKinds = 11;
    CKindDefineDlg(CMarketGroup& group, CWnd* parent = nullptr);
    BOOL OnInitDialog() override;

    void OnAdd();
    void OnModify();
    void OnDelete();
    void UpdateButtons();
    void ShowKindBlocks(unsigned kindId);
    int SelectedRow() const;
    QTreeWidget* Kinds() const { return m_pKinds; }
    QListWidget* Blocks() const { return m_pBlocks; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillKinds(int select);
    void MarkModified();
    CMarketGroup& m_group;
    QTreeWidget* m_pKinds = nullptr;
    QListWidget* m_pBlocks = nullptr;
};
