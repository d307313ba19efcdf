// Decoding a whole market's quote packet (5,000 records, LZMA-packed) and
// applying it to the store, with every changed record converted and handed to
// the host, beside the LZMA SDK's own decode of the same payload. Both report
// the unpacked bytes per second; the driver's aim is at least 80% of the raw
// decode.

#include "feedlink/core/HostLink.h"
#include "feedlink/core/QuoteDecoding.h"
#include "tests/support/quoteserver/PackedPayloadWriter.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

extern "C" {
#include "lzma/LzmaDec.h"
}

namespace {

// Compares a plain LZMA decode with the full path of decoding, storing and notifying the host,
// both fed from one generated packet. Records are built from a fixed random seed, packed, and put
// behind a 28-byte header; the result is kept in a static and reused. The raw benchmark reads only
// the packed payload, while the other hands the whole packet to the decoder. Both count unpacked
// bytes, which makes their rates directly comparable.
constexpr size_t kRecords = 5000;
constexpr size_t kCapacity = 5242880;

// A plausible market: prices around a level, books close to the price.
std::vector<QuoteWireRecord> Market(std::mt19937& rng)
{
    std::vector<QuoteWireRecord> records(kRecords);
    for (size_t i = 0; i < kRecords; ++i) {
        QuoteWireRecord& r = records[i];
        r.slot = static_cast<uint16_t>(i);
        r.divisor = 100;
        r.market = i % 2 ? 0x5A53 : 0x4853;
        std::snprintf(r.code, sizeof r.code + 1, "%06zu", 600000 + i);
        std::memcpy(r.name, "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0", 8);
        // Prices are integers in hundredths, as the divisor of 100 says: levels run from 500 to
        // 50,499, or 5.00 to 504.99. The lower bound matters because the fields are reduced below:
        // low can drop by at most 199, to 301, so the unsigned subtraction cannot wrap.
        const uint32_t level = 500 + rng() % 50000;
        r.lastClose = level;
        r.open = level + rng() % 20;
        r.high = r.open + rng() % 200;
        r.low = level - rng() % 200;
        r.newPrice = level + rng() % 100;
        r.time = 1700000000 + static_cast<uint32_t>(rng() % 3600);
        r.volume = rng() % 10000000;
        r.amount = static_cast<float>(r.volume) * static_cast<float>(r.newPrice) / 100.0f;
        // The first three book levels are arrays and lie 1, 2 and 3 units from the price; levels
        // four and five have fields of their own and continue at 4 and 5.
        for (int k = 0; k < 3; ++k) {
            r.buyPrice[k] = r.newPrice - 1 - k;
            r.sellPrice[k] = r.newPrice + 1 + k;
            r.buyVolume[k] = rng() % 100000;
            r.sellVolume[k] = rng() % 100000;
        }
        r.buyPrice4 = r.newPrice - 4;
        r.buyPrice5 = r.newPrice - 5;
        r.sellPrice4 = r.newPrice + 4;
        r.sellPrice5 = r.newPrice + 5;
        r.buyVolume4 = rng() % 100000;
        r.buyVolume5 = rng() % 100000;
        r.sellVolume4 = rng() % 100000;
        r.sellVolume5 = rng() % 100000;
    }
    return records;
}

struct Packet {
    std::vector<uint8_t> bytes; // the whole 1019 packet
    std::vector<uint8_t> payload;
    size_t unpacked = 0;
};

const Packet& FullMarketPacket()
{
    static const Packet packet = [] {
        // A fixed seed gives the same records, and so the same compression work, in every run.
        std::mt19937 rng(42);
        const std::vector<QuoteWireRecord> records = Market(rng);
        std::vector<uint8_t> raw(records.size() * sizeof(QuoteWireRecord));
        std::memcpy(raw.data(), records.data(), raw.size());
        Packet p;
        p.payload = PackPayload(raw);
        p.unpacked = raw.size();
        // Header bytes not set below stay zero. The length at offset 0 counts the header as well
        // as the payload, and the payload follows directly at offset 28.
        p.bytes.assign(28, 0);
        const uint32_t length = static_cast<uint32_t>(28 + p.payload.size());
        const uint32_t command = 1019;
        const uint16_t type = 11051;
        std::memcpy(&p.bytes[0], &length, 4);
        std::memcpy(&p.bytes[8], &command, 4);
        std::memcpy(&p.bytes[16], &type, 2);
        p.bytes.insert(p.bytes.end(), p.payload.begin(), p.payload.end());
        return p;
    }();
    return packet;
}

// Allocation callbacks in the form the LZMA SDK expects; the context argument is not used.
void* Alloc(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* address) { std::free(address); }

void RawLzmaDecode(benchmark::State& state)
{
    const Packet& p = FullMarketPacket();
    std::unique_ptr<uint8_t[]> out(new uint8_t[kCapacity]);
    ISzAlloc alloc = {Alloc, Free};
    for (auto _ : state) {
        // LzmaDecode overwrites both lengths with the amounts it produced and consumed, so they
        // must be set again on every iteration.
        SizeT destLen = p.unpacked;
        // Nine bytes precede the compressed stream: the five LZMA property bytes start at offset 4
        // and the stream at offset 9.
        SizeT srcLen = p.payload.size() - 9;
        ELzmaStatus status;
        const SRes res = LzmaDecode(out.get(), &destLen, p.payload.data() + 9, &srcLen, p.payload.data() + 4, 5,
                                    LZMA_FINISH_ANY, &status, &alloc);
        // LZMA_FINISH_ANY accepts output that stops before the stream's end, so the produced size
        // is checked as well as the result code.
        if (res != SZ_OK || destLen != p.unpacked)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out[destLen - 1]);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.unpacked));
    state.counters["packed_bytes"] = static_cast<double>(p.payload.size());
}
BENCHMARK(RawLzmaDecode)->Unit(benchmark::kMicrosecond);

// Does as little as a host can, copying the block header and returning 1, so that the time
// measured is mostly the decoder's.
int32_t CountingHost(uint32_t, void* data)
{
    DriverDataBlock b;
    std::memcpy(&b, data, sizeof b);
    benchmark::DoNotOptimize(b.count);
    return 1;
}

void DecodeAndApplyQuotePacket(benchmark::State& state)
{
    const Packet& p = FullMarketPacket();
    HostLink host;
    host.SetCallback(CountingHost);
    // Kept across iterations, so only the first pass finds it empty; later passes apply the same
    // records over those already stored.
    QuoteStore store;
    std::unique_ptr<uint8_t[]> work(new uint8_t[kCapacity]);
    std::vector<uint16_t> changed;
    QuoteDecoder decoder{store, host, work.get(), kCapacity, changed};
    // A separate copy, so the shared static packet cannot be changed through the pointer given to
    // the decoder.
    std::vector<uint8_t> packet = p.bytes;
    for (auto _ : state) {
        if (decoder.DecodeQuotePacket(1000, packet.data(), packet.size()) != PacketResult::handled)
            state.SkipWithError("decode failed");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * p.unpacked));
    state.counters["records"] = static_cast<double>(store.RecordCount(1000));
}
BENCHMARK(DecodeAndApplyQuotePacket)->Unit(benchmark::kMicrosecond);

} // namespace
