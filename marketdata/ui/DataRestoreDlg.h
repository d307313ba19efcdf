#pragma once
// The restore page ("数据恢复"): the kinds of user files to take back from a
// backup folder or a backup .zip. Of an archive only the backup's own file
// names at its root are unpacked (an archive with a name that leads outside
// is refused whole); the files are staged and put in place when the program
// starts again. Layouts are backed up but never restored, so their box is
// not offered here.

#include "marketdata/ui/DataPageControls.h"

#include <string>

class CDataRestoreDlg : public CDataPage {
public:
    static constexpr UINT IDD = 547;
    static constexpr UINT IDC_BROWSE = 1006, IDC_PATH = 1180;

    explicit CDataRestoreDlg(CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // "执行操作", the page's OK.
    void OnOK() override { OnRestore(); }
    void OnRestore();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    void OnBrowse();
};

// The folder an archive is unpacked into for a restore: the temp folder and
// the archive's title, or "restore" where the title could name no folder of its own.
std::string RestoreUnpackFolder(const std::string& tempFolder, const std::string& archivePath);
