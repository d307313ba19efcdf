#pragma once
// What the data maintenance windows need from later parts of the program:
// the market close, the backup and restore of the user's files, and ending
// the program so that a staged restore is applied at the next start. The
// application registers them at start-up; a service not registered makes its
// button say that the feature is not there yet.

#include <cstdint>
#include <functional>
#include <string>

class CWnd;

// The close's progress as the running close reports it (it may run on a
// worker thread); Step returns false once the user cancelled.
class ICloseWorkProgress {
public:
    virtual ~ICloseWorkProgress() = default;
    virtual void Reset(const std::string& text, int range) = 0;
    virtual bool Step() = 0;
    virtual void Hide() = 0;
};

struct SCloseWorkChoice {
    bool saveTicks = false;
    bool save1Min = false;
    bool save5Min = false;
    bool saveDay = false;
    bool saveExtData = false;
    std::string markets; // codes, each followed by ','
};

enum class CloseWorkOutcome { done, cancelled, nothing };

struct SDataMaintenanceServices {
    // The market close over the chosen markets; tells a cancel itself.
    std::function<CloseWorkOutcome(const SCloseWorkChoice& choice, ICloseWorkProgress& progress)> closeMarket;
    // True when the close can compute today's extended data.
    std::function<bool()> canSaveExtData;
    // Backs the groups up below folder (with a trailing '/'), packed or not;
    // true when every file was copied (then "备份完成!" was shown).
    std::function<bool(bool compress, uint32_t groups, const std::string& folder)> backup;
    // Unpacks from a backup archive into folder only the files a restore
    // takes; -2 when a hostile entry name refused the archive (nothing
    // unpacked), -1 when it cannot be read, else the number of files.
    std::function<int(const std::string& archive, const std::string& folder)> unpackBackup;
    // Stages a restore of the groups from the folder (asking first); true
    // when staged. removeSource: the folder goes once the staging is whole.
    std::function<bool(const std::string& folder, uint32_t groups, bool removeSource)> restore;
    // The program ends and starts again (a staged restore is applied then).
    std::function<void()> restart;
    // The open windows draw again from the stores (after bars were imported).
    std::function<void()> refreshWindows;
    // A restore was staged: the restart follows once the dialog has closed.
    bool restartPending = false;
};

// The services the application registered (empty ones until then).
SDataMaintenanceServices& DataMaintenanceServices();
