/*
 * Holds one unowned pointer, null until a main frame sets it.
 */
#include "shell/ui/MainFrameServices.h"

namespace {
IMainFrameServices* g_services = nullptr;
}

IMainFrameServices* GetMainFrameServices() { return g_services; }
void SetMainFrameServices(IMainFrameServices* services) { g_services = services; }
