#pragma once
// What became of one received packet.

enum class PacketResult {
    handled,   // delivered, stored, or ignored as the protocol says
    dropped,   // its payload failed to decode or its check failed: nothing reached the host
    malformed, // a length, count or offset in it does not fit the packet or the
               // driver's buffers: the stream can't be trusted, the connection is dropped
};
