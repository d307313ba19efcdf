/*
 * Runs one custom index calculation at a time for the whole program. Starting it also starts a
 * timer that polls until the work is over and then collects the results; Finish waits and collects
 * at once, while Stop cancels and discards everything.
 */
#include "quotelists/ui/CustomIndexCalcRunner.h"

#include "acquisition/CustomIndexCalc.h"
#include "acquisition/CustomIndexList.h"

#include <QTimer>

#include <memory>

namespace {

struct SRunner {
    std::unique_ptr<CCustomIndexCalc> calc;
    CCustomIndexList* store = nullptr;
    std::unique_ptr<QTimer> poll;
};

SRunner& Runner()
{
    static SRunner runner;
    return runner;
}

} // namespace

bool StartCustomIndexCalc(const std::vector<CSecurities*>& indexSecurities)
{
    CCustomIndexList* store = CCustomIndexList::GetGlobal();
    if (!store)
        return false;
    SRunner& r = Runner();
    // The calculation is bound to its store by reference, so a different global store needs a new
    // one.
    if (!r.calc || r.store != store) {
        if (r.calc)
            r.calc->Cancel();
        r.calc = std::make_unique<CCustomIndexCalc>(*store);
        r.store = store;
    }
    if (!r.calc->Start(indexSecurities))
        return false;
    if (!r.poll) {
        r.poll = std::make_unique<QTimer>();
        r.poll->setInterval(50);
        QObject::connect(r.poll.get(), &QTimer::timeout, [] {
            SRunner& runner = Runner();
            if (!runner.calc || runner.calc->Running())
                return;
            runner.poll->stop();
            // Results are collected only if the store they were calculated for is still the global
            // one.
            if (runner.store == CCustomIndexList::GetGlobal())
                runner.calc->Collect();
        });
    }
    r.poll->start();
    return true;
}

bool IsCustomIndexCalcRunning()
{
    const SRunner& r = Runner();
    return r.calc && r.calc->Running();
}

int FinishCustomIndexCalc()
{
    SRunner& r = Runner();
    if (!r.calc)
        return 0;
    r.calc->Wait();
    // Stopped so that the poll does not collect a second time.
    if (r.poll)
        r.poll->stop();
    return r.store == CCustomIndexList::GetGlobal() ? r.calc->Collect() : 0;
}

void StopCustomIndexCalc()
{
    SRunner& r = Runner();
    if (r.poll)
        r.poll->stop();
    // The timer goes before the calculation it polls; the next start creates both anew.
    r.poll.reset();
    if (r.calc)
        r.calc->Cancel();
    r.calc.reset();
    r.store = nullptr;
}
