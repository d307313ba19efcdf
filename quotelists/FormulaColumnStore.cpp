/*
 * Holds one process-wide store pointer in an atomic; the store is never deleted here.
 */
#include "quotelists/FormulaColumnStore.h"

#include <atomic>

namespace {
std::atomic<IFormulaColumnStore*> g_store{nullptr};
}

void SetFormulaColumnStore(IFormulaColumnStore* store) { g_store.store(store); }
IFormulaColumnStore* GetFormulaColumnStore() { return g_store.load(); }
