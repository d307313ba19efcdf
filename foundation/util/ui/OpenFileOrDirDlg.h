#pragma once
// "打开文件" (dialog 540): shown after the program wrote a file (a list
// export, a data export), it tells so and offers to open the file or the
// folder that holds it with the desktop's program.

#include "platform/gui/Dialog.h"

#include <functional>
#include <string>

class COpenFileOrDirDlg : public CDialog {
public:
    static constexpr UINT IDD = 540;
    static constexpr UINT IDC_MESSAGE = 1066, IDC_OPEN_FILE = 1, IDC_CLOSE = 2, IDC_OPEN_FOLDER = 3;
    explicit COpenFileOrDirDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override; // 打开文件
    void OnOpenFolder();

    std::string m_strMessage;
    std::string m_strCaption;
    std::string m_strPath;
    std::string m_strFolder; // derived from the path when shown

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};

// The dialog for a file just written, with the message and caption given
// (modal, over the main window unless a parent is given).
void ShowOpenFileOrDir(const std::string& caption, const std::string& message, const std::string& path,
                       CWnd* parent = nullptr);

// What ShowOpenFileOrDir does instead of the dialog (tests record the
// calls); an empty function restores the dialog. Gives the previous one.
using OpenFileOrDirShower = std::function<void(const std::string& caption, const std::string& message,
                                               const std::string& path)>;
OpenFileOrDirShower SetOpenFileOrDirShower(OpenFileOrDirShower shower);
