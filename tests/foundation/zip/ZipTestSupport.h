#pragma once
// What the zip tests share: files of known bytes, and an independent
// zipper and checker (Python's zipfile, Info-ZIP's unzip) run on a script.

#include "platform/core/File.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ziptest {

inline std::string Bytes(size_t n, unsigned seed = 1)
{
    std::string s(n, '\0');
    unsigned x = seed;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Half text, half noise: some of it compresses and some does not.
        s[i] = (i / 1000) % 2 ? char(x >> 16) : char('a' + (i % 7));
    }
    return s;
}

inline bool HavePython()
{
    return std::system("python3 -c 'import zipfile' > /dev/null 2>&1") == 0;
}

// Runs a command and gives its standard output and exit status.
inline int RunCommand(const std::string& command, std::string& out)
{
    out.clear();
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return -1;
    char buf[4096];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, got);
    int rc = pclose(p);
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// Runs a Python program (written to scriptPath) with the given arguments.
inline int RunPython(const std::string& scriptPath, const std::string& program, const std::string& args,
                     std::string& out)
{
    WriteFileAtomically(scriptPath, program);
    return RunCommand("python3 '" + scriptPath + "' " + args + " 2>&1", out);
}

} // namespace ziptest
