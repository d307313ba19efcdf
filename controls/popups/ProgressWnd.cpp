/*
 * Builds a progress window out of Qt child widgets and keeps its bar, caption and cancelled state
 * in step with a caller's loop. The position setters all go through UpdatePos, while the button
 * and closing the window end in Cancel, as does Escape seen by PeekAndPump. Cancel hides the
 * window but does not destroy it, so the caller can still read m_bCancelled afterwards. If the
 * window could not be created, the setters return without effect because they test IsWindow first.
 */
#include "controls/popups/ProgressWnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <cstdarg>

#include "platform/core/MessageBox.h"
#include "platform/core/Registry.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GuiApp.h"
#include "platform/gui/QtConvert.h"
#include "platform/gui/TextMetrics.h"
#include "platform/text/Format.h"

namespace {

// Catches Escape typed while PeekAndPump runs the queue.
class EscapeWatch : public QObject {
public:
    // Just noted here; PeekAndPump acts on it once the queue has run and the filter is off.
    bool seen = false;
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
            seen = true;
            // Swallows the key press so that no widget handles the same Escape.
            return true;
        }
        return false;
    }
};

} // namespace

std::string CProgressWnd::ProfileKey() { return "HKCU\\Software\\Corvel\\" + ProductTitle() + "\\Settings"; }

// An empty title keeps the default one. The children are made before Layout, which looks them up
// by id, and Layout runs before PlaceWindow, which needs the final window size to centre it or
// check a stored position.
CProgressWnd::CProgressWnd(CWnd* parent, const std::string& title, BOOL smooth)
{
    if (!title.empty())
        m_strTitle = title;
    if (!CreateEx(WS_EX_DLGMODALFRAME | WS_EX_TOPMOST | WS_EX_NOACTIVATE, m_strTitle, WS_POPUP | WS_CAPTION,
                  CRect(0, 0, 390, 130), parent))
        return;
    SetBackgroundColor(GetSysColor(COLOR_BTNFACE));
    SetClassCursor(LoadCursor(IDC_APPSTARTING));
    QWidget* w = GetWidget();
    auto* text = new QLabel(w);
    text->setProperty("moraine_ctrl_id", IDC_TEXT);
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* bar = new QProgressBar(w);
    bar->setProperty("moraine_ctrl_id", IDC_PROGRESS);
    bar->setTextVisible(false);
    bar->setRange(m_nMinValue, m_nMaxValue);
    bar->setStyleSheet(smooth ? QString() : QStringLiteral("QProgressBar::chunk { width: 8px; margin: 1px; }"));
    if (m_bCancelButton) {
        auto* button = new QPushButton(ToQString(m_strCancel), w);
        button->setProperty("moraine_ctrl_id", IDC_CANCEL);
        button->setFocusPolicy(Qt::TabFocus);
        // The click is turned into the command message that OnCommand expects from a button.
        QObject::connect(button, &QPushButton::clicked, button,
                         [this] { SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CANCEL, BN_CLICKED), 0); });
    }
    Layout(m_nNumTextLines, 300);
    PlaceWindow();
    ShowWindow(SW_SHOWNA);
    UpdateWindow();
}

// Destroying the window here, while the object is still a CProgressWnd, lets this class's
// OnDestroy save the position; in the base destructor the override would no longer be reached.
CProgressWnd::~CProgressWnd() { DestroyWindow(); }

// Places the text on top and the bar and button in a row below it. With 4 lines of height 16 and a
// text width of 300, the text spans 10 to 310 across and 10 to 74 down, the row starts at 84, and
// the client area is 320 wide. The 30 added to the height is the margin above, the gap between and
// the margin below.
void CProgressWnd::Layout(int lines, int textWidth)
{
    const LOGFONT& font = GetLogFont();
    ITextMetricsProvider& tm = TextMetricsProvider();
    const int lineH = tm.Metrics(font).tmHeight;
    const int textH = lines * lineH;
    const CSize capExt = tm.TextExtent(font, m_strCancel + "  ");
    const int btnW = capExt.cx + 4 * GetSystemMetrics(SM_CXEDGE);
    const int btnH = capExt.cy + 3 * GetSystemMetrics(SM_CYEDGE);
    const CRect textRc(10, 10, 10 + textWidth, 10 + textH);
    const CRect btnRc(textRc.right - btnW, textRc.bottom + 10, textRc.right, textRc.bottom + 10 + btnH);
    const int edge = GetSystemMetrics(SM_CYEDGE);
    const CRect barRc(10, btnRc.top + edge, btnRc.left - 10, btnRc.bottom - edge);
    if (CWnd* t = GetDlgItem(IDC_TEXT))
        t->MoveWindow(textRc);
    if (CWnd* b = GetDlgItem(IDC_CANCEL))
        b->MoveWindow(btnRc);
    if (CWnd* p = GetDlgItem(IDC_PROGRESS))
        p->MoveWindow(barRc);
    // The client area; the window keeps its top-left corner.
    GetWidget()->resize(textWidth + 20, textH + btnH + 30);
}

void CProgressWnd::PlaceWindow()
{
    QWidget* w = GetWidget();
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    std::string xs, ys;
    if (m_bPersistentPosition && RegGetString(ProfileKey(), "X", xs) && RegGetString(ProfileKey(), "Y", ys)) {
        const int x = static_cast<int>(ParseInt(xs)), y = static_cast<int>(ParseInt(ys));
        // A stored position counts only if the whole window fits on the screen. With a screen
        // width of 1920 and a window width of 320, x may be at most 1600; anything else falls
        // through to the centre.
        if (x >= 0 && y >= 0 && x + w->width() <= sw && y + w->height() <= sh) {
            w->move(x, y);
            return;
        }
    }
    w->move((sw - w->width()) / 2, (sh - w->height()) / 2);
}

