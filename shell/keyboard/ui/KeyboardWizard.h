#pragma once
// The keyboard wizard service of the application: opens the wizard over a
// window and gives the chosen entry back. It keeps only where candidates
// come from (set at start-up); every opening is a fresh dialog.

#include "platform/core/WinTypes.h"
#include "shell/keyboard/KeyboardSources.h"

#include <string>

class CWnd;

class CKeyboardWizard {
public:
    void SetSources(const SKeyboardSources& sources) { m_sources = sources; }
    const SKeyboardSources& GetSources() const { return m_sources; }

    // Runs the wizard modally over the owner with the text typed so far (a
    // key, or an input method's commit); TRUE only when an entry was chosen.
    // An owner that is a chart view (IKeyboardChartOwner) adds its schemes and
    // pages and takes typed cycle forms. The caller clears result first.
    BOOL RunKeyboardWizard(uint32_t mask, const std::string& opening, SKeyboardItem* result, CWnd* owner) const;
    // The same for one character (0: open empty).
    BOOL RunKeyboardWizard(uint32_t mask, int firstChar, SKeyboardItem* result, CWnd* owner) const;

private:
    SKeyboardSources m_sources;
};

// The application's service; null before start-up has made it.
CKeyboardWizard* GetKeyboardWizard();
void SetKeyboardWizard(CKeyboardWizard* wizard);

// Gathers the characters a view receives while no wizard is open and opens
// it once they are all in: an input method commits several characters at
// once ("浦发"), and they must open one wizard with all of them, not one per
// character. A view calls OnTypedChar from OnChar; the wizard opens from the
// event loop right after, and the callback gets the typed text.
// The characters typed while a wizard is being opened, before it has the
// keyboard: the wizard takes them after the text that opened it.
std::string TakeWizardTypeAhead();

class CKeyboardOpener {
public:
    using OpenFn = void (*)(void* context, const std::string& text);
    CKeyboardOpener(CWnd* view, OpenFn open, void* context) : m_pView(view), m_open(open), m_context(context) {}
    ~CKeyboardOpener();
    // True when the character was taken (letters, digits, and any non-ASCII character).
    bool OnTypedChar(char32_t ch);
    bool IsPending() const { return m_bPending; }

private:
    CWnd* m_pView;
    OpenFn m_open;
    void* m_context;
    std::string m_strPending;
    bool m_bPending = false;
    bool m_bOpen = false;
    struct SAlive;
    SAlive* m_pAlive = nullptr;
};
