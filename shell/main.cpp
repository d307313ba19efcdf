// The workstation program.

#include "platform/core/DataRoot.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    PinCNumericLocale();
    std::string root = ResolveDataRoot(args);
    SetDataRoot(root);

    // Make sure the data root exists (every parent too).
    std::string path;
    for (size_t i = 0; i <= root.size(); ++i) {
        if (i == root.size() || (root[i] == '/' && i > 0)) {
            path = root.substr(0, i);
            mkdir(path.c_str(), 0755);
        }
    }
    struct stat st;
    if (stat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        std::fprintf(stderr, "terminal: cannot create the data folder %s\n", root.c_str());
        return 1;
    }
    std::printf("Moraine data folder: %s\n", root.c_str());
    return 0;
}
