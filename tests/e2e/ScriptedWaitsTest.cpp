// The scripted user's waits in the real program: a wait for a state that
// never comes ends the run once its cap has passed, with status 3 and a line
// naming what never came, and a script asking for a state there is no such
// thing as ends at once the same way; a state that holds lets the script on.

#include "tests/support/TempDir.h"
#include "tests/support/terminalrun/LoopbackTerminal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct SWaitCase {
    const char* script;     // with FILE for a file that never comes
    int status;             // the run's exit status
    const char* said;       // what its output says, with FILE for the file
};

std::string WithFile(std::string text, const std::string& file)
{
    for (size_t at = text.find("FILE"); at != std::string::npos; at = text.find("FILE", at + file.size()))
        text.replace(at, 4, file);
    return text;
}

TEST(ScriptedWaits, AWaitPastItsCapEndsTheRunNamingWhatNeverCame)
{
    // The cap of one second is the subject of the first case.
    const SWaitCase cases[] = {
        {"{until:window:window}{cap:1}{until:file:FILE}{end}", 3, "gave up after 1 s waiting for the file FILE"},
        {"{until:window:window}{until:weather:fine}{end}", 3, "no such state to wait for: {until:weather:fine}"},
        {"{until:window:window}{until:online}{end}", 0, "Moraine data folder"},
    };
    LoopbackTerminal terminal({"--markets", "1000", "--securities", "4"});
    ASSERT_NE(terminal.Port(), 0);
    TempDir dir;
    const std::string never = dir.File("never-written");
    for (const SWaitCase& c : cases) {
        SCOPED_TRACE(c.script);
        const TerminalRun run = terminal.Run(600, {{"MORAINE_TYPE_KEYS", WithFile(c.script, never)}});
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(WithFile(c.said, never)), std::string::npos) << run.output;
    }
}

} // namespace
