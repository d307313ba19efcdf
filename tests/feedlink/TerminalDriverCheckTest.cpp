// terminal checks its driver library at start: beside the built driver it
// says nothing about it; alone, or beside a driver of another interface, it
// says what is wrong and still runs.

#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

struct TerminalRun {
    int status = -1;
    std::string output;
};

TerminalRun RunTerminal(const std::string& program, const std::string& home)
{
    TerminalRun run;
    // The window stays open until it is closed: the picture hook ends the run.
    const std::string command = "QT_QPA_PLATFORM=offscreen MORAINE_SCREENSHOT='" + home + ".png' '" + program +
                                "' --home '" + home + "' 2>&1";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[512];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        run.output.append(buffer, n);
    run.status = pclose(pipe);
    return run;
}

TEST(TerminalDriverCheckTest, MissingOrMismatchedDriverIsReportedAtStart)
{
    TempDir home;
    const TerminalRun beside = RunTerminal(TERMINAL_PROGRAM, home.File("beside"));
    EXPECT_EQ(beside.status, 0) << beside.output;
    EXPECT_EQ(beside.output.find("data driver"), std::string::npos) << beside.output;

    TempDir alone;
    const std::string program = alone.File("terminal");
    std::filesystem::copy_file(TERMINAL_PROGRAM, program);
    const TerminalRun missing = RunTerminal(program, home.File("alone"));
    EXPECT_EQ(missing.status, 0) << missing.output;
    EXPECT_NE(missing.output.find("the data driver libfeedlink.so is missing from " + alone.Path()),
              std::string::npos)
        << missing.output;

    std::filesystem::copy_file(OTHER_VERSION_DRIVER, alone.File("libfeedlink.so"));
    const TerminalRun mismatched = RunTerminal(program, home.File("mismatched"));
    EXPECT_EQ(mismatched.status, 0) << mismatched.output;
    EXPECT_NE(mismatched.output.find("does not match this program (interface version 7, expected 1)"),
              std::string::npos)
        << mismatched.output;
}

} // namespace
