#pragma once
// What the shell tests share: a Qt core application for the local sockets
// and processes, and a data folder of the test's own with the desktop's
// files kept inside it.

#include "tests/support/TempDir.h"

#include <QCoreApplication>

#include <cstdlib>
#include <string>

namespace shelltest {

inline QCoreApplication& QtApp()
{
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

// A data root and, beside it, the user's data folder the file type goes to.
struct SHome {
    SHome()
    {
        QtApp();
        setenv("XDG_DATA_HOME", dir.File("xdg").c_str(), 1);
    }
    std::string Root() const { return dir.File("home"); }
    std::string File(const std::string& name) const { return Root() + "/" + name; }
    std::vector<std::string> Args() const { return {"--home", Root()}; }
    TempDir dir;
};

} // namespace shelltest
