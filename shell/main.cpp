// The workstation program.

#include "acquisition/DriverLibraryCheck.h"
#include "foundation/util/FolderUtil.h"
#include "platform/core/DataFolderLock.h"
#include "platform/core/DataRoot.h"
#include "shell/TerminalLifecycle.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    PinCNumericLocale();
    std::string root = ResolveDataRoot(args);

    if (!DirectoryExists(root)) {
        CreateDirectoryTree(root);
        if (!DirectoryExists(root)) {
            std::fprintf(stderr, "terminal: cannot create the data folder %s\n", root.c_str());
            return 1;
        }
    }

    // One running copy per data folder: a second one would write the same
    // files under the first one's feet.
    CDataFolderLock folderLock;
    int holder = 0;
    CDataFolderLock::Result locked = folderLock.Acquire(root, &holder);
    if (locked != CDataFolderLock::acquired) {
        std::fprintf(stderr, "terminal: %s\n", folderLock.RefusalText(locked, root, holder).c_str());
        return 1;
    }

    CTerminalLifecycle lifecycle;
    std::string error;
    if (!lifecycle.Start(root, error)) {
        std::fprintf(stderr, "terminal: %s\n", error.c_str());
        return 1;
    }
    std::printf("Moraine data folder: %s\n", root.c_str());
    // The program runs on without its driver, but says so now rather than
    // when the receiver is first opened.
    std::string driverProblem;
    if (!CheckDriverLibrary(GetExecutableDirectory(), driverProblem))
        std::fprintf(stderr, "terminal: %s\n", driverProblem.c_str());
    lifecycle.Shutdown();
    return 0;
}
