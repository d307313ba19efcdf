#pragma once
// The packets a session dropped whole while it kept the connection. Each is
// counted; the log gets a line for the first, then at most one a minute for
// those since; and a run of them in a row, with no packet handled in between,
// takes the peer for lost, so that the session closes and connects again.

#include "feedlink/core/PacketResult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class DroppedPackets {
public:
    // A peer that sends this many packets in a row that cannot be taken
    // speaks something else: the connection is made again.
    static constexpr unsigned kLostAfterInARow = 32;
    static constexpr std::chrono::seconds kLogInterval{60};

    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sink = std::function<void(const std::string& line)>;

    // Logs to standard error by the steady clock.
    DroppedPackets();
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    void SetSink(Sink sink) { m_sink = std::move(sink); }

    // The result of one received packet of `length` bytes (at least its head).
    // True when it is the kLostAfterInARow-th dropped in a row.
    bool Count(PacketResult result, const uint8_t* packet, size_t length);
    // A new connection starts a new run.
    void NewConnection() { m_inARow = 0; }
    // A line of its own, for what was refused outside a received packet.
    void Log(const std::string& line) { m_sink(line); }

    uint64_t Total() const { return m_total; }
    unsigned InARow() const { return m_inARow; }

private:
    Clock m_clock;
    Sink m_sink;
    uint64_t m_total = 0;
    unsigned m_inARow = 0;
    uint64_t m_unlogged = 0;
    std::optional<std::chrono::steady_clock::time_point> m_lastLine;
};