// Needs a live window to read the rectangle from, so it has to run before the window is gone.
void CProgressWnd::SavePosition()
{
    if (!IsWindow() || !m_bPersistentPosition)
        return;
    CRect rc;
    GetWindowRect(&rc);
    RegSetString(ProfileKey(), "X", Format("%d", rc.left));
    RegSetString(ProfileKey(), "Y", Format("%d", rc.top));
}

void CProgressWnd::SetRange(int lower, int upper, int step)
{
    if (!IsWindow())
        return;
    m_nMinValue = lower;
    m_nMaxValue = upper;
    m_nStep = step;
    // The bar never gets an upper bound below its lower one. The members keep the values as given,
    // and UpdatePos reports 0 percent when they span nothing.
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS)))
        bar->setRange(lower, std::max(lower, upper));
}

// Returns the step that was in force before; StepIt uses the new one from its next call.
int CProgressWnd::SetStep(int step)
{
    int old = m_nStep;
    if (IsWindow())
        m_nStep = step;
    return old;
}

// Returns the previous position. A window hidden by Hide comes back with the next position set.
int CProgressWnd::UpdatePos(int pos)
{
    if (!IsWindow())
        return m_nPos;
    if (!IsWindowVisible())
        ShowWindow(SW_SHOWNA);
    const int old = m_nPos;
    m_nPos = pos;
    int percent = 0;
    // Adding 0.5 rounds to the nearest percent for positions at or above the minimum: position 33
    // in 0 to 200 is 16.5, which becomes 17.
    if (m_nMaxValue > m_nMinValue)
        percent = static_cast<int>(static_cast<double>(m_nPos - m_nMinValue) * 100.0 / (m_nMaxValue - m_nMinValue) + 0.5);
    // The caption is rewritten only when the whole percent changes, which spares a long loop a
    // title update on every step.
    if (percent != m_nPrevPercent) {
        m_nPrevPercent = percent;
        SetWindowText(Format("%s [%d%%]", m_strTitle.c_str(), percent));
    }
    if (auto* bar = qobject_cast<QProgressBar*>(GetDlgItemWidget(IDC_PROGRESS)))
        bar->setValue(std::clamp(pos, bar->minimum(), bar->maximum()));
    return old;
}

int CProgressWnd::SetPos(int pos) { return UpdatePos(pos); }
int CProgressWnd::OffsetPos(int offset) { return UpdatePos(m_nPos + offset); }
int CProgressWnd::StepIt() { return UpdatePos(m_nPos + m_nStep); }

void CProgressWnd::SetText(const char* fmt, ...)
{
    if (!IsWindow())
        return;
    va_list args;
    va_start(args, fmt);
    std::string text = FormatV(fmt, args);
    va_end(args);
    if (text.size() > 511) { // the line holds 512 characters with its end mark
        size_t cut = 511;
        // Steps back over UTF-8 continuation bytes so that no character is split. If a three-byte
        // character starts at byte 510, byte 511 is a continuation, the cut moves to 510 and the
        // whole character is dropped.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.resize(cut);
    }
    SetDlgItemText(IDC_TEXT, text);
}

std::string CProgressWnd::GetText() const { return GetDlgItemText(IDC_TEXT); }

// Resets the window for another run; until m_bCancelled is cleared, PeekAndPump returns FALSE
// without handling events.
void CProgressWnd::Clear()
{
    if (!IsWindow())
        return;
    SetDlgItemText(IDC_TEXT, "");
    SetPos(0);
    m_bCancelled = FALSE;
    UpdateWindow();
}

void CProgressWnd::Hide()
{
    if (IsWindow() && IsWindowVisible())
        ShowWindow(SW_HIDE);
}

// Saves the position first, then raises the flag, so a loop that polls it stops at its next check.
void CProgressWnd::Cancel()
{
    SavePosition();
    m_bCancelled = TRUE;
    Hide();
    if (CWnd* main = AfxGetMainWnd())
        main->SetForegroundWindow();
}

BOOL CProgressWnd::PeekAndPump(BOOL cancelOnEscape)
{
    // An event handled below may call back into this method; the nested call returns the current
    // state instead of running the queue again.
    if (m_pumping || m_bCancelled)
        return !m_bCancelled;
    m_pumping = true;
    EscapeWatch watch;
    if (cancelOnEscape)
        QCoreApplication::instance()->installEventFilter(&watch);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // The filter lives on this stack frame and must be off the application before the method
    // returns.
    if (cancelOnEscape)
        QCoreApplication::instance()->removeEventFilter(&watch);
    m_pumping = false;
    // The cancel button may already have been handled while the queue ran, in which case Cancel is
    // not repeated.
    if (watch.seen && !m_bCancelled)
        Cancel();
    return !m_bCancelled;
}

BOOL CProgressWnd::OnCommand(WPARAM wParam, LPARAM)
{
    if (LOWORD(wParam) == IDC_CANCEL && HIWORD(wParam) == BN_CLICKED) {
        Cancel();
        return TRUE;
    }
    return FALSE;
}

void CProgressWnd::OnDestroy() { SavePosition(); }

void CProgressWnd::OnClose() { Cancel(); }
