#pragma once
// The application object of `terminal`: start-up reads the command line,
// keeps to one running copy per data folder (a second start hands its
// formula file to the first), applies a staged restore, creates and loads
// every global object in one fixed order, asks for the start-up password,
// runs the weekly backup when it is due and registers the formula file type.
// Shutdown saves the stores in a fixed order, deletes the objects in another
// and restarts the program when that was asked for.

#include "platform/core/DataFolderLock.h"
#include "shell/startup/GlobalObjectTable.h"
#include "shell/runningcopy/RunningCopyChannel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMoraineApp {
public:
    // args: the command line without the program's name.
    explicit CMoraineApp(std::vector<std::string> args = {});
    ~CMoraineApp();
    CMoraineApp(const CMoraineApp&) = delete;
    CMoraineApp& operator=(const CMoraineApp&) = delete;

    // False ends the program: at once when EndsAtOnce (a copy already runs,
    // the password was refused; nothing was created or written), otherwise
    // through ExitInstance. The reason for the user is in Error() (for a
    // hand-over to a running copy, the line that says so).
    bool InitInstance();
    bool CreateGlobalObjects();
    // Saves, deletes, restarts when asked; the exit status.
    int ExitInstance();
    void SaveModifiedStores();
    void DeleteGlobalObjects();
    void RegisterFormulaFileType();

    static bool IsFormulaFile(const std::string& path);

    bool EndsAtOnce() const { return m_bEndAtOnce; }
    int ExitCode() const { return m_nExitCode; }
    const std::string& Error() const { return m_strError; }
    const std::string& DataRoot() const { return m_strRoot; }
    SMoraineGlobals& Globals() { return m_globals; }

    // Each row of the creation, save and delete orders as it ran, as
    // "create 13 CFormulaTree", "save 9 general options", "delete CSecuritiesList".
    const std::vector<std::string>& Trace() const { return m_trace; }

    // What start-up asks of the parts not built into it: the password prompt
    // (the typed text; false for Cancel; without a prompt a set password
    // cannot be given and the start is refused), the import of a formula file
    // handed over by a second start, the clock.
    void SetPasswordPrompt(std::function<bool(std::string& typed)> prompt) { m_passwordPrompt = std::move(prompt); }
    void SetFormulaImporter(std::function<void(const std::string& file)> importer) { m_importer = std::move(importer); }
    // What brings the running copy's main window to the front, maximised
    // and active, when a second start hands over to it (none: nothing shows).
    void SetWindowRaiser(std::function<void()> raise) { m_raiser = std::move(raise); }
    void SetClock(std::function<int64_t()> now) { m_now = std::move(now); }
    // Starts the program anew at exit (by default a detached process of our
    // own executable with the argument list).
    void SetRestartStarter(std::function<bool(const std::string& program, const std::vector<std::string>& args)> start)
    {
        m_restartStarter = std::move(start);
    }
    // The folder the file type is registered below (tests give their own).
    void SetFileTypeFolder(const std::string& folder) { m_strFileTypeFolder = folder; }

    // A restart at exit (the layout and market dialogs, a staged restore).
    static void RequestRestart();
    static bool IsRestartRequested();
    // A second start handed over (file: its formula file, or empty): the
    // main window comes forward, then the import of a formula file is asked.
    void OnFileHandedOver(const std::string& file);

private:
    int64_t Now() const;
    bool CheckStartupPassword();
    // Starts the program again on the same data folder (its lock released first).
    bool StartAgain();
    void RunWeeklyBackupWhenDue();
    void Row(int row, const char* object);
    void Saved(int order, const char* store);
    void Deleted(const char* object);

    std::vector<std::string> m_args;
    std::string m_strRoot;
    std::string m_strError;
    std::string m_strFileTypeFolder;
    bool m_bEndAtOnce = false;
    int m_nExitCode = 0;
    bool m_bCreated = false;
    CDataFolderLock m_folderLock;
    CRunningCopyChannel m_channel;
    SMoraineGlobals m_globals;
    std::vector<std::string> m_trace;
    std::function<bool(std::string&)> m_passwordPrompt;
    std::function<void(const std::string&)> m_importer;
    std::function<void()> m_raiser;
    std::function<int64_t()> m_now;
    std::function<bool(const std::string&, const std::vector<std::string>&)> m_restartStarter;
};
