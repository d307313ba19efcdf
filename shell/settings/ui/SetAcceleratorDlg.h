#pragma once
// The "快捷键" page: the shortcuts by window class, the keystroke of the
// chosen one and a box that takes a new keystroke. "指定新键" assigns it at
// once (refused when taken in the class or globally; an empty box offers to
// clear the key); the windows of the class then take the new table. The
// hide key ("老板键") is registered on the main window.

#include "controls/ui/QVPropertySheet.h"
#include "shell/settings/AccelKeyAssign.h"

#include <functional>

class CAccelGroup;
class CAcceleratorItem;
class CHotKeyEdit;
class QLabel;
class QListWidget;

class CSetAcceleratorDlg : public CQVPropertyPage {
public:
    static constexpr UINT IDD = 291;
    enum : UINT {
        IDC_CLASSES = 1317,
        IDC_COMMANDS = 1319,
        IDC_CURRENT_KEY = 1281,
        IDC_NEW_KEY = 1280,
        IDC_ASSIGN = 1006,
    };

    // hotKeyWindow: where the hide key is registered (null: none can be).
    CSetAcceleratorDlg(CAccelGroup* accelerators, CWnd* hotKeyWindow);

    // The windows of a class take the rebuilt table (the main frame sets it).
    std::function<void(uint16_t context)> m_applyTables;

    BOOL OnInitDialog() override;

    QListWidget* Classes() const { return m_pClasses; }
    QListWidget* Commands() const { return m_pCommands; }
    CHotKeyEdit* CurrentKey() const { return m_pCurrentKey; }
    CHotKeyEdit* NewKey() const { return m_pNewKey; }
    CAcceleratorItem* SelectedItem() const;
    // "指定新键".
    AccelAssignResult OnAssign();

protected:
    void BuildControls(const DialogTemplate& tmpl) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void FillCommands();
    void ShowSelectedKey();

    CAccelGroup* m_pGroup;
    CWnd* m_pHotKeyWindow;
    QListWidget* m_pClasses = nullptr;
    QListWidget* m_pCommands = nullptr;
    CHotKeyEdit* m_pCurrentKey = nullptr;
    CHotKeyEdit* m_pNewKey = nullptr;
    QLabel* m_pHotKeyNote = nullptr;
};
