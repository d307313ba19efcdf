#pragma once
// Runs one of the checked-in Python readers over a file the program wrote:
// the expected texts go to the script as a JSON file, the script reads the
// file with Python's own modules and says whether they agree.

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "platform/core/File.h"

namespace pycheck {

inline std::string JsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
            out += escaped;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

inline std::string JsonRows(const std::vector<std::vector<std::string>>& rows)
{
    std::string out = "[";
    for (size_t r = 0; r < rows.size(); ++r) {
        out += r ? ",[" : "[";
        for (size_t c = 0; c < rows[r].size(); ++c)
            out += (c ? "," : "") + JsonString(rows[r][c]);
        out += "]";
    }
    return out + "]";
}

// Debian's interpreter, which the Debian packages scripts/install-deps adds
// (numpy, pandas) are installed for; whatever "python3" the PATH finds first
// may be another one.
inline std::string Interpreter()
{
    return access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3";
}

struct Result {
    int exitCode = -1;
    std::string output;
};

// python3 script file expectedJsonFile, with the expected JSON written beside the file.
inline Result Run(const std::string& script, const std::string& file, const std::string& expectedJson)
{
    const std::string expected = file + ".expected.json";
    Result result;
    if (!WriteFileAtomically(expected, expectedJson))
        return result;
    const std::string command = Interpreter() + " '" + script + "' '" + file + "' '" + expected + "' 2>&1";
    FILE* p = popen(command.c_str(), "r");
    if (!p)
        return result;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        result.output.append(buffer, n);
    const int status = pclose(p);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// What python3 script file prints (standard output and error).
inline std::string Output(const std::string& script, const std::string& file)
{
    std::string out;
    FILE* p = popen((Interpreter() + " '" + script + "' '" + file + "' 2>&1").c_str(), "r");
    if (!p)
        return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    pclose(p);
    return out;
}

} // namespace pycheck
