/*
 * Passes an update's title, text, steps and cancel query on to one owned CProgressWnd, which is
 * hidden when this object is destroyed.
 */
#include "marketdata/ui/ExtProgressWindow.h"

#include "controls/popups/ProgressWnd.h"

CExtProgressWindow::CExtProgressWindow(CWnd* parent) : m_pWnd(std::make_unique<CProgressWnd>(parent, "扩展数据")) {}

CExtProgressWindow::~CExtProgressWindow()
{
    m_pWnd->Hide();
}

void CExtProgressWindow::SetTitle(const std::string& title)
{
    m_pWnd->SetWindowText(title);
}

void CExtProgressWindow::SetRange(int range)
{
    // An empty or negative range becomes 0 to 1, which keeps the maximum above the minimum.
    m_pWnd->SetRange(0, range > 0 ? range : 1);
}

void CExtProgressWindow::SetText(const std::string& text)
{
    m_pWnd->SetText("%s", text.c_str());
}

void CExtProgressWindow::SetPos(int pos)
{
    m_pWnd->SetPos(pos);
}

bool CExtProgressWindow::Cancelled()
{
    return !m_pWnd->PeekAndPump() || m_pWnd->m_bCancelled;
}

void CExtProgressWindow::ResumeAfterCancel()
{
    m_pWnd->m_bCancelled = FALSE;
}
