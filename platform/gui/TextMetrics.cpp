#include "platform/gui/TextMetrics.h"

#include <QFontMetrics>
#include <cstdlib>
#include <mutex>

#include "platform/gui/FontFaceMap.h"
#include "platform/gui/QtConvert.h"

namespace {

class QtTextMetrics : public ITextMetricsProvider {
public:
    CSize TextExtent(const LOGFONT& font, const std::string& text) override
    {
        QFontMetrics fm(MakeQFont(font));
        return CSize(fm.horizontalAdvance(ToQString(text)), fm.height());
    }
    TEXTMETRIC Metrics(const LOGFONT& font) override
    {
        QFontMetrics fm(MakeQFont(font));
        TEXTMETRIC tm;
        tm.tmHeight = fm.height();
        tm.tmAscent = fm.ascent();
        tm.tmDescent = fm.descent();
        tm.tmInternalLeading = std::max(0, fm.height() - MakeQFont(font).pixelSize());
        tm.tmExternalLeading = fm.leading();
        tm.tmAveCharWidth = fm.averageCharWidth();
        tm.tmMaxCharWidth = fm.maxWidth();
        tm.tmWeight = font.lfWeight;
        return tm;
    }
};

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

int fixedHeight(const LOGFONT& f) { return f.lfHeight == 0 ? 12 : std::abs(f.lfHeight); }

} // namespace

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
    return old;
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
