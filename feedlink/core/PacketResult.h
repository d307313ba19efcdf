#pragma once
// What became of one received packet. A packet reaches a decoder only as a
// whole frame, so the stream is still in step whatever the packet holds:
// neither `dropped` nor `malformed` closes the connection. The session counts
// them, and only a long run of them in a row takes the peer for lost
// (DroppedPackets.h, docs/feed-protocol.md).

enum class PacketResult {
    handled,   // delivered, stored, or ignored as the protocol says
    dropped,   // its payload failed to decode, does not fit the room for it, or
               // failed its check: nothing reached the host, nothing changed
    malformed, // a length, count or offset in it does not fit the packet or the
               // driver's buffers: dropped the same way
};

inline bool IsDropped(PacketResult r) { return r != PacketResult::handled; }
