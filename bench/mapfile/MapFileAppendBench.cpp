// Appending 68-byte tick records to a mapped file, as the realtime tick store
// does during trading: from an empty file with no extra room (every byte comes
// from growth) and with the store's large room asked for at Open.

#include "foundation/mapfile/MappingFileBase.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

constexpr uint32_t kTickSize = 68;

std::string TempPath()
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/bench_mapfile_" + std::to_string(::getpid()) + ".dat";
}

void AppendTicks(benchmark::State& state, uint32_t extra)
{
    const int64_t ticks = state.range(0);
    unsigned char record[kTickSize];
    for (uint32_t i = 0; i < kTickSize; ++i)
        record[i] = static_cast<unsigned char>(i);
    std::string path = TempPath();
    for (auto _ : state) {
        state.PauseTiming();
        ::unlink(path.c_str());
        CMappingFileBase file;
        file.Open(path, extra);
        state.ResumeTiming();
        for (int64_t i = 0; i < ticks; ++i) {
            record[0] = static_cast<unsigned char>(i);
            file.Write(record, kTickSize);
        }
        benchmark::DoNotOptimize(file.GetLength());
        state.PauseTiming();
        file.Close();
        state.ResumeTiming();
    }
    ::unlink(path.c_str());
    state.SetItemsProcessed(state.iterations() * ticks);
    state.SetBytesProcessed(state.iterations() * ticks * kTickSize);
}

void BM_AppendTicksFromEmpty(benchmark::State& state) { AppendTicks(state, 0); }
void BM_AppendTicksWithRoom(benchmark::State& state) { AppendTicks(state, 64u << 20); }

} // namespace

BENCHMARK(BM_AppendTicksFromEmpty)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendTicksWithRoom)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
