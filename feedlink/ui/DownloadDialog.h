#pragma once
// The data download window: the kinds and the date range the user picks, the
// download of them for every security the driver knows (DownloadRun), with
// progress, and the start button that stops it again.

#include "feedlink/core/DownloadRun.h"
#include "platform/gui/Dialog.h"

#include <cstdint>
#include <memory>

class FeedSession;
class QDateTimeEdit;

class DownloadDialog : public CDialog, private DownloadView {
public:
    enum : UINT { IDD = 1002, IDC_START = 1000, IDC_FROM = 1009, IDC_TO = 1015, IDC_PROGRESS = 1010,
                  IDC_STATUS = 1002, IDC_MINUTES = 1004, IDC_TICKS = 1007, IDC_TICK_HISTORY = 1026,
                  IDC_MIN1 = 1027, IDC_MIN5 = 1028, IDC_DAY = 1029, IDC_FINANCE = 1030, IDC_EXRIGHTS = 1031,
                  IDC_BLOCKS = 1032, IDC_F10 = 1033 };

    explicit DownloadDialog(FeedSession& session, CWnd* parent = nullptr);
    ~DownloadDialog() override;

    DownloadRun& Run() { return *m_run; }
    // Seconds since 1970; initially five days ago and now.
    void SetDates(uint32_t start, uint32_t end);
    // A running download stops with the status.
    void StopDownload(const std::string& status)
    {
        if (m_run->IsRunning())
            m_run->StopDownload(status);
    }

    BOOL OnInitDialog() override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnClose() override;
    void OnCancel() override;

private:
    void ShowDownloadStatus(const std::string& text) override;
    void SetDownloadProgress(size_t range, size_t position) override;
    void DownloadRunning(bool running) override;
    void OnStart();

    std::unique_ptr<DownloadRun> m_run;
    uint32_t m_start = 0;
    uint32_t m_end = 0;
    QDateTimeEdit* m_from = nullptr;
    QDateTimeEdit* m_to = nullptr;
};
