// Workers that read quotes and ticks holding the market's lock shared, while
// the dispatch applies realtime batches and tick blocks on this thread: every
// reader sees whole quotes (volume and time of one record) and tick lists
// that end with the quote's own tick. The work is fixed; the ThreadSanitizer
// build runs it as well.

#include "DispatchFixture.h"

#include "securities/RealtimeUpdate.h"

#include <atomic>
#include <shared_mutex>
#include <thread>

namespace dispatchtest {
namespace {

using ConcurrentReadersTest = DispatchTest;

constexpr int kReaderBatches = 300;
constexpr int kReadsPerReader = 3000;

float VolumeAt(uint32_t time) { return float(time - At(9, 30)) * 10.0f; }

TEST_F(ConcurrentReadersTest, ReadersUnderTheSharedLockSeeWholeQuotes)
{
    std::vector<CSecurities*> securities;
    for (const char* code : {"600000", "600004", "600006", "600007"})
        securities.push_back(&Security(std::string("SH") + code, "测试"));
    DeliverQuotes({Report("SH", "600000", "测试", At(9, 30, 1), 10.0f, VolumeAt(At(9, 30, 1)))});

    std::atomic<int> torn{0};
    auto reader = [&] {
        for (int i = 0; i < kReadsPerReader; ++i) {
            std::shared_lock lock(m_sh->GetLock());
            for (CSecurities* s : securities) {
                const SRealData* q = s->GetRealData();
                if (!q || q->GetTime() == 0)
                    continue;
                if (q->Get(REAL_VOLUME) != VolumeAt(q->GetTime()))
                    ++torn;
                const std::vector<STickData*>& ticks = GetTickList(*s);
                if (!ticks.empty()) {
                    STickData last;
                    std::memcpy(&last, ticks.back(), sizeof last);
                    if (last.volume > q->Get(REAL_VOLUME))
                        ++torn;
                }
            }
        }
    };
    std::thread a(reader), b(reader);
    for (int k = 0; k < kReaderBatches; ++k) {
        const uint32_t t = At(9, 30, 2) + uint32_t(k);
        std::vector<RCV_REPORT_STRUCTEx> batch;
        for (CSecurities* s : securities)
            batch.push_back(Report("SH", s->GetCode(), "测试", t, 10.0f + float(k % 7) * 0.01f, VolumeAt(t)));
        DeliverQuotes(batch);
        if (k % 50 == 49) {
            // A block of ticks that replaces the ticks so far.
            CDelivery d = TickBlock("SH", "600000", {{At(9, 30, 1), 10.0f, VolumeAt(At(9, 30, 1))}, {t, 10.0f, VolumeAt(t)}},
                                    1121);
            Deliver(d);
        }
    }
    a.join();
    b.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_EQ(securities[1]->GetRealData()->Get(REAL_VOLUME), VolumeAt(At(9, 30, 2) + kReaderBatches - 1));
}

} // namespace
} // namespace dispatchtest
