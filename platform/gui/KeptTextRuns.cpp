#include "platform/gui/KeptTextRuns.h"

#include <QCoreApplication>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPaintEngine>
#include <QTextLayout>
#include <QTextOption>
#include <atomic>
#include <unordered_map>
#include <vector>

#include "platform/gui/QtConvert.h"

namespace {

// Qt's raster engine sets glyphs of up to 64 pixels from its glyph cache and
// fills larger ones as paths, which a kept run and drawText reach by
// different roads; the program's texts are far smaller.
constexpr int kLargestKeptPixels = 48;
constexpr size_t kFontsKept = 8;
constexpr size_t kLinesKept = 4096;

// Counts the changes of the font database (fonts added or removed): a
// character may then be found in another font.
std::atomic<uint64_t> g_fontsChanged{0};

// A text seen in a font: its glyph runs (placed about the left end of the
// baseline) once it has been drawn twice. A text drawn once (a price that
// changed) is not worth laying out apart from drawText.
struct SKeptLine {
    bool laidOut = false;
    std::vector<QGlyphRun> runs;
};

struct SKeptFont {
    LOGFONT lf;
    int dpi = 0;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    std::unordered_map<std::string, SKeptLine> lines;
};

struct SKeptFonts {
    uint64_t fontsChanged = 0;
    std::vector<SKeptFont> fonts; // the last used first
};

// Each thread's own (Qt's font objects are not shared between threads). Made
// once and cleared as the application goes: fonts must not outlive it.
SKeptFonts& Kept()
{
    thread_local SKeptFonts* kept = new SKeptFonts;
    return *kept;
}

void ClearKept() { Kept().fonts.clear(); }

void WatchFonts()
{
    static const bool watching = [] {
        if (!qGuiApp)
            return false;
        QObject::connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, [] { ++g_fontsChanged; });
        qAddPostRoutine(&ClearKept);
        return true;
    }();
    (void)watching;
}

// Whether kept glyphs give exactly drawText's pixels here.
bool Keepable(const QPainter& painter, const LOGFONT& lf, const std::string& text)
{
    const QPaintEngine* engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.deviceTransform().type() > QTransform::TxTranslate)
        return false;
    const QFont& font = painter.font();
    if (lf.lfUnderline || lf.lfStrikeOut || font.underline() || font.strikeOut() || font.overline() ||
        font.pixelSize() <= 0 || font.pixelSize() > kLargestKeptPixels)
        return false;
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return false;
    return true;
}

// The runs of one line as Qt lays the text out in the painter's font, the
// left end of the baseline at (0, 0).
std::vector<QGlyphRun> LayOut(const QPainter& painter, const std::string& text)
{
    QTextLayout layout(ToQString(text), painter.font(), painter.device());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    // The direction drawText lays out in (the painter's, mostly found from
    // the text); one line of unbounded width starts at x = 0 either way.
    option.setTextDirection(painter.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    std::vector<QGlyphRun> runs;
    if (!line.isValid())
        return runs;
    const qreal ascent = line.ascent();
    for (QGlyphRun& run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions)
            p.ry() -= ascent;
        run.setPositions(positions);
        runs.push_back(std::move(run));
    }
    return runs;
}

// The kept runs of the text in the painter's font, laid out now when it is
// drawn the second time; null the first time.
const std::vector<QGlyphRun>* KeptRuns(const QPainter& painter, const LOGFONT& lf, const std::string& text)
{
    SKeptFonts& kept = Kept();
    const uint64_t changed = g_fontsChanged.load(std::memory_order_relaxed);
    if (kept.fontsChanged != changed) {
        kept.fonts.clear();
        kept.fontsChanged = changed;
    }
    const int dpi = painter.device()->logicalDpiY();
    const Qt::LayoutDirection direction = painter.layoutDirection();
    size_t i = 0;
    while (i < kept.fonts.size() &&
           !(kept.fonts[i].lf == lf && kept.fonts[i].dpi == dpi && kept.fonts[i].direction == direction))
        ++i;
    if (i == kept.fonts.size()) {
        if (kept.fonts.size() == kFontsKept)
            kept.fonts.pop_back();
        kept.fonts.insert(kept.fonts.begin(), SKeptFont{lf, dpi, direction, {}});
    } else if (i != 0) {
        std::swap(kept.fonts[i], kept.fonts[0]);
    }
    SKeptFont& font = kept.fonts[0];
    auto it = font.lines.find(text);
    if (it == font.lines.end()) {
        if (font.lines.size() >= kLinesKept)
            font.lines.clear();
        font.lines.emplace(text, SKeptLine{});
        return nullptr;
    }
    SKeptLine& line = it->second;
    if (!line.laidOut) {
        line.runs = LayOut(painter, text);
        line.laidOut = true;
    }
    return &line.runs;
}

} // namespace

void DrawTextLine(QPainter& painter, const LOGFONT& lf, QPoint origin, const std::string& text)
{
    if (text.empty())
        return;
    if (!Keepable(painter, lf, text)) {
        painter.drawText(origin, ToQString(text));
        return;
    }
    WatchFonts();
    const std::vector<QGlyphRun>* runs = KeptRuns(painter, lf, text);
    if (!runs) {
        painter.drawText(origin, ToQString(text));
        return;
    }
    for (const QGlyphRun& run : *runs)
        painter.drawGlyphRun(QPointF(origin), run);
}
