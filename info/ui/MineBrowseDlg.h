#pragma once
// The info-mine window ("信息地雷", dialog 484): one security's dated
// announcements and reports, newest first, with the selected item's text
// below as plain text. One modeless window for the whole program, made on
// first use and kept; the chart window that opened it gives it its security,
// and its buttons step through the items and through the chart's securities.

#include "controls/dialogs/QVModelessDlg.h"
#include "info/InfoMineObj.h"

#include <string>

class QObject;
class QPlainTextEdit;
class QTreeWidget;

class CMineBrowseDlg : public CQVModelessDlg {
public:
    static constexpr UINT IDD = 484;
    static constexpr UINT IDC_PREV_ITEM = 1006, IDC_NEXT_ITEM = 1007, IDC_PREV_SECURITY = 1008,
                          IDC_NEXT_SECURITY = 1009, IDC_TEXT = 1316, IDC_LIST = 1317;
    explicit CMineBrowseDlg(CWnd* parent = nullptr);
    ~CMineBrowseDlg() override;

    BOOL OnInitDialog() override;
    // Remembers the security and loads its info mine (folder: see CInfoMineObj).
    BOOL SetSecurity(CSecurities* security, const std::string& folder = std::string());
    // The list from the loaded entries, the caption "信息地雷-<name>", the
    // text cleared, then the first item selected and its text shown.
    void FillList();
    // Previous / next item: see the buttons.
    void OnPrevItem();
    void OnNextItem();
    // The selected item's text, when it is not empty (a content file still
    // on its way leaves the text as it was).
    void ShowSelectedText();
    // Digits and letters open the keyboard wizard; a chosen security is shown
    // in the active chart window. True when the key was taken.
    bool OnTypedKey(int key);

    const CInfoMineObj& Mine() const { return m_mine; }
    CSecurities* Security() const { return m_pSecurity; }
    QTreeWidget* List() const { return m_pList; }
    QPlainTextEdit* TextPane() const { return m_pText; }

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void SelectRow(int row);
    int SelectedRow() const;

    CInfoMineObj m_mine;
    CSecurities* m_pSecurity = nullptr; // borrowed
    std::string m_strFolder;
    QTreeWidget* m_pList = nullptr;
    QPlainTextEdit* m_pText = nullptr;
    QObject* m_pKeyFilter = nullptr;
};

// The chart's info-mine command: the program's one window gets the security,
// is made when missing, filled, and shown.
void ShowInfoMineFor(CSecurities* security);
// The program's window; null before it was made.
CMineBrowseDlg* GetMineBrowseDlg();
// Registers 23336 信息地雷 (the chart's command, its tool button and Alt+I).
void InstallMineBrowser();
// Destroys the window with the main window and takes the command out.
void RemoveMineBrowser();
