#pragma once
// Version numbers: an unsigned 32-bit major * 100000000 + minor * 1000000 + build,
// shown "major.minor.build". Header-only, so the data driver, which links no
// library of the workstation, builds them from this same definition.

#include <cstdint>
#include <cstdio>
#include <string>

constexpr uint32_t kHostVersion = 200120505; // 2.0.120505

constexpr uint32_t GetVersionMajor(uint32_t v) { return v / 100000000u; }
constexpr uint32_t GetVersionMinor(uint32_t v) { return (v - GetVersionMajor(v) * 100000000u) / 1000000u; }
constexpr uint32_t GetVersionBuild(uint32_t v)
{
    return v - GetVersionMajor(v) * 100000000u - GetVersionMinor(v) * 1000000u;
}

inline std::string FormatVersionNumber(uint32_t v)
{
    char buf[40];
    int n = std::snprintf(buf, sizeof buf, "%u.%u.%u", GetVersionMajor(v), GetVersionMinor(v), GetVersionBuild(v));
    return std::string(buf, n > 0 ? static_cast<size_t>(n) : 0);
}
