/*
 * Closes the trading day for the chosen markets, one after another: the tick file is copied if
 * asked, outdated tick files are deleted, then the bars of each wanted cycle are built from
 * today's data and written to the history store. CloseMarket drives the other two functions and
 * the progress display. Securities may be added while it runs, so the bar phase works from a
 * snapshot of the list and takes the market's lock anew for each security. Extended data comes
 * last, after the loop over the markets.
 */
#include "shell/marketclose/MarketClose.h"

#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "foundation/util/FolderUtil.h"
#include "foundation/util/TextHelpers.h"
#include "marketdata/HisDataManager.h"
#include "marketdata/RealDataManagerEx.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/HisDataAccess.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "securities/TodayBars.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <set>
#include <shared_mutex>
#include <vector>

namespace {

constexpr size_t kCopyStep = 65536;

// The fixed width of four, two and two digits makes the text order the same as the date order,
// which RemoveOldTickFiles relies on.
std::string DateText(int64_t utcSeconds)
{
    const ChinaDateTime t = ToChinaTime(utcSeconds);
    return Format("%04d%02d%02d", t.year, t.month, t.day);
}

// Copies from to to through a temporary file beside to, stepping the
// progress once per 64 KB copied.
bool CopyWithProgress(const std::string& from, const std::string& to, ICloseMarketProgress& progress)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    // The temporary file sits in the target's folder because link works only within one file
    // system.
    std::string temp = to + ".XXXXXX";
    const int out = ::mkostemp(temp.data(), O_CLOEXEC);
    if (out < 0) {
        ::close(in);
        return false;
    }
    ::fchmod(out, 0644);
    std::vector<char> buf(kCopyStep);
    bool ok = true;
    for (;;) {
        ssize_t got = ::read(in, buf.data(), buf.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0)
            break;
        for (ssize_t done = 0; ok && done < got;) {
            ssize_t w = ::write(out, buf.data() + done, size_t(got - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A write may take fewer bytes than offered, so the loop goes on from done. A result
            // of 0 counts as a failure, or the loop might never end.
            ok = w > 0;
            done += w > 0 ? w : 0;
        }
        if (!ok)
            break;
        progress.Step();
    }
    // The data is flushed before link gives it the dated name, so that name isn't given to content
    // that failed to reach the disk.
    ok = ok && ::fsync(out) == 0;
    ::close(out);
    ::close(in);
    // The dated copy never replaces one that appeared meanwhile.
    ok = ok && ::link(temp.c_str(), to.c_str()) == 0;
    ::unlink(temp.c_str());
    return ok;
}

// A missing file and an empty one both give 0; exists tells them apart.
uint64_t FileLength(const std::string& path, bool& exists)
{
    struct stat st {};
    exists = ::stat(path.c_str(), &st) == 0;
    return exists ? uint64_t(st.st_size) : 0;
}

} // namespace

bool SaveDayTickFile(CSecMarket& market, ICloseMarketProgress& progress)
{
    auto* real = dynamic_cast<CRealDataManagerEx*>(market.GetRealDataStore());
    if (!real || market.GetHisTickFolder().empty())
        return false;
    const std::string source = real->GetFilePath();
    bool exists = false;
    const uint64_t length = FileLength(source, exists);
    if (!exists)
        return false;
    progress.Reset(Format(LoadResString(63759).c_str(), market.GetName().c_str(), LoadResString(62827).c_str()),
                   int(length / kCopyStep));
    const std::string destination = market.GetHisTickFolder() + DateText(market.Now()) + ".tic";
    bool there = false;
    const uint64_t kept = FileLength(destination, there);
    if (there && kept != length)
        ::unlink(destination.c_str());
    // A kept file of the same length counts as complete and isn't copied again, so the result is
    // false in that case too.
    const bool copied = !(there && kept == length) && CopyWithProgress(source, destination, progress);
    progress.Hide();
    return copied;
}

int RemoveOldTickFiles(CSecMarket& market, int keepDays)
{
    if (keepDays <= 0 || market.GetTradingDate() == 0 || market.GetHisTickFolder().empty())
        return 0;
    // The day number counts days in China, so the offset is subtracted to get the UTC second at
    // which that day begins there; DateText converts back to China time.
    const int64_t midnight = int64_t(ChinaDayNumber(market.GetTradingDate())) * 86400 - kChinaUtcOffsetSeconds;
    // Seven calendar days are allowed for five days kept: keepDays 10 gives 70 / 5 = 14 days, and
    // 3 gives 21 / 5 = 4, rounded down. A file dated on the cutoff itself stays.
    const std::string cutoff = DateText(midnight - int64_t(keepDays * 7 / 5) * 86400);
    const std::string folder = market.GetHisTickFolder();
    // Names are gathered first and deleted after the folder is closed, since it is unspecified
    // whether readdir still returns entries removed during the walk.
    std::vector<std::string> old;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (dirent* e = ::readdir(dir)) {
            const std::string name = e->d_name;
            const size_t dot = name.rfind('.');
            if (dot == std::string::npos || name.compare(dot, std::string::npos, ".tic") != 0)
                continue;
            const std::string title = name.substr(0, name.find('.'));
            if (title < cutoff)
                old.push_back(name);
        }
        ::closedir(dir);
    }
    int removed = 0;
    for (const std::string& name : old)
        removed += ::unlink((folder + name).c_str()) == 0 ? 1 : 0;
    return removed;
}

