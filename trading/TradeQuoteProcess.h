#pragma once
// The one trading process object: the trading configuration, one connection
// per account being logged in, and the handling of every trade event on the
// GUI thread: the login state, the fixed query sequence after a login
// (settlement -> positions -> account -> notices -> instruments, a second
// between requests on single-shot timers, the GUI thread never waiting), the
// broker's notices and the instrument list.

#include "trading/QVTradeApiProcess.h"
#include "trading/TradeListCtrlColumns.h"
#include "trading/TradeServerData.h"

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

class QObject;

// One account being logged in.
class CTradeConnectObj {
public:
    enum State : uint32_t { kConnecting = 0, kNotLoggedIn = 1, kLoggedIn = 2 };

    std::string m_strUserId;
    std::string m_strPassword;
    CTradeServerGroup* m_pServerGroup = nullptr; // not owned
    std::unique_ptr<CQVTradeApiProcess> m_pTradeSession;
    // A market-data session is never made; kept so events of source 1001 find nothing.
    std::unique_ptr<CQVTradeApiProcess> m_pMarketSession;
    uint32_t m_nState = kConnecting;
};

class CTradeQuoteProcess {
public:
    // What the process shows and how it waits; the program's main frame fills
    // these in (app/), tests give their own.
    struct Services {
        // The broker's error text, in the frame's popup.
        std::function<void(const std::string& title, const std::string& text)> showPopup;
        // The notices, in a text window titled "客户通知".
        std::function<void(const std::string& title, const std::string& text)> showText;
        // Runs work after ms milliseconds on the GUI thread (empty: a Qt single-shot timer).
        std::function<void(int ms, std::function<void()> work)> schedule;
    };

    static constexpr const char* kPopupTitle = "交易平台";
    static constexpr const char* kNoticeTitle = "客户通知";
    static constexpr int kStepPauseMs = 1000;

    // folder: the user's trading folder (User/trade/, ending in '/').
    explicit CTradeQuoteProcess(std::string folder = {});
    ~CTradeQuoteProcess();
    CTradeQuoteProcess(const CTradeQuoteProcess&) = delete;
    CTradeQuoteProcess& operator=(const CTradeQuoteProcess&) = delete;

    CTradeServerData& ServerData() { return m_serverData; }
    // The user's list.xml, loaded at start (the trading windows' columns).
    CTradeListCtrlColumns& ListColumns() { return m_listColumns; }
    Services& GetServices() { return m_services; }
    // The events' way to the GUI thread; without one, sessions post nothing.
    void SetEventSink(std::shared_ptr<CTradeEventSink> sink) { m_sink = std::move(sink); }
    const std::shared_ptr<CTradeEventSink>& EventSink() const { return m_sink; }

    // Takes the connection when it has a server group, a user id and a password.
    bool AddConnection(std::unique_ptr<CTradeConnectObj> connection);
    bool RemoveConnection(CTradeConnectObj* connection);
    void RemoveAllConnections();
    void ConnectAll();
    bool ConnectAccount(CTradeConnectObj* connection);
    CTradeConnectObj* FindConnection(const STradeEvent& event) const;
    int GetConnectionCount() const { return static_cast<int>(m_connections.size()); }
    CTradeConnectObj* GetConnection(int index) const
    {
        return index >= 0 && index < GetConnectionCount() ? m_connections[size_t(index)].get() : nullptr;
    }

    // Every trade event, on the GUI thread. Always 1.
    int OnTradeEvent(const STradeEvent& event);
    bool StoreInstrument(const TradeInstrumentField* instrument, bool isLast);

    // Runs work after ms milliseconds on the GUI thread (the services' schedule,
    // else a timer that ends with the process).
    void RunLater(int ms, std::function<void()> work);

    // The trading windows: each hears every trade event after the process
    // has handled it. A window removes itself before it goes.
    using TradeWindow = std::function<void(const STradeEvent&)>;
    int AddTradeWindow(TradeWindow window);
    void RemoveTradeWindow(int token);

    int GetInstrumentCount() const { return static_cast<int>(m_instruments.size()); }
    const std::vector<TradeInstrumentField>& Instruments() const { return m_instruments; }

private:
    // Runs step on the session of that serial a pause later, when it is still there.
    void After(uint64_t session, void (CQVTradeApiProcess::*step)());
    CTradeConnectObj* FindBySession(uint64_t session) const;

    CTradeServerData m_serverData;
    CTradeListCtrlColumns m_listColumns;
    std::vector<std::unique_ptr<CTradeConnectObj>> m_connections;
    // The notices gathered until their last part, per session: two accounts
    // logging in at once do not mix their brokers' notices.
    std::map<uint64_t, std::string> m_notices;
    // The sessions inside the login's query sequence: only their answers lead
    // to the next step, so a trading window's own queries start nothing.
    std::set<uint64_t> m_inLoginSequence;
    std::vector<TradeInstrumentField> m_instruments;
    std::shared_ptr<CTradeEventSink> m_sink;
    Services m_services;
    std::map<int, TradeWindow> m_windows;
    int m_nNextWindow = 1;
    std::unique_ptr<QObject> m_timerContext; // pending pauses end with the process
};
