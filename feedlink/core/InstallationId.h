#pragma once
// The number the driver sends in its login packet to tell installations apart:
// random, made once and kept in the registry store. It stands where a drive's
// volume serial would identify the machine, which it does not.

#include <cstdint>

// Registry key and value that keep it (decimal text).
inline constexpr const char kInstallationIdKey[] = "HKCU\\Software\\Corvel\\FeedLink";
inline constexpr const char kInstallationIdValue[] = "InstallId";

// The kept id; a new one is made and kept when there is none (or it is not a
// number). 0 when the store can't keep one: then nothing identifies us.
uint32_t DriverInstallationId();
