/*
 * Owns the accounts' connections and drives each through its login on the GUI thread.
 * ConnectAccount prepares and starts a session; from then on the session's events arrive in
 * OnTradeEvent, where each answer schedules the next query after a pause. Sessions are known by
 * serial number rather than by pointer, so a late event or timer for a deleted session finds
 * nothing. After its own handling, every event is passed on to the registered windows.
 */
#include "trading/TradeQuoteProcess.h"

#include "platform/broker/TradeFields.h"

#include <QObject>
#include <QTimer>

#include <cstring>

// Reads nothing from disk: both members only take the folder, and their Load must run before their
// data is used.
CTradeQuoteProcess::CTradeQuoteProcess(std::string folder)
    : m_serverData(folder), m_listColumns(folder), m_timerContext(std::make_unique<QObject>())
{
}

CTradeQuoteProcess::~CTradeQuoteProcess()
{
    // Done in the body, while the sink, the windows and the other members still exist for sessions
    // that are ending.
    RemoveAllConnections();
}

bool CTradeQuoteProcess::AddConnection(std::unique_ptr<CTradeConnectObj> connection)
{
    if (!connection || !connection->m_pServerGroup || connection->m_strUserId.empty() ||
        connection->m_strPassword.empty())
        return false;
    m_connections.push_back(std::move(connection));
    return true;
}

bool CTradeQuoteProcess::RemoveConnection(CTradeConnectObj* connection)
{
    if (!connection)
        return false;
    for (auto it = m_connections.begin(); it != m_connections.end(); ++it)
        if (it->get() == connection) {
            // Deleting it releases its sessions (their threads end first).
            m_connections.erase(it);
            // Leaves at once, because the erase has made the iterator invalid.
            return true;
        }
    return false;
}

void CTradeQuoteProcess::RemoveAllConnections()
{
    // The last connection is always in the list, so each pass removes one and the loop ends.
    while (!m_connections.empty())
        RemoveConnection(m_connections.back().get());
}

void CTradeQuoteProcess::ConnectAll()
{
    for (const auto& c : m_connections)
        if (c->m_nState != CTradeConnectObj::kLoggedIn)
            ConnectAccount(c.get());
}

bool CTradeQuoteProcess::ConnectAccount(CTradeConnectObj* connection)
{
    // Asked again although AddConnection did so, since the fields are public and may have changed.
    // The broker pointer is needed as well: a group read from file has none until
    // CTradeServerData::GetAllServerGroups has passed over it.
    if (!connection || !connection->m_pServerGroup || connection->m_strUserId.empty() ||
        connection->m_strPassword.empty() || !connection->m_pServerGroup->m_pBroker)
        return false;
    CTradeServerGroup& group = *connection->m_pServerGroup;
    // A later call reuses the session. The sink is handed over only here, so SetEventSink must
    // come before the first connect.
    if (!connection->m_pTradeSession)
        connection->m_pTradeSession =
            std::make_unique<CQVTradeApiProcess>(m_serverData.Folder() + "col", m_sink);
    CQVTradeApiProcess& session = *connection->m_pTradeSession;
    // A text too long for the broker's fields is refused, never cut.
    if (!session.SetBroker(group.m_pBroker->m_strID) ||
        !session.SetUser(connection->m_strUserId, connection->m_strPassword))
        return false;
    // Drops the fronts of an earlier call, so the session follows the group's present server list.
    session.ClearFronts();
    for (const auto& server : group.Servers(CTradeServer::kTrade))
        if (!server->m_strAddress.empty())
            session.AddFront(server->GetFrontAddress());
    if (session.Fronts().empty())
        return true; // nothing to start
    session.RegisterFronts();
    session.Start(TRADE_TERT_RESUME, TRADE_TERT_RESUME);
    return true;
}

CTradeConnectObj* CTradeQuoteProcess::FindBySession(uint64_t session) const
{
    // Serial 0 means no session and must match none.
    if (!session)
        return nullptr;
    for (const auto& c : m_connections)
        if (c->m_pTradeSession && c->m_pTradeSession->Serial() == session)
            return c.get();
    return nullptr;
}

// The source kind chooses which of the two sessions is compared, so a serial is never matched
// against the session of the other kind.
CTradeConnectObj* CTradeQuoteProcess::FindConnection(const STradeEvent& event) const
{
    if (!event.session || (event.sourceKind != kTradeSourceTrading && event.sourceKind != kTradeSourceMarketData))
        return nullptr;
    for (const auto& c : m_connections) {
        const auto& s = event.sourceKind == kTradeSourceTrading ? c->m_pTradeSession : c->m_pMarketSession;
        if (s && s->Serial() == event.session)
            return c.get();
    }
    return nullptr;
}

