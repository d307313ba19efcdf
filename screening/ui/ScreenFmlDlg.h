#pragma once
// The screening formula page (template 110): the selection page in its
// screening mode with a hint line that says what the chosen kind of
// condition selects. It writes what the user built into a composite
// condition its host owns (the condition screening dialog, later the
// securities pool's transfer dialog).

#include "screening/ui/FormulaTreeDlg.h"

class CScreenFmlDlg : public CFormulaTreeDlg {
public:
    static constexpr UINT IDD = 110;
    static constexpr UINT IDC_HINT = 1143;

    explicit CScreenFmlDlg(CWnd* parent = nullptr);
    ~CScreenFmlDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    // Set by the host once the page exists; not owned.
    void SetHostCondition(CComposeCondition* host) { m_pHostCondition = host; }
    void ShowComposeCondition(const CComposeCondition* composite);
    // With read: the page's choice into the host condition (1, or 0 leaving
    // it as it was when nothing usable is chosen). Without: the host
    // condition shown on the page.
    BOOL ReadComposeCondition(BOOL read);
    const std::string& HintText() const { return m_strHint; }

protected:
    void OnTreeSelectionChanged() override;

private:
    void UpdateHint();

    std::string m_strHint;
    CComposeCondition* m_pHostCondition = nullptr;
};
