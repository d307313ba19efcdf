/*
 * Turns the result of each received packet into counters, log lines and a verdict on the
 * connection. The log is limited by time and the verdict by the run of drops, so the two work
 * independently: m_unlogged starts again with each drop line, m_inARow with a handled packet, a
 * new connection or a reached limit.
 */
#include "feedlink/core/DroppedPackets.h"

#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"

#include <cstdio>

namespace {

// The packet as a line names it: its command and, where it has one, its type.
std::string Describe(PacketResult result, const uint8_t* packet, size_t length)
{
    // The command lies at byte 8 and the type at byte 16, hence the 18 bytes needed before the
    // type is read.
    const uint32_t command = length >= kPacketHeadSize ? LoadU32(packet + 8) : 0;
    std::string line = "command " + std::to_string(command);
    if ((command == kCommandData || command == kCommandPush) && length >= 18)
        line += ", type " + std::to_string(LoadU16(packet + 16));
    line += ", " + std::to_string(length) + " bytes: ";
    line += result == PacketResult::malformed ? "a length in it does not fit the packet"
                                              : "its payload does not decode into the room for it";
    return line;
}

} // namespace

DroppedPackets::DroppedPackets()
    : m_clock([] { return std::chrono::steady_clock::now(); }),
      m_sink([](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); })
{
}

bool DroppedPackets::Count(PacketResult result, const uint8_t* packet, size_t length)
{
    if (!IsDropped(result)) {
        m_inARow = 0;
        return false;
    }
    ++m_total;
    ++m_unlogged;
    ++m_inARow;
    const auto now = m_clock();
    // The first drop is logged at once. If four more follow within the minute and another at 61
    // seconds, that one logs "5 packets dropped". No timer runs, so drops held back wait for a
    // later drop to be reported.
    if (!m_lastLine || now - *m_lastLine >= kLogInterval) {
        const std::string latest = Describe(result, packet, length);
        m_sink(m_unlogged == 1 ? "feedlink: packet dropped (" + latest + ")"
                               : "feedlink: " + std::to_string(m_unlogged) +
                                     " packets dropped since the last line, the latest (" + latest + ")");
        m_unlogged = 0;
        m_lastLine = now;
    }
    if (m_inARow < kLostAfterInARow)
        return false;
    // Written whatever the log interval says. The run then starts at 0, so another 32 drops are
    // needed for the next true.
    m_sink("feedlink: " + std::to_string(m_inARow) + " packets dropped in a row: the connection is made again");
    m_inARow = 0;
    return true;
}
