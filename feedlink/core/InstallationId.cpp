/*
 * Returns the stored decimal id when the whole text parses and lies in 1 to 0xFFFFFFFF, else draws
 * a random one and stores it.
 */
#include "feedlink/core/InstallationId.h"

#include "platform/core/Registry.h"

#include <cstdlib>
#include <random>
#include <string>

uint32_t DriverInstallationId()
{
    std::string stored;
    if (RegGetString(kInstallationIdKey, kInstallationIdValue, stored) && !stored.empty()) {
        char* end = nullptr;
        const unsigned long v = std::strtoul(stored.c_str(), &end, 10);
        if (*end == 0 && v != 0 && v <= 0xFFFFFFFFul)
            return static_cast<uint32_t>(v);
    }
    std::random_device device;
    uint32_t id = 0;
    // 0 is drawn again because it is the return value for a failed store.
    while (id == 0)
        id = static_cast<uint32_t>(device());
    if (!RegSetString(kInstallationIdKey, kInstallationIdValue, std::to_string(id)))
        return 0;
    return id;
}
