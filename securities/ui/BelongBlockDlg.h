#pragma once
// The blocks that hold one security ("所属分类板块", dialog 373), with the
// security's share of each: one modeless window for the whole program, made
// on first use and kept; it follows the security it is given.

#include "controls/dialogs/QVModelessDlg.h"
#include "securities/BelongBlockRows.h"

class QComboBox;
class QTreeWidget;

class CBelongBlockDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 373;
    static constexpr UINT IDC_KINDS = 1132, IDC_LIST = 1317, IDC_COPY = 1006;
    explicit CBelongBlockDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void UpdateTitle();
    void FillList();
    void OnColumnClick(int column);
    void OnDblClk();
    void OnCopy();

    // The security shown; kept by its full code too and found again at each
    // fill, so that a security deleted meanwhile is not read.
    void SetSecurity(CSecurities* security);
    CSecurities* m_pSecurity = nullptr;
    std::string m_strFullCode;
    std::vector<SBelongBlockRow> m_rows;
    bool m_bAscending = false;
    QTreeWidget* List() const { return m_pList; }
    QComboBox* Kinds() const { return m_pKinds; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void ShowRows();
    QComboBox* m_pKinds = nullptr;
    QTreeWidget* m_pList = nullptr;
};

// The chart's and the quote list's command: the program's one window gets the
// security, is made when missing or renewed, and shown restored.
void ShowBelongBlocks(CSecurities* security);
// The program's window when it was made; null before.
CBelongBlockDlg* GetBelongBlockDlg();
// Destroys the window with the main window.
void DestroyBelongBlockDlg();
