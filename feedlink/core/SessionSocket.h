#pragma once
// The connection the session makes for each connect command: it passes every
// frame and connection event on to its owner, the session.

#include "feedlink/core/ConnectionSocket.h"

class SessionSocketOwner {
public:
    virtual ~SessionSocketOwner() = default;
    // One frame, valid during the call; false stops the cutting.
    virtual bool OnSessionFrame(const uint8_t* frame, size_t length) = 0;
    virtual void OnSessionBatchEnd() = 0;
    virtual void OnSessionConnectResult(int error, bool willRetry) = 0;
    virtual void OnSessionClosed(int kind, bool willRetry) = 0;
    virtual void OnSessionConnecting() = 0;
    // True while the owner is inside a call that may run the event loop.
    virtual bool SessionBusy() const = 0;
};

class SessionSocket : public ConnectionSocket {
public:
    explicit SessionSocket(SessionSocketOwner& owner) : m_owner(owner) {}

protected:
    bool OnFrame(const uint8_t* frame, size_t length) override { return m_owner.OnSessionFrame(frame, length); }
    void OnEndOfBatch() override { m_owner.OnSessionBatchEnd(); }
    void OnConnectResult(int error, bool willRetry) override { m_owner.OnSessionConnectResult(error, willRetry); }
    void OnClosed(int kind, bool willRetry) override { m_owner.OnSessionClosed(kind, willRetry); }
    void OnConnecting() override { m_owner.OnSessionConnecting(); }
    bool FramesHeld() const override { return m_owner.SessionBusy(); }

private:
    SessionSocketOwner& m_owner;
};
