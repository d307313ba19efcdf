#pragma once
// Cuts the length-prefixed frames of the wire protocol out of a byte stream.
// Every frame starts with its own total length (u32, the length word itself
// included); a frame of length 4 is a keep-alive and is dropped. The reader
// holds at most `capacity` bytes and hands out read room only as far as that
// capacity, so no received byte is ever dropped and no frame can outgrow it:
// a length word that can never be a frame (not 4, below the packet head or
// above the capacity) is reported at once, before anything else is read.

#include <cstddef>
#include <cstdint>
#include <memory>

class FrameSink {
public:
    virtual ~FrameSink() = default;
    // One complete frame (its first u32 is `length`); valid during the call.
    // False stops the cutting (the owner closed the connection).
    virtual bool DeliverFrame(const uint8_t* frame, size_t length) = 0;
    // After the frames of one pass, when at least one was delivered.
    virtual void EndOfBatch() = 0;
};

class FrameReader {
public:
    static constexpr size_t kDefaultCapacity = 65536;
    static constexpr size_t kReadSize = 8192;

    explicit FrameReader(size_t capacity = kDefaultCapacity);

    // A new capacity drops what is held.
    void Reserve(size_t capacity);
    size_t Capacity() const { return m_capacity; }
    size_t Held() const { return m_end - m_begin; }
    void Clear() { m_begin = m_end = 0; }

    // Room for the next read, at most kReadSize bytes; never more than the
    // capacity leaves, and never 0 while no frame is complete.
    uint8_t* ReadRoom(size_t& room);
    // `n` bytes were written into the room.
    void Commit(size_t n) { m_end += n; }

    enum class Cut {
        waiting,  // every complete frame delivered; the rest waits for more bytes
        stopped,  // the sink stopped the cutting
        badFrame, // a length word that can never be a frame; the stream is lost
    };
    // Delivers every complete frame held, in order.
    Cut CutFrames(FrameSink& sink);

    // True when `length` can start a frame held in `capacity` bytes.
    static bool IsFrameLength(uint32_t length, size_t capacity);

private:
    std::unique_ptr<uint8_t[]> m_data;
    size_t m_capacity = 0;
    size_t m_begin = 0; // first byte not consumed
    size_t m_end = 0;   // one past the last byte received
};
