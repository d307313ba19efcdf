// Painting through the window layer beside Qt doing the same work directly:
// a full-screen back buffer of 5,000 candles blitted to the screen image, and
// 1,200 quote cells of Chinese names cut to their width with an ellipsis.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <string>
#include <vector>

#include "controls/gdi/MemoryDC.h"
#include "platform/gui/Dc.h"
#include "platform/gui/FontFaceMap.h"
#include "platform/gui/GdiObjects.h"
#include "platform/gui/QtConvert.h"

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kCandles = 5000;

// Creates the one application object at the first call; later calls do nothing. QApplication keeps
// references to argc and argv, so these are static as well.
void EnsureApp()
{
    static int argc = 1;
    static char name[] = "bench_gui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Has to be set before the constructor, which picks the platform plugin.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    (void)app;
}

// All values are pixels, with y growing downwards: high is the smallest y of a candle and low the
// largest.
struct Candle {
    int x, high, low, open, close;
};

// A random-walk day chart squeezed into the screen: several candles share a pixel column.
const std::vector<Candle>& Candles()
{
    static const std::vector<Candle> candles = [] {
        std::vector<Candle> out;
        unsigned seed = 12345;
        // Unsigned overflow wraps by definition, which the generator relies on. The upper 16 bits
        // are used because the low bits of such a generator repeat after short periods.
        auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
        int price = kHeight / 2;
        for (int i = 0; i < kCandles; ++i) {
            const int open = price;
            // A step of -20 to 20 pixels, held within 100 to 980. Wicks add at most 14, so every
            // candle stays within the height of the screen.
            price = std::clamp(price + static_cast<int>(next() % 41) - 20, 100, kHeight - 100);
            const int close = price;
            const int high = std::min(open, close) - static_cast<int>(next() % 15);
            const int low = std::max(open, close) + static_cast<int>(next() % 15);
            // Each candle advances 0.384 pixels: candles 0 to 2 fall on x 0 and candle 3 on x 1.
            // The last starts at 1919, and its three-pixel body is clipped at the right edge.
            out.push_back({i * kWidth / kCandles, high, low, open, close});
        }
        return out;
    }();
    return candles;
}

void BM_CandlesThroughLayer(benchmark::State& state)
{
    EnsureApp();
    QImage screen(kWidth, kHeight, QImage::Format_RGB32);
    CPen up(PS_SOLID, 1, RGB(255, 50, 50));
    CPen down(PS_SOLID, 1, RGB(0, 230, 230));
    CBrush black(RGB(0, 0, 0));
    for (auto _ : state) {
        CDC target(&screen);
        {
            // The inner scope ends the back buffer's life before the screen's pixels are used
            // below.
            CMemoryDC dc(&target);
            dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(0, 0, 0));
            // Rectangle fills with the selected brush, so black covers the wick inside a rising
            // candle's hollow body.
            dc.SelectObject(&black);
            for (const Candle& c : Candles()) {
                // A smaller y is a higher price, so a close at or above the open counts as rising.
                const bool rising = c.close <= c.open;
                dc.SelectObject(rising ? &up : &down);
                dc.MoveTo(c.x + 1, c.high);
                dc.LineTo(c.x + 1, c.low);
                const int top = std::min(c.open, c.close);
                // The bottom edge is exclusive; the added 1 leaves a body one pixel high when open
                // and close are equal.
                const int bottom = std::max(c.open, c.close) + 1;
                if (rising)
                    dc.Rectangle(c.x, top, c.x + 3, bottom);
                else
                    dc.FillSolidRect(CRect(c.x, top, c.x + 3, bottom), RGB(0, 230, 230));
            }
        } // the back buffer is blitted here
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCandles);
}
BENCHMARK(BM_CandlesThroughLayer)->Unit(benchmark::kMillisecond);

// Draws the same candles with QPainter alone, shaped to cover the pixels that the layer version
// covers.
void BM_CandlesRawQPainter(benchmark::State& state)
{
    EnsureApp();
    QImage screen(kWidth, kHeight, QImage::Format_RGB32);
    // Allocated once for all rounds, while the version above constructs its CMemoryDC in every
    // round.
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    const QColor up(255, 50, 50);
    const QColor down(0, 230, 230);
    for (auto _ : state) {
        {
            QPainter p(&back);
            p.fillRect(0, 0, kWidth, kHeight, Qt::black);
            for (const Candle& c : Candles()) {
                const bool rising = c.close <= c.open;
                p.setPen(rising ? up : down);
                // drawLine includes its end point and GDI's LineTo leaves it out, hence low - 1.
                p.drawLine(c.x + 1, c.high, c.x + 1, c.low - 1);
                const int top = std::min(c.open, c.close);
                const int bottom = std::max(c.open, c.close) + 1;
                if (rising) {
                    // The fill hides the wick behind the hollow body, as the black brush does
                    // above.
                    p.fillRect(c.x, top, 3, bottom - top, Qt::black);
                    // A one-pixel outline covers one pixel more than the size given: with top 500
                    // and bottom 510, width 2 and height 9 cover 3 columns and rows 500 to 509.
                    p.drawRect(c.x, top, 2, bottom - top - 1);
                } else {
                    p.fillRect(c.x, top, 3, bottom - top, down);
                }
            }
        }
        QPainter s(&screen);
        s.drawImage(0, 0, back);
        s.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kCandles);
}
BENCHMARK(BM_CandlesRawQPainter)->Unit(benchmark::kMillisecond);

