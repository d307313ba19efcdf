/*
 * Keeps the registered cipher and password prompt in file-level variables; the cipher getter
 * returns a reference, so later registrations show through it.
 */
#include "formula/FormulaLockServices.h"

namespace {
FormulaTextCipher g_cipher;
FormulaPasswordPrompt g_prompt = nullptr;
}

void SetFormulaTextCipher(const FormulaTextCipher& cipher)
{
    g_cipher = cipher;
}

const FormulaTextCipher& GetFormulaTextCipher()
{
    return g_cipher;
}

void SetFormulaPasswordPrompt(FormulaPasswordPrompt prompt)
{
    g_prompt = prompt;
}

FormulaPasswordPrompt GetFormulaPasswordPrompt()
{
    return g_prompt;
}
