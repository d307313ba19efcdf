/*
 * Measures the whole text first and asks for a fitting prefix only when it is too wide.
 */
#include "analysis/ui/ReportCellText.h"

#include "platform/gui/TextMetrics.h"

std::string FitCellText(const LOGFONT& font, const std::string& text, int width)
{
    ITextMetricsProvider& metrics = TextMetricsProvider();
    if (metrics.TextExtent(font, text).cx <= width)
        return text;
    return text.substr(0, metrics.FitPrefix(font, text, width));
}
