#pragma once
// The keyboard wizard ("键盘精灵"): a small modal window in the owner's
// bottom-right corner with an edit and the list of candidates, narrowed as
// the user types. It never carries a choice out (typed cycle forms aside):
// it copies the chosen entry into the caller's result.

#include "platform/gui/Dialog.h"
#include "shell/keyboard/KeyboardCandidates.h"

#include <memory>
#include <string>

class QListView;
class CKeyboardListModel;

class CKeyboardDlg : public CDialog {
public:
    enum : UINT { IDD = 203, IDC_TEXT = 1180, IDC_LIST = 1317 };

    CKeyboardDlg(const SKeyboardSources& sources, CWnd* owner);
    ~CKeyboardDlg() override;

    uint32_t m_dwMask = 0;
    // The text the wizard opens with: the typed key, or an input method's commit.
    std::string m_strOpening;
    SKeyboardItem* m_pResult = nullptr;

    BOOL OnInitDialog() override;
    void OnOK() override;
    const CKeyboardCandidates& Candidates() const { return m_candidates; }
    std::string GetTypedText() const { return m_strText; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnEditUpdate();
    void ShowCandidates(bool showAll);

    SKeyboardSources m_sources;
    CKeyboardCandidates m_candidates;
    std::string m_strText;
    CWnd* m_pOwner = nullptr;
    QListView* m_pList = nullptr;
    std::unique_ptr<CKeyboardListModel> m_model;
    bool m_bUpdating = false;
};

// Registers dialog template 203 (once).
void RegisterKeyboardDlgTemplate();
