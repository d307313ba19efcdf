#pragma once
// The backup page ("数据备份"): the kinds of user files to back up, the
// folder, packed or not, and the weekly backup at start-up. The backup
// itself runs in the program (no shell): into the folder's dated subfolder
// or a dated .zip there.

#include "marketdata/ui/DataPageControls.h"

#include <string>

class CDataBackUpDlg : public CDataPage {
public:
    static constexpr UINT IDD = 546;
    static constexpr UINT IDC_BROWSE = 1006, IDC_RUN = 1007, IDC_WEEKLY = 1102, IDC_COMPRESS = 1103, IDC_FOLDER = 1180;

    explicit CDataBackUpDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnBackup();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

private:
    void OnBrowse();
    std::string m_strFolder;
};