CloseMarketResult CloseMarket(CSecuritiesList& list, CSettingsManager& settings, const SCloseMarketRequest& request,
                              ICloseMarketProgress& progress)
{
    std::vector<std::string> fields;
    SplitString(request.markets, fields, ",");
    std::set<std::string> chosen;
    for (const std::string& f : fields)
        if (!f.empty())
            chosen.insert(f);
    if (chosen.empty())
        return CloseMarketResult::nothing;

    // Ticks asked for now are also kept at exit; put back as it was however the close ends.
    struct SRestoreSetting {
        CSettingsManager& settings;
        bool switched = false;
        ~SRestoreSetting()
        {
            if (switched)
                settings.SetInt(SET_SAVE_TICKS_ON_EXIT, 0);
        }
    } restore{settings};
    if (request.saveTicks && settings.GetInt(SET_SAVE_TICKS_ON_EXIT) == 0) {
        settings.SetInt(SET_SAVE_TICKS_ON_EXIT, 1);
        restore.switched = true;
    }

    const struct {
        bool wanted;
        uint16_t cycle;
        unsigned text;
    } cycles[] = {{request.save1Min, CYCLE_MIN1, 62828}, {request.save5Min, CYCLE_MIN5, 62829},
                  {request.saveDay, CYCLE_DAY, 62830}};
    for (int m = 0; m < list.GetMarketCount(); ++m) {
        CSecMarket* market = list.GetMarketAt(m);
        if (!market || !chosen.count(market->GetCode()) || market->m_OpenClose.m_arrSessions.empty())
            continue;
        if (request.saveTicks)
            SaveDayTickFile(*market, progress);
        // Old files go even when no ticks were asked for; the retention setting decides alone.
        RemoveOldTickFiles(*market, settings.GetInt(SET_KEEP_TICK_DAYS));
        for (const auto& c : cycles) {
            if (!c.wanted)
                continue;
            // The store may be null for this cycle; the loop below then writes nothing but still
            // moves the progress.
            auto* store = dynamic_cast<CHisDataManager*>(market->GetDataManager(BaseCycleToDataKind(c.cycle)));
            // The securities as the code map holds them now: the close may run on a
            // worker while the GUI thread adds securities, and an object never goes.
            std::vector<CSecurities*> securities;
            {
                std::shared_lock<CMarketLock> lock(market->GetLock());
                for (const auto& entry : market->GetCodeMap())
                    securities.push_back(entry.second);
            }
            progress.Reset(Format(LoadResString(63759).c_str(), market->GetName().c_str(),
                                  LoadResString(c.text).c_str()),
                           int(securities.size()));
            for (CSecurities* listed : securities) {
                // Step is asked before the lock is taken, so the message box doesn't hold up other
                // threads that need the market. Bars already written stay, and the extended data
                // is skipped.
                if (!progress.Step()) {
                    progress.Hide();
                    QVMessageBox(LoadResString(63758));
                    return CloseMarketResult::cancelled;
                }
                CSecurities& security = *listed;
                // The lock is exclusive and covers both building and writing one security's bars.
                // It is released between securities, so other threads get a turn.
                std::unique_lock<CMarketLock> lock(market->GetLock());
                if (!store || !security.HasTradedToday())
                    continue;
                std::vector<SHisData> bars;
                AppendTodayBars(security, c.cycle, bars);
                if (!bars.empty())
                    store->WriteRecords(security, bars.data(), int(bars.size()), HISWRITE_REPLACE_FROM_DAY);
            }
        }
        progress.Hide();
    }
    // The function may be empty, and calling an empty one would throw.
    if (request.saveExtData && request.calculateExtData)
        request.calculateExtData();
    return CloseMarketResult::done;
}