// Carries the serial over the pause and looks the session up again when the time comes. The member
// pointer is called through get() because unique_ptr has no ->* operator.
void CTradeQuoteProcess::After(uint64_t session, void (CQVTradeApiProcess::*step)())
{
    RunLater(kStepPauseMs, [this, session, step] {
        // The connection may have gone in the pause (a new login, the exit).
        if (CTradeConnectObj* c = FindBySession(session))
            (c->m_pTradeSession.get()->*step)();
    });
}

void CTradeQuoteProcess::RunLater(int ms, std::function<void()> work)
{
    if (m_services.schedule)
        m_services.schedule(ms, std::move(work));
    else
        QTimer::singleShot(ms, m_timerContext.get(), std::move(work));
}

int CTradeQuoteProcess::AddTradeWindow(TradeWindow window)
{
    // Numbers only rise and are not given out again, so an old token cannot remove a newer window.
    const int token = m_nNextWindow++;
    m_windows.emplace(token, std::move(window));
    return token;
}

void CTradeQuoteProcess::RemoveTradeWindow(int token) { m_windows.erase(token); }

int CTradeQuoteProcess::OnTradeEvent(const STradeEvent& event)
{
    CTradeConnectObj* connection = FindConnection(event);
    switch (event.id) {
    case TRADE_EV_ERROR:
        if (const auto* info = event.Data<TradeRspInfoField>())
            if (m_services.showPopup)
                m_services.showPopup(kPopupTitle, GetTradeText(info->ErrorMsg));
        break;
    case TRADE_EV_LOGIN:
        if (!connection)
            break;
        connection->m_nState = event.status;
        // A trading login starts the sequence. FindConnection matched the serial through
        // m_pTradeSession, so the pointer is set here.
        if (event.sourceKind == kTradeSourceTrading && event.status == CTradeConnectObj::kLoggedIn)
            connection->m_pTradeSession->ConfirmSettlement();
        break;
    case TRADE_EV_SETTLEMENT:
        if (connection) {
            // Entered before the first query, as the position and account answers go on only for
            // sessions in this set.
            m_inLoginSequence.insert(event.session);
            After(event.session, &CQVTradeApiProcess::QueryPositionsAll);
        }
        break;
    case TRADE_EV_POSITION:
        // A position answer may come in several parts; a nonzero status marks the last, and only
        // that one leads on.
        if (connection && event.status && m_inLoginSequence.count(event.session))
            After(event.session, &CQVTradeApiProcess::QueryTradingAccount);
        break;
    case TRADE_EV_ACCOUNT:
        if (connection && m_inLoginSequence.count(event.session))
            After(event.session, &CQVTradeApiProcess::QueryNotice);
        break;
    case TRADE_EV_NOTICE:
        // Parts are joined per session: "A" with status 0, then "B" with status 1, are shown once
        // as "AB".
        if (const auto* notice = event.Data<TradeNoticeField>())
            m_notices[event.session] += GetTradeText(notice->Content);
        if (event.status) {
            // Shown also when empty: the user sees that the broker has nothing to say.
            const std::string text = m_notices[event.session];
            // Erased before the text is shown, so a notice arriving during that call begins a new
            // entry.
            m_notices.erase(event.session);
            if (m_services.showText)
                m_services.showText(kNoticeTitle, text);
            // erase returns 1 only for a session in the set, so this both tests for the login
            // sequence and ends it; a later notice query starts no instrument query.
            if (connection && m_inLoginSequence.erase(event.session))
                After(event.session, &CQVTradeApiProcess::QueryInstrumentsAll);
        }
        break;
    case TRADE_EV_INSTRUMENT:
        StoreInstrument(event.Data<TradeInstrumentField>(), event.status != 0);
        break;
    default: break;
    }
    // A window may remove itself (or another) while it hears the event.
    std::vector<int> tokens;
    for (const auto& w : m_windows)
        tokens.push_back(w.first);
    for (int token : tokens)
        if (auto it = m_windows.find(token); it != m_windows.end()) {
            // Called through a copy, because a window removing itself would otherwise destroy the
            // function while it runs. A window added during the round hears only the next event.
            const TradeWindow window = it->second;
            window(event);
        }
    return 1;
}

// Instrument and exchange id together are the key. A repeated query overwrites the entry in place,
// so the list neither doubles nor changes order. strncmp stops at the field size, so an id filling
// its whole field needs no terminator.
bool CTradeQuoteProcess::StoreInstrument(const TradeInstrumentField* instrument, bool)
{
    if (!instrument)
        return false;
    for (TradeInstrumentField& stored : m_instruments)
        if (std::strncmp(stored.InstrumentID, instrument->InstrumentID, sizeof stored.InstrumentID) == 0 &&
            std::strncmp(stored.ExchangeID, instrument->ExchangeID, sizeof stored.ExchangeID) == 0) {
            stored = *instrument;
            return true;
        }
    m_instruments.push_back(*instrument);
    return true;
}
