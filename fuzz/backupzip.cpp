// A backup archive unpacked for a restore: the input is the .zip. Only the
// backup's own file names may come out, straight into the unpack folder;
// anything written elsewhere, or under another name, ends the run.

#include "FuzzSupport.h"

#include "shell/backup/BackupArchive.h"
#include "shell/backup/DataBackup.h"

#include <cstdlib>
#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::QuietMessageBoxes();
    namespace fs = std::filesystem;
    const std::string root = fuzz::Folder().Path();
    const std::string zip = fuzz::WriteFile(root + "/backup.zip", data, size);
    const std::string folder = root + "/temp/backup/";
    const SBackupArchiveUnpack unpack = UnpackBackupArchive(zip, folder);
    if (unpack.result == BackupArchiveResult::refused && unpack.extracted != 0)
        std::abort();
    fs::create_directories(root + "/temp");
    for (const auto& e : fs::directory_iterator(root))
        if (e.path().filename() != "backup.zip" && e.path().filename() != "temp")
            std::abort();
    for (const auto& e : fs::directory_iterator(root + "/temp"))
        if (e.path().filename() != "backup")
            std::abort();
    if (fs::exists(folder))
        for (const auto& e : fs::directory_iterator(folder))
            if (!e.is_regular_file() || !IsBackupFileName(e.path().filename().string()))
                std::abort();
    return 0;
}
