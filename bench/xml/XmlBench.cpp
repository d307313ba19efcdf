// Parsing XML texts of the shapes the program loads and of hostile ones, and
// the GBK conversions every gb2312 file goes through on load and save.
#include <benchmark/benchmark.h>

#include <string>

#include "foundation/xml/XmlDoc.h"
#include "platform/text/Gbk.h"

namespace {

// A Block.xml-like text: n blocks of ten members each, with Chinese names.
std::string BlockText(int n)
{
    std::string t = "<?xml version=\"1.0\" encoding=\"gb2312\"?>\r\n<Root>\r\n<Blocks>\r\n";
    for (int b = 0; b < n; ++b) {
        t += "\t<Block N=\"自选股" + std::to_string(b) + "\" A=\"16\">\r\n";
        for (int m = 0; m < 10; ++m)
            t += "\t\t<S C=\"SH60" + std::to_string(1000 + m) + "\"/>\r\n";
        t += "\t</Block>\r\n";
    }
    return t + "</Blocks>\r\n</Root>\r\n";
}

std::string Repeat(const char* piece, int n)
{
    std::string t;
    for (int k = 0; k < n; ++k)
        t += piece;
    return t;
}

void Parse(benchmark::State& state, const std::string& text)
{
    for (auto _ : state) {
        CXmlDoc doc;
        benchmark::DoNotOptimize(doc.SetDoc(text));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}

void BM_ParseBlockFile(benchmark::State& state) { Parse(state, BlockText(int(state.range(0)))); }
BENCHMARK(BM_ParseBlockFile)->Arg(10000)->Unit(benchmark::kMillisecond);

// One million start tags that no end tag closes.
void BM_ParseUnendedTags(benchmark::State& state) { Parse(state, Repeat("<a>", int(state.range(0)))); }
BENCHMARK(BM_ParseUnendedTags)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Deeply open tags followed by as many end tags that match none of them.
void BM_ParseStrayEndTags(benchmark::State& state)
{
    const int n = int(state.range(0));
    Parse(state, Repeat("<a>", n) + Repeat("</b>", n));
}
BENCHMARK(BM_ParseStrayEndTags)->Arg(500000)->Unit(benchmark::kMillisecond);

void BM_RemoveDeepElement(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string text = Repeat("<a>", n) + Repeat("</a>", n);
    for (auto _ : state) {
        state.PauseTiming();
        CXmlDoc doc;
        doc.SetDoc(text);
        doc.FindElem();
        state.ResumeTiming();
        benchmark::DoNotOptimize(doc.RemoveElem());
    }
}
BENCHMARK(BM_RemoveDeepElement)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GbkDecode(benchmark::State& state)
{
    const std::string gbk = Utf8ToGbk(BlockText(10000));
    for (auto _ : state)
        benchmark::DoNotOptimize(GbkToUtf8(gbk));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(gbk.size()));
}
BENCHMARK(BM_GbkDecode)->Unit(benchmark::kMillisecond);

void BM_GbkEncode(benchmark::State& state)
{
    const std::string utf8 = BlockText(10000);
    for (auto _ : state)
        benchmark::DoNotOptimize(Utf8ToGbk(utf8));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(utf8.size()));
}
BENCHMARK(BM_GbkEncode)->Unit(benchmark::kMillisecond);

} // namespace
