/*
 * Holds the one executor shared by the whole process, null until one is registered.
 */
#include "chartcore/KeyboardViews.h"

namespace {
KeyboardItemExecutor g_executor = nullptr;
}

void SetKeyboardItemExecutor(KeyboardItemExecutor executor) { g_executor = executor; }
KeyboardItemExecutor GetKeyboardItemExecutor() { return g_executor; }
