/*
 * Stands in for a broker library with one worker thread and a queue of callbacks. A request made
 * by the code under test is recorded and handed to the test's script on the caller's thread; the
 * script answers by queuing callbacks with Deliver(), which the worker runs in order against the
 * registered sink. One mutex guards the queue, the records and the stop flag, and is not held
 * while a script or a callback runs. The sink has to be registered before Init() starts the
 * worker. The factory class puts such fakes in place of the real interface, and the helpers at the
 * end supply the Qt application and event pumping that tests need to see results.
 */
#pragma once
// A scripted broker interface for the session and login tests: it records
// every call, answers requests through the test's script, and runs every
// callback on a thread of its own, as a broker's library does.

#include "platform/broker/TradeApi.h"
#include "platform/broker/TradeFields.h"
#include "trading/TradeEventSink.h"

#include <QCoreApplication>
#include <QObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The login field is filled for "login" requests alone; the other kinds leave it
// value-initialised.
struct FakeRequest {
    std::string kind; // "login", "settlement", "positions", "account", "instruments", "notices", "orders", "trades"
    int id = 0;
    TradeReqUserLoginField login;
};

class FakeTradeApi : public ITradeApi {
public:
    using Script = std::function<void(FakeTradeApi& api, const FakeRequest& request)>;
    explicit FakeTradeApi(Script script) : m_script(std::move(script)) {}
    // The worker uses the members, so it must be stopped and joined before they are destroyed. A
    // second Release() after an explicit one finds nothing to join.
    ~FakeTradeApi() override { Release(); }

    // Stored without the lock: the worker reads the pointer, and only a value set before Init() is
    // sure to be seen by it.
    void RegisterSpi(ITradeSpi* spi) override { m_spi = spi; }
    void RegisterFront(const std::string& address) override
    {
        std::lock_guard<std::mutex> lock(m_lock);
        fronts.push_back(address);
    }
    void SubscribePublicTopic(TradeResumeType) override {}
    void SubscribePrivateTopic(TradeResumeType) override {}
    // The connected callback is queued, not called, so it arrives on the worker's thread and may
    // come after Init() has returned. Callbacks delivered before Init() wait in the queue and run
    // ahead of it.
    void Init() override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            ++inits;
        }
        m_thread = std::thread([this] { Run(); });
        Deliver([](ITradeSpi& spi) { spi.OnFrontConnected(); });
    }
    // Stops the worker and waits for a callback in progress to end; those still queued are
    // dropped. It must not be called from a callback, as the worker would then join itself.
    void Release() override
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Runs a callback on the interface's thread.
    void Deliver(std::function<void(ITradeSpi&)> call)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_tasks.push_back(std::move(call));
        }
        m_wake.notify_all();
    }

    // Returns a copy, so the caller can walk through it while further requests are being recorded.
    std::vector<FakeRequest> Requests()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_requests;
    }
    std::vector<std::string> RequestKinds()
    {
        std::vector<std::string> kinds;
        // Goes through Requests() without taking the lock here, since that call takes it and the
        // mutex is not recursive.
        for (const FakeRequest& r : Requests())
            kinds.push_back(r.kind);
        return kinds;
    }

    int ReqUserLogin(const TradeReqUserLoginField& req, int id) override
    {
        FakeRequest r{"login", id, req};
        return Record(r);
    }
    int ReqSettlementInfoConfirm(const TradeSettlementInfoConfirmField&, int id) override { return Record({"settlement", id, {}}); }
    int ReqQryInvestorPosition(const TradeQryInvestorPositionField&, int id) override { return Record({"positions", id, {}}); }
    int ReqQryTradingAccount(const TradeQryTradingAccountField&, int id) override { return Record({"account", id, {}}); }
    int ReqQryInstrument(const TradeQryInstrumentField&, int id) override { return Record({"instruments", id, {}}); }
    int ReqQryNotice(const TradeQryNoticeField&, int id) override { return Record({"notices", id, {}}); }
    int ReqQryOrder(const TradeQryOrderField&, int id) override { return Record({"orders", id, {}}); }
    int ReqQryTrade(const TradeQryTradeField&, int id) override { return Record({"trades", id, {}}); }

    std::vector<std::string> fronts; // under m_lock
    int inits = 0;                   // under m_lock

private:
    // The script is called after the lock is released, because it will usually call Deliver(),
    // which takes the same lock. The result is 0 for each request, so a refusal can only be told
    // through a callback.
    int Record(const FakeRequest& r)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_requests.push_back(r);
        }
        if (m_script)
            m_script(*this, r);
        return 0;
    }
    void Run()
    {
        for (;;) {
            std::function<void(ITradeSpi&)> task;
            {
                std::unique_lock<std::mutex> lock(m_lock);
                m_wake.wait(lock, [&] { return m_stop || !m_tasks.empty(); });
                // Stop is checked before the queue, so it wins even when tasks are waiting.
                if (m_stop)
                    return;
                // The task is moved out under the lock and run without it, so a callback can send
                // the next request, which records and delivers under that lock.
                task = std::move(m_tasks.front());
                m_tasks.pop_front();
            }
            if (m_spi)
                task(*m_spi);
        }
    }

    Script m_script;
    ITradeSpi* m_spi = nullptr;
    std::thread m_thread;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::deque<std::function<void(ITradeSpi&)>> m_tasks;
    std::vector<FakeRequest> m_requests;
    // Not reset after Release(): a fake is good for one life, and a later Init() would start a
    // worker that ends at once.
    bool m_stop = false;
};

// Installs a factory of fakes for the test's life; the fakes made are listed.
class FakeTradeApiFactory {
public:
    // The installed function captures this, so the object has to stay in place while fakes are
    // being made. The factory that was there before is kept and put back by the destructor.
    explicit FakeTradeApiFactory(FakeTradeApi::Script script)
    {
        m_previous = SetTradeApiFactory([this, script](const std::string&) {
            auto api = std::make_unique<FakeTradeApi>(script);
            std::lock_guard<std::mutex> lock(m_lock);
            // Only a plain pointer is listed; the fake belongs to whoever asked for it. What
            // Last() returns is therefore valid only while that owner keeps the fake.
            m_made.push_back(api.get());
            return std::unique_ptr<ITradeApi>(std::move(api));
        });
    }
    ~FakeTradeApiFactory() { SetTradeApiFactory(m_previous); }
    FakeTradeApi* Last()
    {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_made.empty() ? nullptr : m_made.back();
    }

private:
    TradeApiFactory m_previous;
    std::mutex m_lock;
    std::vector<FakeTradeApi*> m_made;
};

// The Qt application the posted events need (made once for the process).
inline QCoreApplication& TradeTestApp()
{
    // QCoreApplication keeps references to argc and argv, so these are static and live as long as
    // the process.
    static int argc = 1;
    static char name[] = "test_trading_core";
    static char* argv[] = {name, nullptr};
    // Makes an application only if the process has none yet, as Qt allows just one. It is not
    // deleted.
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return *QCoreApplication::instance();
    (void)app;
}

// Delivers posted events until done holds or five seconds pass.
inline bool WaitFor(const std::function<bool()>& done, int seconds = 5)
{
    // The condition is tested before the deadline, so one that already holds returns true without
    // any event being processed. Events are handled on the calling thread, which must be the one
    // the posted events are meant for.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1)); // polling the condition, not a pause for it
    }
    return true;
}

inline TradeRspInfoField ErrorInfo(int id, const std::string& text)
{
    TradeRspInfoField info;
    info.ErrorID = id;
    SetTradeText(info.ErrorMsg, text);
    return info;
}
