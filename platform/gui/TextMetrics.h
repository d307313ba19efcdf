#pragma once
// Text measurement for layout. Everything that lays out by text width asks the
// one provider installed here, so layout tests can install fixed metrics and
// not depend on the machine's fonts. The default measures with Qt's fonts.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

class ITextMetricsProvider {
public:
    virtual ~ITextMetricsProvider() = default;
    // Width and height of one line of UTF-8 text.
    virtual CSize TextExtent(const LOGFONT& font, const std::string& text) = 0;
    virtual TEXTMETRIC Metrics(const LOGFONT& font) = 0;
    // Byte length of the longest leading part of the text, cut between
    // characters, that is at most `width` wide (0 when nothing fits). The
    // default searches by halves over TextExtent, so it measures O(log n) times.
    virtual size_t FitPrefix(const LOGFONT& font, const std::string& text, int width);
};

ITextMetricsProvider& TextMetricsProvider();
// Installs a provider (null restores the Qt one); returns the previous one.
std::shared_ptr<ITextMetricsProvider> SetTextMetricsProvider(std::shared_ptr<ITextMetricsProvider> provider);
// Counts the providers installed: what was measured under one count may
// measure differently under another.
uint64_t TextMetricsGeneration();

// Fixed metrics for tests: line height h = |lfHeight| (12 when 0); an ASCII
// character is h / 2 wide, any other character h.
class CFixedTextMetrics : public ITextMetricsProvider {
public:
    CSize TextExtent(const LOGFONT& font, const std::string& text) override;
    TEXTMETRIC Metrics(const LOGFONT& font) override;
};

// Installs fixed metrics for the lifetime of the object.
class ScopedFixedTextMetrics {
public:
    ScopedFixedTextMetrics();
    ~ScopedFixedTextMetrics();
    ScopedFixedTextMetrics(const ScopedFixedTextMetrics&) = delete;
    ScopedFixedTextMetrics& operator=(const ScopedFixedTextMetrics&) = delete;

private:
    std::shared_ptr<ITextMetricsProvider> previous_;
};
