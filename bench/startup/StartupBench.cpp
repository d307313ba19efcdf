// Start-up to the first painted main window on a data folder whose master
// list holds 5,000 securities: the application's start (settings, stores, the
// master list read from its files) and the session's (the frame, its bars and
// the current workspace's windows), up to the frame's first paint. Each
// repetition ends the program again (the stores saved), outside the timing.
//
// The folder's report.dat files hold a day of quotes and ticks for every
// security: today's (argument 0: a start in the middle of a trading day;
// run it between 9:15 and 14:50 China time, when the pages of every
// security's next tick are made present for the quotes to come) or
// yesterday's (argument 1: the program started in the morning on
// yesterday's file, so a new day's file is due). Beside the
// time, per start: the process's resident memory once the window is painted
// and the stores' threads are done (rss_MB, the rise over the process before
// the start rss_rise_MB), and the bytes the start and its threads wrote or
// dirtied for the disk (/proc/self/io write_bytes: file pages of a shared
// mapping count when first dirtied) up to then (written_MB) and at the close
// (close_written_MB).

#include "marketdata/RealDataManagerEx.h"
#include "platform/core/ChinaTime.h"
#include "platform/core/MessageBox.h"
#include "securities/RealtimeUpdate.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "securities/SecuritiesList.h"
#include "shell/startup/MoraineApp.h"
#include "shell/mainframe/MainFrame.h"
#include "app/TerminalSession.h"
#include "tests/support/TempDir.h"
#include "tests/support/marketgen/MarketGen.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSecurities = 5000;

QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_startup";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Notes the first paint of the window it watches.
class CPaintWatch : public QObject {
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::Paint)
            painted = true;
        return QObject::eventFilter(obj, e);
    }
};

// A number from a /proc/self file: the value after the line's key.
double ProcValue(const char* file, const std::string& key)
{
    std::ifstream in(file);
    std::string word;
    while (in >> word)
        if (word == key) {
            double v = 0;
            in >> v;
            return v;
        }
    return 0;
}

double RssMB() { return ProcValue("/proc/self/status", "VmRSS:") / 1024.0; }
double WrittenMB() { return ProcValue("/proc/self/io", "write_bytes:") / (1024.0 * 1024.0); }

// The CPU time the process's threads took, in ms.
double ProcessCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Waits until the process's threads (the stores' own, making pages present)
// have had nothing to do for a while.
void WaitForQuietThreads()
{
    for (double before = ProcessCpuMs();;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const double now = ProcessCpuMs();
        if (now - before < 2.0)
            return;
        before = now;
    }
}

// Waits until every market's next day's file is made or given up (none
// was asked for when it is not due).
void WaitForNextDayFiles(CSecuritiesList& list)
{
    for (int i = 0; i < list.GetMarketCount(); ++i)
        if (auto* store = dynamic_cast<CRealDataManagerEx*>(list.GetMarketAt(i)->GetRealDataStore()))
            store->WaitNextDay();
}

// A data folder whose master list was filled once and saved, with a day of
// quotes (ten batches, so ten ticks a security) dated daysBack before today.
struct SDataFolder {
    explicit SDataFolder(int daysBack)
    {
        ScriptedMessageBoxes boxes;
        CMoraineApp app(Args());
        if (!app.InitInstance())
            return;
        CSecuritiesList& list = *app.Globals().securities;
        const std::vector<CSecurities*> listed = marketgen::PopulateSecurities(list, 20261215, kSecurities);
        const int64_t day = (ChinaDayNumber(CurrentTimeSeconds()) - daysBack) * 86400 - kChinaUtcOffsetSeconds;
        std::vector<SRealData> quotes(listed.size());
        for (size_t i = 0; i < listed.size(); ++i)
            marketgen::FillQuote(i + 1, quotes[i], uint32_t(day + 9 * 3600 + 1800), 10.0f);
        for (int k = 0; k < 10; ++k) {
            const uint32_t time = uint32_t(day + 9 * 3600 + 1800 + 3 * k);
            for (int m = 0; m < list.GetMarketCount(); ++m) {
                CSecMarket* market = list.GetMarketAt(m);
                std::vector<std::pair<CSecurities*, SRealData>> batch;
                for (size_t i = 0; i < listed.size(); ++i)
                    if (listed[i]->GetMarket() == market) {
                        SRealData& q = quotes[i];
                        q.SetTime(time);
                        q.Set(REAL_VOLUME, q.Get(REAL_VOLUME) + 100.0f);
                        batch.push_back({listed[i], q});
                    }
                if (batch.empty())
                    continue;
                market->AdvanceTradingDate(time);
                ApplyRealtimeQuotes(*market, batch);
            }
        }
        WaitForNextDayFiles(list);
        app.ExitInstance();
        ok = chdir("/") == 0;
        // A copy for the program itself to be started on, when asked for
        // (its resident memory measured from outside).
        if (const char* copy = std::getenv("BENCH_STARTUP_COPY_HOME"); ok && copy && *copy)
            std::filesystem::copy(dir.File("home"), std::string(copy) + "/day" + std::to_string(daysBack),
                                  std::filesystem::copy_options::recursive);
    }
    std::vector<std::string> Args() const { return {"--home", dir.File("home")}; }
    TempDir dir;
    bool ok = false;
};

void BM_StartToFirstPaint(benchmark::State& state)
{
    App();
    SDataFolder folder(int(state.range(0)));
    if (!folder.ok) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    size_t securities = 0;
    double rss = 0, rise = 0, written = 0, closeWritten = 0;
    for (auto _ : state) {
        const double rssBefore = RssMB(), writtenBefore = WrittenMB();
        auto app = std::make_unique<CMoraineApp>(folder.Args());
        if (!app->InitInstance()) {
            state.SkipWithError("the program did not start");
            return;
        }
        securities = app->Globals().securities->GetSecurityCount();
        CTerminalSession session(*app);
        if (!session.Open(true, false)) {
            state.SkipWithError("the main window was not made");
            return;
        }
        CPaintWatch watch;
        QWidget* frame = session.Frame()->GetWidget();
        frame->installEventFilter(&watch);
        frame->showMaximized();
        while (!watch.painted)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        state.PauseTiming();
        // What the start's threads go on with (the next day's file) belongs
        // to the start too.
        WaitForNextDayFiles(*app->Globals().securities);
        WaitForQuietThreads();
        rss = RssMB();
        rise = rss - rssBefore;
        written = WrittenMB() - writtenBefore;
        frame->removeEventFilter(&watch);
        const double closeBefore = WrittenMB();
        session.Close();
        app->ExitInstance();
        app.reset();
        closeWritten = WrittenMB() - closeBefore;
        (void)chdir("/");
        state.ResumeTiming();
    }
    state.counters["securities"] = static_cast<double>(securities);
    state.counters["rss_MB"] = rss;
    state.counters["rss_rise_MB"] = rise;
    state.counters["written_MB"] = written;
    state.counters["close_written_MB"] = closeWritten;
}
BENCHMARK(BM_StartToFirstPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
