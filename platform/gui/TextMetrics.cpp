#include "platform/gui/TextMetrics.h"

#include <QFont>
#include <QFontMetrics>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtConvert.h"

namespace {

// Building a QFont and its metrics costs far more than measuring a short
// text, and a paint measures hundreds of cells in a handful of fonts: keep the
// last few per thread (QFontMetrics is not shared between threads). Shaping a
// text costs microseconds, and a quote list measures the same names and
// prices at every refresh, so each font also remembers the widths it measured.
struct CachedFont {
    LOGFONT lf;
    QFont font;
    QFontMetrics metrics;
    TEXTMETRIC tm;
    std::unordered_map<std::string, int> widths;
};

CachedFont& cachedFont(const LOGFONT& lf)
{
    constexpr size_t kKept = 16;
    thread_local std::vector<CachedFont> fonts;
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].lf == lf) {
            if (i != 0)
                std::swap(fonts[i], fonts[0]);
            return fonts[0];
        }
    }
    QFont font = MakeQFont(lf);
    QFontMetrics fm(font);
    TEXTMETRIC tm;
    tm.tmHeight = fm.height();
    tm.tmAscent = fm.ascent();
    tm.tmDescent = fm.descent();
    tm.tmInternalLeading = std::max(0, fm.height() - font.pixelSize());
    tm.tmExternalLeading = fm.leading();
    tm.tmAveCharWidth = fm.averageCharWidth();
    tm.tmMaxCharWidth = fm.maxWidth();
    tm.tmWeight = lf.lfWeight;
    if (fonts.size() == kKept)
        fonts.pop_back();
    fonts.insert(fonts.begin(), CachedFont{lf, font, fm, tm, {}});
    return fonts[0];
}

class QtTextMetrics : public ITextMetricsProvider {
public:
    CSize TextExtent(const LOGFONT& font, const std::string& text) override
    {
        constexpr size_t kWidthsKept = 8192;
        CachedFont& f = cachedFont(font);
        auto it = f.widths.find(text);
        if (it == f.widths.end()) {
            if (f.widths.size() >= kWidthsKept)
                f.widths.clear();
            it = f.widths.emplace(text, f.metrics.horizontalAdvance(ToQString(text))).first;
        }
        return CSize(it->second, f.tm.tmHeight);
    }
    TEXTMETRIC Metrics(const LOGFONT& font) override { return cachedFont(font).tm; }
};

bool isContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::mutex& providerMutex()
{
    static std::mutex m;
    return m;
}

std::shared_ptr<ITextMetricsProvider>& current()
{
    static std::shared_ptr<ITextMetricsProvider> p = std::make_shared<QtTextMetrics>();
    return p;
}

uint64_t& generation()
{
    static uint64_t g = 0;
    return g;
}

int fixedHeight(const LOGFONT& f) { return f.lfHeight == 0 ? 12 : std::abs(f.lfHeight); }

} // namespace

size_t ITextMetricsProvider::FitPrefix(const LOGFONT& font, const std::string& text, int width)
{
    if (width < 0 || text.empty())
        return 0;
    if (TextExtent(font, text).cx <= width)
        return text.size();
    // Widths grow with the prefix: find the last character boundary that fits.
    std::vector<size_t> ends; // byte length after each character
    for (size_t i = 1; i <= text.size(); ++i)
        if (i == text.size() || !isContinuationByte(text[i]))
            ends.push_back(i);
    size_t lo = 0;           // characters known to fit
    size_t hi = ends.size(); // characters known not to fit
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (TextExtent(font, text.substr(0, ends[mid - 1])).cx <= width)
            lo = mid;
        else
            hi = mid;
    }
    return lo == 0 ? 0 : ends[lo - 1];
}

ITextMetricsProvider& TextMetricsProvider()
{
    std::lock_guard<std::mutex> lock(providerMutex());
    return *current();
}

std::shared_ptr<ITextMetricsProvider> SetTextMetricsProvider(std::shared_ptr<ITextMetricsProvider> provider)
{
    std::lock_guard<std::mutex> lock(providerMutex());
    auto old = current();
    current() = provider ? std::move(provider) : std::make_shared<QtTextMetrics>();
    ++generation();
    return old;
}

uint64_t TextMetricsGeneration()
{
    std::lock_guard<std::mutex> lock(providerMutex());
    return generation();
}

CSize CFixedTextMetrics::TextExtent(const LOGFONT& font, const std::string& text)
{
    const int h = fixedHeight(font);
    int w = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
        w += c < 0x80 ? h / 2 : h;
        i += static_cast<size_t>(len);
    }
    return CSize(w, h);
}

TEXTMETRIC CFixedTextMetrics::Metrics(const LOGFONT& font)
{
    const int h = fixedHeight(font);
    TEXTMETRIC tm;
    tm.tmHeight = h;
    tm.tmAscent = h * 4 / 5;
    tm.tmDescent = h - tm.tmAscent;
    tm.tmAveCharWidth = h / 2;
    tm.tmMaxCharWidth = h;
    tm.tmWeight = font.lfWeight;
    return tm;
}

ScopedFixedTextMetrics::ScopedFixedTextMetrics()
    : previous_(SetTextMetricsProvider(std::make_shared<CFixedTextMetrics>()))
{
}

ScopedFixedTextMetrics::~ScopedFixedTextMetrics() { SetTextMetricsProvider(previous_); }
