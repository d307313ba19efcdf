/*
 * Keeps the installed hot-key service in one atomic pointer, which it never deletes.
 */
#include "shell/accel/HotKeyService.h"

#include <atomic>

namespace {
std::atomic<IHotKeyService*> g_service{nullptr};
}

IHotKeyService* GetHotKeyService() { return g_service.load(); }

IHotKeyService* SetHotKeyService(IHotKeyService* service) { return g_service.exchange(service); }
