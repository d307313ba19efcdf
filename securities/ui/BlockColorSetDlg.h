#pragma once
// The block colour page (dialog 519): eight rows, each a colour cell and a
// block name cell. A security's name is drawn in the colour of the first
// bound block that holds it. A left click on a colour changes it, on a name
// picks the block; a right click on a name removes the binding. The changes
// reach the block manager only through the block dialog's OK.

#include "platform/gui/Dialog.h"
#include "securities/SecBlockManager.h"

#include <functional>

class QPushButton;

class CBlockColorSetDlg : public CDialog {
public:
    static constexpr UINT IDD = 519;
    static constexpr UINT IDC_FIRST_CELL = 1066; // row i: colour 1066 + 2i, name 1067 + 2i
    explicit CBlockColorSetDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // Writes the working sets back to the block manager.
    void OnOK() override;
    void OnCancel() override {}

    // A left click on row's colour cell or name cell, a right click on its name cell.
    void ClickColor(int row);
    void ClickName(int row);
    void RightClickName(int row);
    void ShowEntries();

    // The colour dialog and the block picker; tests answer here.
    std::function<bool(COLORREF& colour)> m_pickColor;
    std::function<CSecBlock*()> m_pickBlock;

    // The working copy. The page keeps each bound block by name, resolved on
    // OK: the block page beside it may delete a block meanwhile.
    SBlockColorSet m_sets[kBlockColorSetCount];
    std::string m_blockNames[kBlockColorSetCount];
    bool m_bChanged = false;
    std::string NameCellText(int row) const;

protected:
    void BuildControls(const DialogTemplate& tmpl) override;

private:
    QPushButton* m_colorCells[kBlockColorSetCount] = {};
    QPushButton* m_nameCells[kBlockColorSetCount] = {};
};

// The colour scheme's text colour, which unbound sets take.
COLORREF DefaultBlockTextColor();
