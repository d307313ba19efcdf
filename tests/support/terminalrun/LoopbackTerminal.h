#pragma once
// The real program against the loopback quote server, for tests that check
// the whole road from the wire to the stores:
//
//   LoopbackTerminal run({"--markets", "1000", "--securities", "8"});
//   ASSERT_NE(run.Port(), 0);
//   // runs `terminal` until the script's states came and it ended it
//   TerminalRun first = run.Run(600, {{"MORAINE_TYPE_KEYS", "{known:SH600000}{until:online}{end}"}});
//   EXPECT_EQ(first.status, 0) << first.output;
//   ... read the stores under run.DataRoot() ...
//   TerminalRun again = run.Run(600, {{"MORAINE_TYPE_KEYS", "{until:window:list}{end}"}}); // a restart
//
// The constructor starts quoteserver.py on a free loopback port with the
// options given (they are the server's own, see its --help) and makes a fresh
// data folder whose User/Server.ini makes the driver connect to that server
// when the program opens it (AutoConnect=1, the server's default user "test").
// Each Run starts the built `terminal` on that folder under the offscreen
// platform without its splash, lets it run for the seconds given and ends it
// by the exit without the question (stores saved), and waits for it. A test
// waits for what it needs with the scripted user's states (MORAINE_TYPE_KEYS,
// shell/mainframe/ScriptedUser.h) and ends the run with {end}; the seconds
// are then only a bound for a run that hangs, and a wait that never ends
// ends the program with status 3 and a line naming what never came. The
// server runs until the object goes; the folder is removed with it.
//
// Environment hooks of the program a run may set (Run's `environment`):
//   MORAINE_REQUEST_HISTORY=SH600000,SZ000001  ask the driver for the chart
//       history of these codes every second, as a chart window opening them does
//   MORAINE_SCREENSHOT=<png>  a picture of the main window after 3 s, then the
//       end (for scripts/screenshot; a test takes {shot:FILE} once its state came)
//   MORAINE_SHOW_CHART=SH600000,1  shows the code in a chart on that cycle (0 or
//       none: the chart's own), as the quote list's Enter does, once it is known
//   MORAINE_TRADE_LOGIN=<user id>  logs in the saved trading account of that
//       user id, as the login dialog will (trading/ui/TradingWiring.h); with the
//       server's --broker-port the paper broker answers it

#include "tests/support/TempDir.h"
#include "tests/support/quoteserver/QuoteServerProcess.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct TerminalRun {
    // The program's exit status; -1 when it did not end by itself (killed
    // by a signal, or by this harness because it ran far past its time).
    int status = -1;
    // Its standard output and standard error, as they came.
    std::string output;
};

class LoopbackTerminal {
public:
    explicit LoopbackTerminal(const std::vector<std::string>& serverArgs = {});
    LoopbackTerminal(const LoopbackTerminal&) = delete;
    LoopbackTerminal& operator=(const LoopbackTerminal&) = delete;

    // The server's port; 0 when it did not start.
    uint16_t Port() const { return m_server.Port(); }
    // The paper broker's port when the server was given "--broker-port 0";
    // call once (QuoteServerProcess::ReadBrokerPort).
    uint16_t ReadBrokerPort() { return m_server.ReadBrokerPort(); }
    // The program's data folder (its --home), absolute.
    const std::string& DataRoot() const { return m_root; }
    // A path inside the data folder.
    std::string File(const std::string& relative) const { return m_root + "/" + relative; }

    // Whether the driver connects when the program opens it (on at first):
    // off, a run works on what the folder holds.
    void SetAutoConnect(bool on);

    // Runs the program for `seconds`; `environment` adds or replaces
    // variables of its environment ("NAME", "value").
    TerminalRun Run(int seconds, const std::vector<std::pair<std::string, std::string>>& environment = {}) const;

    // The paths this harness uses, known at build time.
    static const char* ProgramPath();
    static const char* ServerScriptPath();

private:
    QuoteServerProcess m_server;
    TempDir m_folder;
    std::string m_root;
};
