/*
 * Turns a security's realtime fields into the texts and colour slots of an index pane and into the
 * bid share of a strength pane, and a UTC time into the clock text. Nothing is kept between calls.
 * In an index pane one comparison, last price against previous close, picks the colour that the
 * last, change and percent items share; name and amount have fixed colours.
 */
#include "shell/statusbar/StatusBarPaneText.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"
#include "shell/statusbar/StatusBarSettings.h"

#include <cfloat>
#include <cmath>

namespace {

// Field ids of the realtime record.
constexpr uint32_t FIELD_PREVCLOSE = 12;
constexpr uint32_t FIELD_LAST = 16;
constexpr uint32_t FIELD_AMOUNT = 18;
constexpr uint32_t FIELD_CHANGE = 41;
constexpr uint32_t FIELD_CHANGEPCT = 42;
constexpr uint32_t FIELD_BIDTOTAL = 45;
constexpr uint32_t FIELD_ASKTOTAL = 46;

} // namespace

SIndexPaneTexts DescribeIndexPane(CSecurities& security, const CSecMarket* market, uint32_t itemFlags)
{
    SIndexPaneTexts out;
    out.name = {market ? market->m_strName : security.GetName(), STATUSCOLOR_NAME};

    const float prevClose = security.GetRealFieldValue(FIELD_PREVCLOSE);
    float last = security.GetRealFieldValue(FIELD_LAST);
    const float change = security.GetRealFieldValue(FIELD_CHANGE);
    const float amount = security.GetRealFieldValue(FIELD_AMOUNT);
    // A negative last price counts as not traded. The previous close then stands in for it, so the
    // comparison below finds no difference: no arrow, the unchanged colour, and fixed zero texts
    // for change and percent.
    const bool traded = last >= 0;
    if (!traded)
        last = prevClose;
    float percent = security.GetRealFieldValue(FIELD_CHANGEPCT);
    // A market's own index gets its percent worked out here instead of from the feed field: a
    // change of 30 on a close of 3000 gives 1.00. The test keeps a zero or negative close out of
    // the division.
    if (market)
        percent = prevClose > FLT_MIN ? change / prevClose * 100.0f : 0.0f;

    const char* arrow = "";
    int colour = STATUSCOLOR_SAME;
    if (last > prevClose) {
        arrow = "↑";
        colour = STATUSCOLOR_RISE;
    } else if (last < prevClose) {
        arrow = "↓";
        colour = STATUSCOLOR_FALL;
    }
    if (itemFlags & INDEXPANE_LAST)
        out.items.push_back({Format("%.2f", last), colour});
    if (itemFlags & INDEXPANE_CHANGE)
        // The arrow gives the direction: the number after it is the size of
        // the change ("↓111.57", not "↓-111.57").
        out.items.push_back({traded ? Format("%s%.2f", arrow, *arrow ? std::fabs(change) : change) : std::string("+0.00"),
                             colour});
    // Unlike the change after an arrow, the percent keeps its sign.
    if (itemFlags & INDEXPANE_PERCENT)
        out.items.push_back({traded ? Format("%.2f%%", percent) : std::string("0.00%"), colour});
    if (itemFlags & INDEXPANE_AMOUNT) {
        // 亿 is 10^8 and 万 is 10^4: an index amount of 123456789012 shows as 1234.57亿, a stock's
        // 25000000 as 2500万.
        const bool inYi = market || security.IsIndex();
        out.items.push_back({inYi ? Format("%.2f亿", amount * 0.00000001) : Format("%.0f万", amount * 0.0001),
                             STATUSCOLOR_AMOUNT});
    }
    return out;
}

std::string FormatClockText(int64_t utcSeconds)
{
    const ChinaDateTime t = ToChinaTime(utcSeconds);
    return Format("%02d:%02d:%02d", t.hour, t.minute, t.second);
}

float BidStrengthRatio(CSecurities& security)
{
    const float bid = security.GetRealFieldValue(FIELD_BIDTOTAL);
    const float ask = security.GetRealFieldValue(FIELD_ASKTOTAL);
    const float sum = bid + ask;
    // Totals of 300 and 100 give 0.75. With 300 and -100 the quotient is 1.5 and is cut to 1; a
    // quotient that is not a number fails each comparison below and ends as 0.5.
    const float r = sum > 0 ? bid / sum : 0.5f;
    // Feed values out of range (negative, infinite) still give a share of the bar.
    return r >= 0 && r <= 1 ? r : r > 1 ? 1.0f : r < 0 ? 0.0f : 0.5f;
}
