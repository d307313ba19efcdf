// Start-up to the first painted main window on a data folder whose master
// list holds 5,000 securities: the application's start (settings, stores, the
// master list read from its files) and the session's (the frame, its bars and
// the current workspace's windows), up to the frame's first paint. Each
// repetition ends the program again (the stores saved), outside the timing.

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

#include <cstdlib>
#include <memory>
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

// A data folder whose master list was filled once and saved.
struct SDataFolder {
    SDataFolder()
    {
        CMoraineApp app(Args());
        if (!app.InitInstance())
            return;
        marketgen::PopulateSecurities(*app.Globals().securities, 20261215, kSecurities);
        app.ExitInstance();
        ok = chdir("/") == 0;
    }
    std::vector<std::string> Args() const { return {"--home", dir.File("home")}; }
    TempDir dir;
    bool ok = false;
};

void BM_StartToFirstPaint(benchmark::State& state)
{
    App();
    SDataFolder folder;
    if (!folder.ok) {
        state.SkipWithError("the data folder could not be made");
        return;
    }
    size_t securities = 0;
    for (auto _ : state) {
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
        frame->removeEventFilter(&watch);
        session.Close();
        app->ExitInstance();
        app.reset();
        (void)chdir("/");
        state.ResumeTiming();
    }
    state.counters["securities"] = static_cast<double>(securities);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
