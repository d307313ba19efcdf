// The workstation program.

#include "acquisition/DriverLibraryCheck.h"
#include "platform/core/DataRoot.h"
#include "shell/MoraineApp.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    QCoreApplication qt(argc, argv);
    PinCNumericLocale();

    CMoraineApp app(args);
    if (!app.InitInstance()) {
        if (!app.Error().empty())
            std::fprintf(stderr, "terminal: %s\n", app.Error().c_str());
        if (app.EndsAtOnce()) {
            // Nothing was saved and nothing may be: end without the exit sequence.
            std::fflush(nullptr);
            _exit(app.ExitCode());
        }
        app.ExitInstance();
        return 1;
    }
    std::printf("Moraine data folder: %s\n", app.DataRoot().c_str());
    // The program runs on without its driver, but says so now rather than
    // when the receiver is first opened.
    std::string driverProblem;
    if (!CheckDriverLibrary(GetExecutableDirectory(), driverProblem))
        std::fprintf(stderr, "terminal: %s\n", driverProblem.c_str());
    return app.ExitInstance();
}
