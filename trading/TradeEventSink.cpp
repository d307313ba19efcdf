/*
 * Carries broker events from posting threads to a handler on the receiver's thread through Qt's
 * event queue. Make ties a shared sink to a receiver owned by the given object; Post wraps each
 * event for the queue, and the receiver unwraps it and calls the handler. One mutex guards the
 * pointer between them, which the receiver's destructor clears.
 */
#include "trading/TradeEventSink.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace {

class CTradeQEvent : public QEvent {
public:
    explicit CTradeQEvent(std::unique_ptr<STradeEvent> event)
        : QEvent(static_cast<QEvent::Type>(WM_TRADE_EVENT)), m_event(std::move(event))
    {
    }
    std::unique_ptr<STradeEvent> m_event;
};

class CTradeEventReceiver : public QObject {
public:
    CTradeEventReceiver(QObject* owner, std::weak_ptr<CTradeEventSink> sink,
                        std::function<void(const STradeEvent&)> handler)
        : QObject(owner), m_sink(std::move(sink)), m_handler(std::move(handler))
    {
    }
    ~CTradeEventReceiver() override
    {
        if (auto sink = m_sink.lock())
            sink->Detach();
    }
    bool event(QEvent* e) override
    {
        // The lock is released again before the handler runs, so a handler may itself post.
        if (auto sink = m_sink.lock())
            sink->WaitForPosts();
        if (e->type() != static_cast<QEvent::Type>(WM_TRADE_EVENT))
            return QObject::event(e);
        auto* trade = static_cast<CTradeQEvent*>(e);
        if (m_handler && trade->m_event)
            m_handler(*trade->m_event);
        return true;
    }

private:
    std::weak_ptr<CTradeEventSink> m_sink;
    std::function<void(const STradeEvent&)> m_handler;
};

} // namespace

void CTradeEventSink::Post(std::unique_ptr<STradeEvent> event)
{
    // Held across postEvent, so the receiver cannot finish Detach, and be destroyed, between the
    // check and the post. Qt's queue then owns the new event.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_receiver && event)
        QCoreApplication::postEvent(m_receiver, new CTradeQEvent(std::move(event)));
}

void CTradeEventSink::WaitForPosts() const
{
    std::lock_guard<std::mutex> lock(m_lock);
}

void CTradeEventSink::Detach()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_receiver = nullptr;
}

std::shared_ptr<CTradeEventSink> CTradeEventSink::Make(QObject* owner, std::function<void(const STradeEvent&)> handler)
{
    auto sink = std::make_shared<CTradeEventSink>();
    auto* receiver = new CTradeEventReceiver(owner, sink, std::move(handler));
    std::lock_guard<std::mutex> lock(sink->m_lock);
    sink->m_receiver = receiver;
    return sink;
}
