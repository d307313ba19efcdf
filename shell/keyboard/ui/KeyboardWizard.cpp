/*
 * Opens the wizard dialog and gathers the characters that lead to it. OnTypedChar collects UTF-8
 * text in m_strPending, and a zero timer hands it to the callback in one call. Characters arriving
 * during that call go to the shared g_typeAhead, which TakeWizardTypeAhead empties.
 */
#include "shell/keyboard/ui/KeyboardWizard.h"

#include "platform/text/Gbk.h"
#include "shell/accel/QuickToolState.h"
#include "shell/keyboard/ui/KeyboardDlg.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace {
CKeyboardWizard* g_wizard = nullptr;
std::string g_typeAhead;
}

std::string TakeWizardTypeAhead()
{
    std::string text;
    text.swap(g_typeAhead);
    return text;
}

CKeyboardWizard* GetKeyboardWizard() { return g_wizard; }
void SetKeyboardWizard(CKeyboardWizard* wizard) { g_wizard = wizard; }

BOOL CKeyboardWizard::RunKeyboardWizard(uint32_t mask, const std::string& opening, SKeyboardItem* result,
                                        CWnd* owner) const
{
    SKeyboardSources sources = m_sources;
    // sources is a copy, so the chart and full-screen state of this opening do not stay in the
    // service. An owner that is no chart view gives null here.
    sources.chart = dynamic_cast<IKeyboardChartOwner*>(owner);
    if (const IQuickToolProgram* program = GetQuickToolProgram())
        sources.fullScreen = program->IsFullScreen();
    CKeyboardDlg dlg(sources, owner);
    dlg.m_dwMask = mask;
    dlg.m_strOpening = opening;
    dlg.m_pResult = result;
    // OK alone is not a choice: the kind must also be set. A kind left over from an earlier run
    // would count as one, hence the caller's clearing.
    return dlg.DoModal() == IDOK && result && result->kind != 0;
}

BOOL CKeyboardWizard::RunKeyboardWizard(uint32_t mask, int firstChar, SKeyboardItem* result, CWnd* owner) const
{
    std::string opening;
    if (firstChar > 0)
        AppendUtf8(opening, static_cast<char32_t>(firstChar));
    return RunKeyboardWizard(mask, opening, result, owner);
}

// Lets a queued open see whether its opener still exists.
struct CKeyboardOpener::SAlive {
    bool alive = true;
    // One reference belongs to the opener and one to each queued call. With a call queued the
    // count is 2; the opener's destructor makes it 1, and the call then frees the block.
    int refs = 1;
    void Release()
    {
        if (--refs == 0)
            delete this;
    }
};

CKeyboardOpener::~CKeyboardOpener()
{
    if (m_pAlive) {
        m_pAlive->alive = false;
        m_pAlive->Release();
    }
}

bool CKeyboardOpener::OnTypedChar(char32_t ch)
{
    const bool wanted = (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch >= 0x80;
    if (!wanted)
        return false;
    if (m_bOpen) {
        // The wizard is being built and has not the keyboard yet.
        AppendUtf8(g_typeAhead, ch);
        return true;
    }
    AppendUtf8(m_strPending, ch);
    if (m_bPending)
        return true;
    m_bPending = true;
    if (!m_pAlive)
        m_pAlive = new SAlive;
    SAlive* alive = m_pAlive;
    ++alive->refs;
    // Every character of one commit is delivered before the event loop runs again.
    QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
        if (alive->alive) {
            std::string text;
            // The pending state is reset before the callback, because afterwards the opener's
            // members may be touched only if alive->alive still holds.
            text.swap(m_strPending);
            m_bPending = false;
            m_bOpen = true;
            m_open(m_context, text); // may delete the opener with its view
            g_typeAhead.clear(); // what no wizard took is not typed into the next
            if (alive->alive)
                m_bOpen = false;
        }
        alive->Release();
    });
    return true;
}
