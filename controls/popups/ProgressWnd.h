#pragma once
// A popup progress window for long loops on the GUI thread: a text line, a
// progress bar and a cancel button. The caption shows "title [n%]"; the caller
// polls m_bCancelled between steps and calls PeekAndPump to stay responsive.
// The window's last position is kept in the application profile, section
// "Settings", values "X" and "Y".

#include <QProgressBar>
#include <string>

#include "platform/gui/Wnd.h"

class CProgressWnd : public CWnd {
public:
    // parent null: owned by the main window.
    CProgressWnd(CWnd* parent, const std::string& title, BOOL smooth = FALSE);
    ~CProgressWnd() override;

    void SetRange(int lower, int upper, int step = 1);
    int SetStep(int step);
    int SetPos(int pos);
    int OffsetPos(int offset);
    int StepIt();
    void SetText(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void Clear();
    void Hide();
    // Handles waiting events; Escape cancels when asked. FALSE once cancelled.
    BOOL PeekAndPump(BOOL cancelOnEscape = TRUE);
    void Cancel();

    int GetPos() const { return m_nPos; }
    int GetPercent() const { return m_nPrevPercent; }
    std::string GetText() const;

    BOOL m_bCancelled = FALSE;

    static constexpr UINT IDC_TEXT = 11;
    static constexpr UINT IDC_PROGRESS = 12;
    static constexpr UINT IDC_CANCEL = 10;
    // Where the position is stored (the application profile's "Settings").
    static std::string ProfileKey();

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;
    void OnClose() override;

private:
    void Layout(int lines, int textWidth);
    void PlaceWindow();
    void SavePosition();
    int UpdatePos(int pos);

    std::string m_strTitle = " 进程 ";
    std::string m_strCancel = " 取消 ";
    BOOL m_bCancelButton = TRUE;
    BOOL m_bPersistentPosition = TRUE;
    int m_nPos = 0;
    int m_nPrevPercent = 0;
    int m_nStep = 1;
    int m_nMaxValue = 100;
    int m_nMinValue = 0;
    int m_nNumTextLines = 4;
    bool m_pumping = false;
};
