// The user's drawings on a K-line pane of 5,000 visible day bars in a
// 1920 x 1080 image: 500 drawings of the line and text kinds painted as a
// pane paints them, and the hit test a mouse move runs over all of them.

#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "drawings/ui/DcPaintSink.h"
#include "tests/chartcore/ui/KLinePaneFixture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kBars = 5000;
constexpr int kDrawings = 500;

struct SDrawingsScene {
    charttest::CKLinePane pane{kBars + 200, 5};
    QImage image{1920, 1080, QImage::Format_RGB32};
    std::vector<std::unique_ptr<CPaintObject>> drawings;

    SDrawingsScene()
    {
        const int last = pane.data.GetCount() - 1;
        pane.Layout(image.width(), image.height(), last - kBars + 1, last);
        static constexpr int kKinds[] = {PAINT_TREND,   PAINT_SEGMENT,  PAINT_TEXT,       PAINT_FIVE_WAVES,
                                         PAINT_EXTENSION, PAINT_HORIZONTAL, PAINT_ARROW_SEGMENT, PAINT_TRIANGLE};
        const float low = pane.priceAxis.GetMin(), span = pane.priceAxis.GetMax() - low;
        for (int i = 0; i < kDrawings; ++i) {
            auto o = std::make_unique<CPaintObject>(kKinds[i % std::size(kKinds)]);
            o->SetPaneLinks(&pane.time, &pane.priceAxis, &pane.data);
            o->SetPaneArea(pane.pricePlot);
            o->m_extra[0] = 1; // slope texts and wave letters: the costly options
            o->m_strText = "主力建仓\r\n注意";
            for (int a = 0; a < o->m_nAnchorCount; ++a) {
                const int bar = last - kBars + 1 + (i * 37 + a * 53) % kBars;
                o->m_fBarPos[a] = static_cast<float>(bar);
                o->m_dwTime[a] = pane.data.GetTimeAt(bar);
                o->m_fValue[a] = low + span * static_cast<float>((i * 13 + a * 29) % 100) / 100.0f;
            }
            drawings.push_back(std::move(o));
        }
    }
};

SDrawingsScene& Scene()
{
    static SDrawingsScene scene;
    return scene;
}

// /1 with every drawing's texts on (slope texts, wave letters), /0 without.
void BM_PaintDrawings(benchmark::State& state)
{
    SDrawingsScene& s = Scene();
    for (auto& o : s.drawings)
        o->m_extra[0] = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        CDC dc(&s.image);
        CDcPaintSink sink(&dc, BuiltinChartPaintContext());
        for (auto& o : s.drawings)
            o->Draw(&sink, TRUE, FALSE);
    }
    state.counters["drawings"] = kDrawings;
}

void BM_HitTestDrawings(benchmark::State& state)
{
    SDrawingsScene& s = Scene();
    {
        CDC dc(&s.image);
        CDcPaintSink sink(&dc, BuiltinChartPaintContext());
        for (auto& o : s.drawings)
            o->Draw(&sink, TRUE, FALSE); // the screen points of a paint
    }
    int x = 0;
    for (auto _ : state) {
        int hits = 0;
        x = (x + 7) % s.pane.pricePlot.right;
        for (auto& o : s.drawings)
            hits += o->HitTestHandles(x, 300);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["drawings"] = kDrawings;
}

// A mouse move while a channel over all 5,000 bars is dragged (/43 the
// regression channel, /45 the rising channel fitted to the highs): its last
// point follows the mouse and it is painted over the kept picture. The
// pane's other drawings are in that picture and are not painted again.
void BM_DragChannelMove(benchmark::State& state)
{
    SDrawingsScene& s = Scene();
    CPaintObject channel(static_cast<int>(state.range(0)));
    channel.SetPaneLinks(&s.pane.time, &s.pane.priceAxis, &s.pane.data);
    channel.SetPaneArea(s.pane.pricePlot);
    const CRect plot = s.pane.pricePlot;
    channel.SetPlacedPoint(0, plot.left + 1, plot.top + plot.Height() / 2);
    channel.SetPlacedPoint(1, plot.right - 2, plot.top + plot.Height() / 3);
    int dy = 0;
    for (auto _ : state) {
        dy = (dy + 3) % 100;
        channel.SetPlacedPoint(1, plot.right - 2, plot.top + plot.Height() / 3 + dy);
        CDC dc(&s.image);
        CDcPaintSink sink(&dc, BuiltinChartPaintContext());
        channel.Draw(&sink, TRUE, FALSE);
    }
    state.counters["bars"] = kBars;
}

// The traced kinds, the costliest to paint and to hit: 100 drawings of the
// spiral (some 2,000 segments each), the two parabolas and the sine line
// (a segment a pixel column), the cycle line, the time ruler, the ellipse and
// the multiple arcs, painted; /1 the hit test of a mouse move over them.
void BM_CurveDrawings(benchmark::State& state)
{
    SDrawingsScene& s = Scene();
    static constexpr int kKinds[] = {PAINT_SPIRAL, 35, 36, 18, 21, PAINT_TIME_RULER, 31, 34};
    const int last = s.pane.data.GetCount() - 1;
    const float low = s.pane.priceAxis.GetMin(), span = s.pane.priceAxis.GetMax() - low;
    std::vector<std::unique_ptr<CPaintObject>> curves;
    for (int i = 0; i < 100; ++i) {
        auto o = std::make_unique<CPaintObject>(kKinds[i % std::size(kKinds)]);
        o->SetPaneLinks(&s.pane.time, &s.pane.priceAxis, &s.pane.data);
        o->SetPaneArea(s.pane.pricePlot);
        for (int a = 0; a < o->m_nAnchorCount; ++a) {
            const int bar = last - kBars + 1 + (i * 41 + a * 67) % kBars;
            o->m_fBarPos[a] = static_cast<float>(bar);
            o->m_dwTime[a] = s.pane.data.GetTimeAt(bar);
            o->m_fValue[a] = low + span * static_cast<float>((i * 17 + a * 31) % 100) / 100.0f;
        }
        curves.push_back(std::move(o));
    }
    {
        CDC dc(&s.image);
        CDcPaintSink sink(&dc, BuiltinChartPaintContext());
        for (auto& o : curves)
            o->Draw(&sink, TRUE, FALSE);
    }
    int x = 0;
    for (auto _ : state) {
        if (state.range(0) == 0) {
            CDC dc(&s.image);
            CDcPaintSink sink(&dc, BuiltinChartPaintContext());
            for (auto& o : curves)
                o->Draw(&sink, TRUE, FALSE);
        } else {
            int hits = 0;
            x = (x + 7) % s.pane.pricePlot.right;
            for (auto& o : curves)
                hits += o->HitTestHandles(x, 300);
            benchmark::DoNotOptimize(hits);
        }
    }
    state.counters["drawings"] = 100;
}

} // namespace

BENCHMARK(BM_CurveDrawings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DragChannelMove)->Arg(43)->Arg(45)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintDrawings)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HitTestDrawings)->Unit(benchmark::kMicrosecond);
