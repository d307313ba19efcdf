#pragma once
// The block dialog (518): a tab with the block page and, unless it is a
// plain picker, the block colour page and the block combination page. Every
// command that asks the user for a block opens it and reads the chosen block
// (or blocks) after OK.

#include "controls/dialogs/QVBaseDialog.h"
#include "securities/ui/SelectBlockDlg.h"

#include <memory>

class CBlockColorSetDlg;
class CCompBlockDlg;
class QTabWidget;

class CBlockManagerDlg : public CQVBaseDialog {
public:
    static constexpr UINT IDD = 518;
    static constexpr UINT IDC_TABS = 1294;
    CBlockManagerDlg(CWnd* parent, BOOL pickerOnly);
    ~CBlockManagerDlg() override;

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    CSelectBlockDlg* BlockPage() const { return m_pBlockPage.get(); }
    CBlockColorSetDlg* ColorPage() const { return m_pColorPage.get(); }
    CCompBlockDlg* CombinationPage() const { return m_pCombinationPage.get(); }
    QTabWidget* Tabs() const { return m_pTabs; }

    std::string m_strTitle;   // "选择板块" unless the caller names it
    SBlockPickState m_state;  // self-selected mode, ask when none chosen, the chosen block(s)
    CSecBlock* m_pPreset = nullptr; // shown chosen when the dialog opens (when the page lists it)
    BOOL m_bPickerOnly;

private:
    void AddPage(CDialog& page, const std::string& title);

    QTabWidget* m_pTabs = nullptr;
    std::unique_ptr<CSelectBlockDlg> m_pBlockPage;
    std::unique_ptr<CBlockColorSetDlg> m_pColorPage;
    std::unique_ptr<CCompBlockDlg> m_pCombinationPage;
};

// The views repaint names in new block colours or refill changed blocks;
// the shell registers it.
void SetBlockColorsChangedHandler(std::function<void()> handler);
// Runs that handler (block members changed).
void NotifyBlockViews();
