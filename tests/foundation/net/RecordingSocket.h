#pragma once
// A socket that records its events and what it received, for the tests.

#include "foundation/net/AsyncSocketEx.h"
#include "foundation/net/AsyncSocketExLayer.h"

#include <QThread>

#include <string>
#include <vector>

struct SocketEvent {
    long event;
    int error;
};

struct LayerNote {
    int kind;
    int value1;
    intptr_t value2;
    std::string text; // value 2 read as text for the HTTP failures
};

class RecordingSocket : public CAsyncSocketEx {
public:
    RecordingSocket() : thread_(QThread::currentThread()) {}

    void OnConnect(int e) override { Note(FD_CONNECT, e); }
    void OnSend(int e) override
    {
        Note(FD_WRITE, e);
        Flush();
    }
    void OnClose(int e) override { Note(FD_CLOSE, e); }
    void OnAccept(int e) override { Note(FD_ACCEPT, e); }
    void OnReceive(int e) override
    {
        Note(FD_READ, e);
        char buf[readChunk];
        int n = Receive(buf, readChunk);
        if (n > 0)
            received.append(buf, static_cast<size_t>(n));
        else if (n == 0)
            sawEndOfData = true;
        else
            lastReceiveError = GetLastError();
    }
    int OnLayerNotify(CAsyncSocketExLayer* layer, int kind, int v1, intptr_t v2) override
    {
        LayerNote n{kind, v1, v2, {}};
        if (kind == 1 && v1 == 2 && v2)
            n.text = reinterpret_cast<const char*>(v2);
        notes.push_back(n);
        return 1;
    }

    // Queues bytes to send; what the network won't take now goes on OnSend.
    void SendAll(const std::string& data)
    {
        pending += data;
        Flush();
    }
    void Flush()
    {
        while (!pending.empty()) {
            int n = Send(pending.data(), static_cast<int>(pending.size()));
            if (n <= 0)
                return;
            pending.erase(0, static_cast<size_t>(n));
        }
    }

    int Count(long ev) const
    {
        int n = 0;
        for (const SocketEvent& e : events)
            n += e.event == ev;
        return n;
    }
    int ErrorOf(long ev) const
    {
        for (const SocketEvent& e : events)
            if (e.event == ev)
                return e.error;
        return -1;
    }
    bool HasNote(int code) const
    {
        for (const LayerNote& n : notes)
            if (n.kind == 1 && n.value1 == code)
                return true;
        return false;
    }

    // The text given with the last layer notification of `code`.
    std::string NoteText(int code) const
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->kind == 1 && it->value1 == code)
                return it->text;
        return {};
    }

    static constexpr int readChunk = 7;
    std::vector<SocketEvent> events;
    std::vector<LayerNote> notes;
    std::string received;
    std::string pending;
    bool sawEndOfData = false;
    int lastReceiveError = 0;
    bool wrongThread = false;

private:
    void Note(long ev, int e)
    {
        if (QThread::currentThread() != thread_)
            wrongThread = true;
        events.push_back({ev, e});
    }
    QThread* thread_;
};
