#pragma once
// Choosing a folder, on Qt's own file dialog in folder mode (the same look on
// every desktop, and no portal needed). The dialog opens in the start folder
// when one is set, else where the file dialog opens by default.

#include <string>

#include "platform/gui/Wnd.h"

enum : UINT { BIF_RETURNONLYFSDIRS = 0x1, BIF_STATUSTEXT = 0x4, BIF_NEWDIALOGSTYLE = 0x40 };

class QFileDialog;

class CFolderDialog {
public:
    CFolderDialog(const std::string& title, const char* startFolder = nullptr, CWnd* parent = nullptr,
                  UINT flags = BIF_RETURNONLYFSDIRS);
    virtual ~CFolderDialog();

    // At most 259 characters are kept.
    void SetSelectedFolder(const std::string& path);
    // IDOK with the chosen folder in GetFolderPath, IDCANCEL when nothing was
    // chosen, -1 when the choice is no existing folder.
    virtual int DoModal();
    const std::string& GetFolderPath() const { return m_strFinalFolderName; }

protected:
    // The dialog is up: opens the start folder.
    virtual void OnInitialized();
    // The current item changed; with BIF_STATUSTEXT the path shows as the dialog's status.
    virtual void OnSelChanged(const std::string& path);
    // A typed name that names no folder: keeps the dialog open (TRUE) and beeps.
    virtual BOOL OnValidateFailed(const std::string& text);

    // Valid only while DoModal runs.
    QFileDialog* m_pDialog = nullptr;
    std::string m_strTitle;
    std::string m_strInitialFolderName;
    std::string m_strFinalFolderName;
    CWnd* m_pParent;
    UINT m_nFlags;
};
