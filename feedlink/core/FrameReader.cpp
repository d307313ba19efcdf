#include "feedlink/core/FrameReader.h"

#include "feedlink/core/PacketHead.h"
#include "feedlink/core/WireBytes.h"

#include <algorithm>
#include <cstring>

FrameReader::FrameReader(size_t capacity)
{
    Reserve(capacity);
}

void FrameReader::Reserve(size_t capacity)
{
    // Room for the largest frame; a smaller capacity could not hold a head.
    capacity = std::max(capacity, kPacketHeadSize);
    m_data = std::make_unique_for_overwrite<uint8_t[]>(capacity);
    m_capacity = capacity;
    Clear();
}

bool FrameReader::IsFrameLength(uint32_t length, size_t capacity)
{
    return length == kKeepAliveLength || (length >= kPacketHeadSize && length <= capacity);
}

uint8_t* FrameReader::ReadRoom(size_t& room)
{
    if (m_begin == m_end) {
        m_begin = m_end = 0;
    } else if (m_capacity - m_end < kReadSize && m_begin > 0) {
        // Frames are consumed from the front by moving an offset; the partial
        // frame left is moved down only when the tail runs short.
        std::memmove(m_data.get(), m_data.get() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    room = std::min(kReadSize, m_capacity - m_end);
    return m_data.get() + m_end;
}

FrameReader::Cut FrameReader::CutFrames(FrameSink& sink)
{
    bool delivered = false;
    while (Held() >= 4) {
        const uint8_t* at = m_data.get() + m_begin;
        const uint32_t length = LoadU32(at);
        if (!IsFrameLength(length, m_capacity))
            return Cut::badFrame;
        if (Held() < length)
            break;
        if (length == kKeepAliveLength) {
            m_begin += kKeepAliveLength;
            continue;
        }
        m_begin += length;
        delivered = true;
        if (!sink.DeliverFrame(at, length))
            return Cut::stopped;
    }
    if (m_begin == m_end)
        m_begin = m_end = 0;
    if (delivered)
        sink.EndOfBatch();
    return Cut::waiting;
}
