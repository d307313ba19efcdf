// The frame reader: keep-alives dropped, frames delivered whole and in order
// however the stream is cut, one end of batch per pass that delivered, and a
// length word that can never be a frame reported at once.

#include "feedlink/core/FrameReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The result of DeliverFrame decides whether cutting goes on. Frames are copied, so the checks do
// not depend on the reader's buffer after the call.
class Sink : public FrameSink {
public:
    bool DeliverFrame(const uint8_t* frame, size_t length) override
    {
        frames.emplace_back(frame, frame + length);
        // False, which stops the reader, comes when the count reaches stopAfter. The count is at
        // least 1 here, so the default 0 never matches and nothing is stopped.
        return frames.size() != stopAfter;
    }
    void EndOfBatch() override { ++batches; }

    std::vector<std::vector<uint8_t>> frames;
    int batches = 0;
    size_t stopAfter = 0;
};

// The length counts its own four bytes and is written over the fill, so it must be at least 4.
// Frame(16, 0xA1) gives 10 00 00 00 and then twelve bytes of A1 on a little-endian machine.
std::vector<uint8_t> Frame(uint32_t length, uint8_t fill)
{
    std::vector<uint8_t> f(length, fill);
    std::memcpy(f.data(), &length, 4);
    return f;
}

std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Feeds `bytes` in reads of at most `chunk` bytes, cutting after each.
FrameReader::Cut Feed(FrameReader& reader, Sink& sink, const std::vector<uint8_t>& bytes, size_t chunk)
{
    FrameReader::Cut cut = FrameReader::Cut::waiting;
    size_t at = 0;
    while (at < bytes.size()) {
        size_t room = 0;
        uint8_t* p = reader.ReadRoom(room);
        EXPECT_GT(room, 0u);
        // The smallest of the reader's room, the read size under test and what is left of the
        // stream. `at` moves only by n, so ReadRoom has to offer at least one byte on every turn.
        const size_t n = std::min({room, chunk, bytes.size() - at});
        std::memcpy(p, bytes.data() + at, n);
        reader.Commit(n);
        at += n;
        cut = reader.CutFrames(sink);
        if (cut != FrameReader::Cut::waiting)
            break;
    }
    return cut;
}

const std::vector<uint8_t> kKeepAlive = {4, 0, 0, 0};

TEST(FrameReaderTest, KeepAlivesAreDroppedAndFramesDeliveredInOrder)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> stream;
        size_t chunk;
        size_t frames;
        int batches;
    };
    const std::vector<uint8_t> a = Frame(16, 0xA1), b = Frame(40, 0xB2);
    // Batches follow passes, not frames: a and b in one read end one batch, but byte by byte each
    // frame completes in a pass of its own, which makes two.
    const Case cases[] = {
        {"one keep-alive alone", kKeepAlive, 8192, 0, 0},
        {"keep-alive before a frame", Join({kKeepAlive, a}), 8192, 1, 1},
        {"two frames in one read", Join({a, b}), 8192, 2, 1},
        {"frame, keep-alive, frame", Join({a, kKeepAlive, b}), 8192, 2, 1},
        {"frame then keep-alive", Join({a, kKeepAlive}), 8192, 1, 1},
        {"byte by byte", Join({kKeepAlive, a, kKeepAlive, b}), 1, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameReader reader;
        Sink sink;
        EXPECT_EQ(Feed(reader, sink, c.stream, c.chunk), FrameReader::Cut::waiting);
        ASSERT_EQ(sink.frames.size(), c.frames);
        EXPECT_EQ(sink.batches, c.batches);
        EXPECT_EQ(reader.Held(), 0u);
    }
}

TEST(FrameReaderTest, SplitFrameIsDeliveredAfterItsLastByteOnly)
{
    const std::vector<uint8_t> a = Frame(100, 0x5A);
    FrameReader reader;
    Sink sink;
    std::vector<uint8_t> first(a.begin(), a.begin() + 60), second(a.begin() + 60, a.end());
    Feed(reader, sink, first, 8192);
    EXPECT_TRUE(sink.frames.empty());
    EXPECT_EQ(sink.batches, 0);
    Feed(reader, sink, second, 8192);
    ASSERT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(sink.frames[0], a);
}

TEST(FrameReaderTest, LengthWordsThatCanNeverBeFramesAreReportedAtOnce)
{
    const size_t capacity = 4096;
    // Refused are lengths below 16 other than the keep-alive's 4, and those above the capacity,
    // such as 4097. The second loop takes both ends of the allowed range, 16 and 4096.
    for (uint32_t length : {0u, 1u, 3u, 5u, 7u, 8u, 15u, 4097u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(length);
        FrameReader reader(capacity);
        Sink sink;
        // No body follows the length word, so the error has to come from these four bytes alone.
        std::vector<uint8_t> bad(4);
        std::memcpy(bad.data(), &length, 4);
        // Behind a good frame: that one still arrives.
        EXPECT_EQ(Feed(reader, sink, Join({Frame(16, 1), bad}), 8192), FrameReader::Cut::badFrame);
        EXPECT_EQ(sink.frames.size(), 1u);
    }
    for (uint32_t length : {16u, 4096u}) {
        FrameReader reader(capacity);
        Sink sink;
        EXPECT_EQ(Feed(reader, sink, Frame(length, 2), 8192), FrameReader::Cut::waiting);
        EXPECT_EQ(sink.frames.size(), 1u);
    }
}

TEST(FrameReaderTest, ReadRoomNeverOverflowsAndFramesFillingTheCapacityArrive)
{
    // Frames that together exceed the capacity many times over, each nearly
    // as large as the capacity, with partial frames left between reads.
    const size_t capacity = 20000;
    std::vector<uint8_t> stream;
    for (int i = 0; i < 20; ++i) {
        // Lengths fall from 20000 to 19867 in steps of 7, 398670 bytes in all. No two are equal,
        // so the sizes alone show that the order was kept.
        const std::vector<uint8_t> f = Frame(static_cast<uint32_t>(capacity - i * 7), static_cast<uint8_t>(i));
        stream.insert(stream.end(), f.begin(), f.end());
    }
    FrameReader reader(capacity);
    Sink sink;
    EXPECT_EQ(Feed(reader, sink, stream, 8192), FrameReader::Cut::waiting);
    ASSERT_EQ(sink.frames.size(), 20u);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(sink.frames[i].size(), capacity - i * 7);
    EXPECT_LE(reader.Held(), capacity);
}

TEST(FrameReaderTest, StoppingLeavesTheRestForLater)
{
    FrameReader reader;
    Sink sink;
    // The sink refuses to go on at the first frame, yet that frame counts as taken: its 16 bytes
    // are gone, the 20 of the second stay held, and the stopped pass ends no batch.
    sink.stopAfter = 1;
    EXPECT_EQ(Feed(reader, sink, Join({Frame(16, 1), Frame(20, 2)}), 8192), FrameReader::Cut::stopped);
    EXPECT_EQ(sink.frames.size(), 1u);
    EXPECT_EQ(sink.batches, 0);
    EXPECT_EQ(reader.Held(), 20u);
}

} // namespace
