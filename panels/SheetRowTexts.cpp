/*
 * Works out texts, colours, column sizes and scroll positions for the tick list and the
 * volume-by-price list from plain numbers. TickRows builds on the price and volume helpers and
 * formats only the requested window of ticks. CRunningAveragePrice alone keeps state between
 * calls; the rest depends on its arguments.
 */
#include "panels/SheetRowTexts.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "quotelists/RealDataCtrlManager.h"
#include "securities/TickData.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>

int PriceColorEntry(float price, float reference)
{
    // A NaN on either side fails both comparisons and gets the neutral 10.
    return price > reference ? 9 : price < reference ? 11 : 10;
}

std::string LevelVolumeText(float volume)
{
    return volume < 1 ? Format("%.2f", static_cast<double>(volume)) : Format("%.0f", static_cast<double>(volume));
}

std::string SheetVolumeText(float volume)
{
    // Written as a negated test so that NaN also shows as "---".
    if (!(volume > 0))
        return "---";
    return LevelVolumeText(volume);
}

std::string PriceFormatOf(int decimals)
{
    // The doubled percent sign leaves a literal one, so 3 gives "%.3f".
    return Format("%%.%df", std::clamp(decimals, 0, 9));
}

int ShareBarWidth(int cellWidth, float percent)
{
    if (!(percent > 0) || cellWidth <= 0)
        return 0;
    // A cell 50 wide at 33 percent gives 16.5, cut to 16; 150 percent fills the cell like 100.
    return static_cast<int>(cellWidth * std::min(percent, 100.0f) * 0.01f);
}

std::vector<STickRow> TickRows(const std::vector<STickData*>& ticks, int first, int count, float reference,
                               const std::string& priceFormat)
{
    std::vector<STickRow> rows;
    const int n = static_cast<int>(ticks.size());
    if (first < 0 || first >= n || count <= 0)
        return rows;
    // With 7 ticks, first 5 and count 10 the window holds ticks 5 and 6.
    const int end = std::min(n, first + count);
    rows.reserve(static_cast<size_t>(end - first));
    // A window that starts further down compares its first arrow with the tick just above it, so
    // scrolling does not change a tick's arrow.
    float previousPrice = first == 0 || !ticks[static_cast<size_t>(first - 1)]
                              ? reference
                              : ticks[static_cast<size_t>(first - 1)]->price;
    // No clock time equals -1, so the top row shows hour and minute even when the window starts in
    // the middle of a minute.
    int previousHour = -1, previousMinute = -1;
    for (int i = first; i < end; ++i) {
        const STickData* tick = ticks[static_cast<size_t>(i)];
        if (!tick)
            break;
        const ChinaDateTime t = ToChinaTime(tick->time);
        STickRow row;
        if (t.hour == previousHour && t.minute == previousMinute) {
            row.timeText = Format("   :%02d", t.second);
        } else {
            row.timeText = Format("%02d:%02d", t.hour, t.minute);
            row.minuteStart = true;
            previousHour = t.hour;
            previousMinute = t.minute;
        }
        const STickData* before = i > 0 ? ticks[static_cast<size_t>(i - 1)] : nullptr;
        // Tick volumes are running totals, so a tick's own volume is the difference: 500 after 300
        // gives 200. The first tick's total is its own volume.
        const float own = i == 0 || !before ? tick->volume : tick->volume - before->volume;
        row.priceText = Format(priceFormat.c_str(), static_cast<double>(tick->price));
        row.priceColor = PriceColorEntry(tick->price, reference);
        if (tick->price > previousPrice) {
            row.arrow = "↑";
            row.arrowColor = 9;
        } else if (tick->price < previousPrice) {
            row.arrow = "↓";
            row.arrowColor = 11;
        }
        row.volumeText = SheetVolumeText(own);
        previousPrice = tick->price;
        rows.push_back(std::move(row));
    }
    return rows;
}

int NewestFirstRow(int rowCount, int rowsPerPage)
{
    return std::max(0, rowCount - rowsPerPage);
}

int WheelScrollPosition(int position, int delta, int maxPosition)
{
    // Only whole notches count: a delta of -240 moves two rows down, while 60 moves nothing.
    const int rows = std::abs(delta) / 120;
    const int moved = delta < 0 ? position + rows : position - rows;
    return std::clamp(moved, 0, std::max(0, maxPosition));
}

STickGroups TickColumnGroups(int width, bool sixColumns)
{
    STickGroups g;
    const int preferred = sixColumns ? 300 : 200;
    // A width of 650 with the 200 preference gives 3 groups of 216 each, the division's remainder
    // staying unused; a width of 150 gives one group of 150.
    g.groups = width / preferred;
    if (g.groups < 1) {
        g.groups = 1;
        g.groupWidth = std::max(width, 0);
    } else {
        g.groupWidth = width / g.groups;
    }
    return g;
}

int FullTickScrollRange(int rowCount, int groups, int rowsPerColumn)
{
    // For 100 rows in 3 groups of 30 the first two groups hold 60, which leaves a range of 40.
    return std::max(0, rowCount - (groups - 1) * rowsPerColumn);
}

void CRunningAveragePrice::Clear()
{
    m_amount = m_volume = 0;
}

float CRunningAveragePrice::Add(float price, float ownVolume)
{
    // 100 at price 10 and then 300 at price 11 give 4300 / 400 = 10.75.
    m_amount += static_cast<double>(price) * ownVolume;
    m_volume += ownVolume;
    return m_volume > 1 ? static_cast<float>(m_amount / m_volume) : 0.0f;
}

void MergeLevelsAtDecimals(std::vector<SVolumeByPrice>& levels, int decimals)
{
    // One price level: prices apart by no more than the float's own noise
    // (a few units of its last place) or a hundredth of a price step. Two
    // trade prices a real step apart, or apart by less than a step but more
    // than noise (they may print alike), stay two rows.
    const double step = std::pow(10.0, -std::clamp(decimals, 0, 6));
    // At two decimals the step bound is 0.0001. Near price 10 the noise is about 0.00001, so the
    // step bound decides; near 1000 the noise is about 0.001 and takes over.
    const auto sameLevel = [step](float a, float b) {
        const double noise = 8.0 * FLT_EPSILON * std::max(std::fabs(double(a)), std::fabs(double(b)));
        return std::fabs(double(a) - double(b)) <= std::max(noise, step / 100);
    };
    size_t kept = 0;
    for (size_t i = 0; i < levels.size(); ++i) {
        // An infinite price would make the noise bound infinite too and so match any finite
        // neighbour.
        const bool same = kept > 0 && std::isfinite(levels[i].price) && std::isfinite(levels[kept - 1].price) &&
                          sameLevel(levels[i].price, levels[kept - 1].price);
        if (same) {
            // The kept level's price does not change, so later levels are measured against the
            // first of the run and small differences cannot add up.
            SVolumeByPrice& into = levels[kept - 1];
            into.volume += levels[i].volume;
            into.outerVolume += levels[i].outerVolume;
            into.sharePercent += levels[i].sharePercent;
            continue;
        }
        // Compacts in place: kept never passes i, so no unread level is overwritten.
        levels[kept++] = levels[i];
    }
    levels.resize(kept);
}