constexpr int kRows = 60;
constexpr int kCols = 20;
constexpr int kCellW = 64;
constexpr int kCellH = 18;

const std::vector<std::string>& CellTexts()
{
    // Ten names over 1,200 cells: with 20 columns, cell (r, c) always gets name c % 10, so a
    // column shows one name all the way down.
    static const std::vector<std::string> texts = [] {
        const char* names[] = {"浦发银行", "中国平安保险集团", "万科A", "招商银行股份有限公司", "贵州茅台",
                               "中信证券", "五粮液", "格力电器股份", "上证指数", "沪深300指数期货主力合约"};
        std::vector<std::string> out;
        for (int i = 0; i < kRows * kCols; ++i)
            out.push_back(names[i % 10]);
        return out;
    }();
    return texts;
}

LOGFONT CellFont()
{
    LOGFONT lf;
    // A negative height asks for a character height of 12 pixels, not a line height.
    lf.lfHeight = -12;
    lf.lfFaceName = "宋体";
    return lf;
}

// Arg 0: the same texts at every paint, as a quote list refreshes; arg 1: texts
// never measured before (each paint adds its own number), the first paint.
void BM_CellsThroughLayer(benchmark::State& state)
{
    EnsureApp();
    const bool fresh = state.range(0) != 0;
    long paint = 0;
    QImage screen(kCols * kCellW, kRows * kCellH, QImage::Format_RGB32);
    const LOGFONT lf = CellFont();
    CFont font;
    font.CreateFontIndirect(&lf);
    for (auto _ : state) {
        screen.fill(Qt::black);
        CDC dc(&screen);
        dc.SelectObject(&font);
        dc.SetTextColor(RGB(255, 255, 0));
        dc.SetBkMode(TRANSPARENT);
        const auto& texts = CellTexts();
        // One suffix for the whole paint: a fresh paint brings ten new texts, each drawn in 120
        // cells, not 1,200 different ones.
        const std::string suffix = fresh ? std::to_string(++paint) : std::string();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                CRect rc(c * kCellW, r * kCellH, (c + 1) * kCellW, (r + 1) * kCellH);
                dc.DrawText(texts[static_cast<size_t>(r * kCols + c)] + suffix, &rc,
                            DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_NOPREFIX);
            }
        benchmark::DoNotOptimize(screen.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_CellsThroughLayer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The counterpart in plain Qt, with the same texts, cell size, colours and arguments.
void BM_CellsQtEliding(benchmark::State& state)
{
    EnsureApp();
    QImage screen(kCols * kCellW, kRows * kCellH, QImage::Format_RGB32);
    // Converted from the same LOGFONT the layer version uses, so both measure and cut with the
    // same requested face and size.
    const QFont font = MakeQFont(CellFont());
    const bool fresh = state.range(0) != 0;
    long paint = 0;
    for (auto _ : state) {
        screen.fill(Qt::black);
        QPainter p(&screen);
        p.setFont(font);
        p.setPen(QColor(255, 255, 0));
        const QFontMetrics fm(font);
        const auto& texts = CellTexts();
        const std::string suffix = fresh ? std::to_string(++paint) : std::string();
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) {
                const QRect rc(c * kCellW, r * kCellH, kCellW, kCellH);
                const std::string text = texts[static_cast<size_t>(r * kCols + c)] + suffix;
                // Elides to the cell's 64 pixels, the part DT_END_ELLIPSIS plays above. The
                // conversion from UTF-8 is timed too, since the layer is also handed byte strings.
                const QString shown = fm.elidedText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                                    Qt::ElideRight, kCellW);
                p.drawText(rc, Qt::AlignRight | Qt::AlignVCenter, shown);
            }
        p.end();
        benchmark::DoNotOptimize(screen.constBits());
    }
    // Counts cells, 1,200 a paint, so the rate compares directly with the layer's.
    state.SetItemsProcessed(state.iterations() * kRows * kCols);
}
BENCHMARK(BM_CellsQtEliding)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
