// The upgrade server's reply: its signature checked against a fixed key (a
// reply that is no signed list is refused), the "Files=" entries parsed and
// every version compared with the host's; a staging list read back from disk
// is refused unless each name is a plain file of the staging.

#include "FuzzSupport.h"

#include "acquisition/StagedUpgrade.h"
#include "acquisition/UpgradeList.h"
#include "foundation/util/VersionNumber.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string list;
    // A key nobody holds the secret of: nothing the fuzzer makes may pass.
    if (VerifyUpgradeList(text, std::string(64, '7'), list))
        __builtin_trap();
    std::vector<UpgradeJob> jobs;
    ParseUpgradeEntries(text, jobs);
    for (const UpgradeJob& job : jobs) {
        uint32_t version = 0;
        ParseVersionNumber(job.version, version);
        const int order = CompareVersionText(FormatVersionNumber(kHostVersion), job.version);
        if (CompareVersionText(job.version, FormatVersionNumber(kHostVersion)) != -order)
            __builtin_trap();
    }
    // The same bytes as a staging list over an empty staging: nothing is applied.
    const std::string upgrade = fuzz::Folder().File("Upgrade") + "/";
    const std::string program = fuzz::Folder().File("program") + "/";
    std::filesystem::create_directories(upgrade + "staged");
    std::filesystem::create_directories(program);
    fuzz::WriteFile(upgrade + "ready", data, size);
    if (ApplyStagedUpgrade(upgrade, program) > 0)
        __builtin_trap();
    return 0;
}
