#pragma once
// The modeless designer of a window's layout page ("设计版面", dialog 428):
// one checkable row per window kind of the catalogue; the checked rows are
// the sheets of the selected cell; buttons add cells beside it, fill an
// empty page, save, save under another name and go back to the saved page.
// It keeps no state of the page: the page, its cells and its changed mark
// are the design view's.

#include "controls/dialogs/QVModelessDlg.h"

#include <cstdint>
#include <vector>

class ILayoutDesignView;
class QTreeWidget;
class QTreeWidgetItem;

class CDesignLayoutDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 428;
    static constexpr UINT IDC_KINDS = 1317, IDC_DESCRIPTION = 1297;
    static constexpr UINT IDC_SAVE_AS = 1011, IDC_SAVE = 1010, IDC_REVERT = 1009;
    static constexpr UINT IDC_ADD_BELOW = 1008, IDC_ADD_RIGHT = 1007, IDC_ADD = 1006;

    CDesignLayoutDlg(CWnd* parent, ILayoutDesignView* view);

    BOOL OnInitDialog() override;
    // The view's selected cell shown: the buttons that fit it and the ticks
    // of the sheets it holds.
    void RefreshSelection();
    // "设计版面 (scheme/page)", " *" when changed.
    void UpdateCaption(bool modified);
    // Leaving the designer: a changed page is saved or given up (asked).
    void OnCancel() override;

    QTreeWidget* Kinds() const { return m_pKinds; }
    // The catalogue's window kind of a row; 0 outside the list.
    static uint16_t KindOfRow(int row);
    // The row of a kind; -1 when the catalogue has none.
    static int RowOfKind(uint16_t kind);
    std::vector<uint16_t> CheckedKinds() const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnRowChecked(QTreeWidgetItem* item);
    void OnAddBeside(unsigned positionCmd);
    void SetTicks(const std::vector<uint16_t>& kinds);
    void EnableControl(UINT id, bool enable);

    ILayoutDesignView* m_pView; // borrowed: the view owns the designer
    QTreeWidget* m_pKinds = nullptr;
    bool m_bHandlingCheck = false;
};
