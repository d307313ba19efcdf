#pragma once
// The list-column dialog ("列表栏目定制", dialog 321): the fields that may be
// columns on the left, the grid's columns on the right; fields move between
// the two lists and the chosen ones are put in order. The caller reads the
// chosen field ids after OK and rebuilds the page's columns from them. The
// lists follow the rules of ColumnChooser.h.
//
// CCustomView, the view of the custom-view windows, lives here too: a view
// with nothing of its own beyond the view base.

#include "controls/dialogs/QVBaseDialog.h"
#include "shell/ui/BaseView.h"

#include <cstdint>
#include <vector>

class CQVReportGridCtrl;
class QListWidget;

class CCustomColHeadDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 321;
    static constexpr UINT IDC_CURRENT = 1317, IDC_AVAILABLE = 1318, IDC_ADD = 1007, IDC_REMOVE = 1006,
                          IDC_UP = 1008, IDC_DOWN = 1009, IDC_TOP = 1010, IDC_BOTTOM = 1011,
                          IDC_AVAILABLE_TITLE = 1146, IDC_CURRENT_TITLE = 1147;
    explicit CCustomColHeadDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;

    CQVReportGridCtrl* m_pGrid = nullptr; // set by the caller
    std::vector<uint32_t> m_chosenIds;    // from the grid; after OK, from the current list

    QListWidget* Available() const { return m_pAvailable; }
    QListWidget* Current() const { return m_pCurrent; }
    // The buttons as the lists and selections allow.
    void UpdateButtons();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void Fill(QListWidget* list, const std::vector<uint32_t>& ids, const std::vector<int>& selected);
    std::vector<int> Selected(QListWidget* list) const;
    void Move(int button);

    QListWidget* m_pAvailable = nullptr;
    QListWidget* m_pCurrent = nullptr;
    std::vector<uint32_t> m_available;
    std::vector<uint32_t> m_current;
};

class CCustomView : public CBaseView {
    QV_DECLARE_DYNAMIC(CCustomView)
public:
    CCustomView() = default;
};
