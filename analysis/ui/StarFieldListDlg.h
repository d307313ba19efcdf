#pragma once
// The saved star fields by name (dialog 509 "星空图"): the one the user picks
// by OK or a double click; OK with nothing selected says "请选择文件" and
// stays open. The open and delete commands and the region use it.

#include "controls/common/QVButton.h"
#include "controls/dialogs/QVBaseDialog.h"

class CStarFieldGroup;
class CStarFieldObj;

class CStarFieldListDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 509;
    static constexpr UINT IDC_LIST = 1317;

    explicit CStarFieldListDlg(CStarFieldGroup* group, CWnd* parent = nullptr);
    ~CStarFieldListDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;

    // The definition picked (in the group), null until OK.
    CStarFieldObj* Chosen() const { return m_pChosen; }

    CQVButton m_btnOK;
    CQVButton m_btnCancel;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    CStarFieldGroup* m_pGroup = nullptr;
    CStarFieldObj* m_pChosen = nullptr;
};

// The program's saved star fields (set by the wiring; null before).
CStarFieldGroup* GetStarFieldGroup();
void SetStarFieldGroup(CStarFieldGroup* group);
