#include "panels/QuotePromptRows.h"

#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"
#include "securities/TickData.h"

#include <cfloat>

std::string PromptPriceText(double v, int decimals)
{
    if (v > 10000)
        return Format("%.0f", v);
    if (v > 1000)
        return Format("%.1f", v);
    return Format("%.*f", decimals < 0 ? 0 : decimals > 6 ? 6 : decimals, v);
}

std::string PromptVolumeText(double v, EPromptVolume rule)
{
    const double w = v * 0.0001;
    if (w > 1000000)
        return Format("%.0f亿", v * 1e-8);
    if (w > 10000)
        return Format("%.2f亿", v * 1e-8);
    if (rule == EPromptVolume::BarAmount || w > (rule == EPromptVolume::MinuteAmount ? 10 : 100))
        return Format("%.0f万", w);
    return Format("%.0f", v);
}

int PromptRiseColour(double value, double reference)
{
    return value > reference ? 9 : value < reference ? 11 : 10;
}

SPromptTickStats PromptTickStats(const std::vector<STickData*>& ticks, uint32_t endTime)
{
    SPromptTickStats s;
    const STickData* before = nullptr;
    for (const STickData* tick : ticks) {
        if (!tick)
            continue;
        if (tick->time >= endTime)
            break;
        ++s.count;
        const double step = double(tick->volume) - (before ? before->volume : 0.0f);
        s.total += step;
        const float reference = before ? before->price : tick->price;
        if (tick->price > reference)
            s.outer += step;
        else if (tick->price < reference)
            s.inner += step;
        before = tick;
    }
    return s;
}

namespace {

void Pair(std::vector<SPromptRow>& rows, const char* label, std::string value, int colour)
{
    rows.push_back({label, {}, 1});
    rows.push_back({{}, std::move(value), colour});
}

std::string HourMinute(uint32_t t)
{
    const ChinaDateTime c = ToChinaTime(t);
    return Format("%02d:%02d", c.hour, c.minute);
}

} // namespace

std::vector<SPromptRow> MinutePromptRows(const SPromptMinuteFacts& f)
{
    std::vector<SPromptRow> rows;
    if (!f.minute)
        return rows;
    const SChartMinuteItem& m = *f.minute;
    const double pc = f.previousClose;
    const double change = pc > 0 ? double(m.close) - pc : 0.0;
    const double percent = pc > 0 ? change / pc * 100 : 0.0;
    Pair(rows, "时 间", HourMinute(f.endTime), 13);
    Pair(rows, "价 格", PromptPriceText(m.close, f.decimals), PromptRiseColour(m.close, pc));
    Pair(rows, "均 价", PromptPriceText(m.average, f.decimals), PromptRiseColour(m.average, pc));
    Pair(rows, "涨 跌", Format("%.*f", f.decimals, change), PromptRiseColour(change, 0));
    Pair(rows, "涨 幅", Format("%+.2f%%", percent), PromptRiseColour(percent, 0));
    Pair(rows, "成交量", PromptVolumeText(m.volume, EPromptVolume::Volume), 13);
    if (f.futures) {
        // The amount field of a futures minute holds its open interest.
        Pair(rows, "持仓量", Format("%.0f", m.amount), 13);
        Pair(rows, "增  仓", Format("%.0f", f.previous ? double(m.amount) - f.previous->amount : 0.0), 11);
        Pair(rows, "结算价", std::string(), 11);
        return rows;
    }
    Pair(rows, "成交额", PromptVolumeText(m.amount, EPromptVolume::MinuteAmount), 13);
    Pair(rows, "换 手", Format("%.2f%%", f.floatShares > FLT_MIN ? f.ticks.total / f.floatShares : 0.0), 11);
    Pair(rows, "笔 数", Format("%.0f", double(f.ticks.count)), 10);
    Pair(rows, "内 盘", Format("%.0f", f.ticks.inner), 10);
    Pair(rows, "外 盘", Format("%.0f", f.ticks.outer), 10);
    return rows;
}

std::vector<SPromptRow> BarPromptRows(const SPromptBarFacts& f)
{
    std::vector<SPromptRow> rows;
    if (!f.bar)
        return rows;
    const SChartBarItem& b = *f.bar;
    const SChartBarItem& p = f.previous ? *f.previous : b;
    const double pc = p.close;
    const ChinaDateTime day = ToChinaTime(b.time);
    rows.push_back({"时 间", {}, 1});
    rows.push_back({{}, Format("%04d", day.year), 13});
    rows.push_back({{}, Format("%02d/%02d", day.month, day.day), 13});
    Pair(rows, "数 值", PromptPriceText(f.cursorValue, f.decimals), PromptRiseColour(f.cursorValue, pc));
    Pair(rows, "开盘价", PromptPriceText(b.open, f.decimals), PromptRiseColour(b.open, p.open));
    Pair(rows, " 最高价", PromptPriceText(b.high, f.decimals), PromptRiseColour(b.high, p.high));
    Pair(rows, "最低价", PromptPriceText(b.low, f.decimals), PromptRiseColour(b.low, p.low));
    Pair(rows, "收盘价", PromptPriceText(b.close, f.decimals), PromptRiseColour(b.close, p.close));
    Pair(rows, "成交量", PromptVolumeText(b.volume, EPromptVolume::Volume), 13);
    const double change = double(b.close) - pc;
    if (f.futures) {
        Pair(rows, "持仓量", Format("%.0f", b.amount), 13);
        Pair(rows, "涨 跌", Format("%.2f", change), PromptRiseColour(change, 0));
        const double interest = f.first ? 0.0 : double(b.amount) - p.amount;
        Pair(rows, "增  仓", Format("%.0f", interest), PromptRiseColour(interest, 0));
        const double volume = f.first ? 0.0 : double(b.volume) - p.volume;
        Pair(rows, "增  量", Format("%.0f", volume), PromptRiseColour(volume, 0));
        return rows;
    }
    const bool hasBase = pc >= FLT_MIN;
    Pair(rows, "成交额", PromptVolumeText(b.amount, EPromptVolume::BarAmount), 13);
    Pair(rows, "涨 跌", Format("%.2f", change), PromptRiseColour(change, 0));
    const double percent = pc > FLT_MIN ? change / pc * 100 : 0.0;
    Pair(rows, "涨跌幅", Format("%.2f%%", percent), PromptRiseColour(percent, 0));
    Pair(rows, "振 幅", Format("%.2f%%", hasBase ? (double(b.high) - b.low) / pc * 100 : 0.0), 10);
    Pair(rows, "换手率",
         Format("%.2f%%", hasBase && f.floatLots > FLT_MIN ? double(b.volume) / f.floatLots * 100 : 0.0), 10);
    return rows;
}

bool PromptMinuteRecords(const SChartDataList& list, int index, const SChartMinuteItem** minute,
                         const SChartMinuteItem** previous)
{
    *minute = list.GetMinuteItem(index);
    *previous = index > 0 ? list.GetMinuteItem(index - 1) : nullptr;
    return *minute != nullptr;
}

bool PromptBarRecords(const SChartDataList& list, int index, const SChartBarItem** bar,
                      const SChartBarItem** previous)
{
    *bar = list.GetBarItem(index);
    *previous = index > 0 ? list.GetBarItem(index - 1) : *bar;
    return *bar != nullptr && *previous != nullptr;
}
