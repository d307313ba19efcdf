/*
 * Turns a seed into market data: codes with names, day and minute bars, ticks and quotes. Each
 * generator starts its own random generator from the seed it is given and then draws in a fixed
 * order, so adding, dropping or moving a draw changes the values after it for the same seed.
 * Prices walk in double precision and are rounded as they are written to a record. At the end
 * stand a realtime store that keeps its records in memory and the factory that makes one per
 * market and remembers which market got which.
 */
#include "tests/support/marketgen/MarketGen.h"

#include "platform/core/ChinaTime.h"
#include "securities/DefaultMarkets.h"
#include "securities/SecMarket.h"
#include "securities/SecuritiesList.h"
#include "tests/support/marketgen/Random.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

namespace marketgen {

uint32_t ChinaDay(int year, int month, int day)
{
    return static_cast<uint32_t>(FromChinaTime(year, month, day));
}

uint32_t ChinaTimeOf(int year, int month, int day, int hour, int minute, int second)
{
    return static_cast<uint32_t>(FromChinaTime(year, month, day, hour, minute, second));
}

void AddDefaultMarkets(CSecuritiesList& list, uint32_t tradingDate)
{
    for (auto& def : BuildDefaultMarketDefinitions(0, 0)) {
        CSecMarket* m = list.AddMarket(*def);
        if (!m)
            continue;
        // The trading date is set before the session times are built, since the times are meant
        // for that date.
        m->PrepareSessions();
        m->SetTradingDate(tradingDate);
        m->BuildSessionTimes();
    }
}

namespace {

// Common characters of listed companies' short names (all GB2312 level 1, so
// their pinyin initials are known).
const char* const kNameChars[] = {
    "中", "国", "平", "安", "银", "行", "浦", "发", "招", "商", "万", "科", "华", "夏", "民", "生",
    "工", "建", "设", "交", "通", "石", "化", "油", "电", "力", "钢", "铁", "煤", "能", "源", "信",
    "息", "软", "件", "网", "络", "东", "方", "南", "北", "西", "海", "天", "山", "江", "河", "湖",
    "长", "城", "大", "金", "利", "达", "泰", "隆", "兴", "盛", "宏", "远", "航", "空", "机", "场",
    "港", "口", "路", "汽", "车", "医", "药", "农", "业", "食", "品", "酒", "纺", "织", "地", "产",
    "控", "股", "集", "团", "实", "投", "资", "证", "券", "保", "险", "新", "材", "光", "明", "星",
};
constexpr int kNameCharCount = sizeof(kNameChars) / sizeof(kNameChars[0]);

// Names may repeat between securities; only the codes are unique. The table holds strings rather
// than single chars because a Chinese character takes several bytes, so each pick adds a whole
// character.
std::string MakeName(CRandom& rng)
{
    int n = static_cast<int>(rng.Int(2, 4));
    std::string name;
    for (int i = 0; i < n; ++i)
        name += kNameChars[rng.Int(0, kNameCharCount - 1)];
    return name;
}

struct SCodeClass {
    const char* market;
    int first;     // first code number
    int last;      // last code number
    double share;  // share of the securities
    const char* suffix; // index and fund names end like real ones
};

// The shares add up to 1. The order of the rows is the order of the codes in the result, and rows
// with a share of 0.1 or more also take what rounding down leaves over.
const SCodeClass kClasses[] = {
    {"SH", 1, 16, 0.004, "指数"},
    {"SH", 600000, 608999, 0.42, ""},
    {"SH", 900901, 900999, 0.01, "B股"},
    {"SH", 500001, 519999, 0.03, "基金"},
    {"SZ", 399001, 399399, 0.006, "指数"},
    {"SZ", 1, 1999, 0.18, ""},
    {"SZ", 2001, 2999, 0.18, ""},
    {"SZ", 300001, 300999, 0.12, ""},
    {"SZ", 200002, 200999, 0.01, "B"},
    {"SZ", 150001, 159999, 0.04, "基金"},
};

// Rounds to the given number of decimals but never below one step, so a price cannot become zero
// or negative: with 2 decimals 0.003 gives 0.01.
float RoundPrice(double p, int decimals)
{
    double unit = std::pow(10.0, decimals);
    return static_cast<float>(std::max(1.0 / unit, std::round(p * unit) / unit));
}

// Clock time as minutes since midnight: 930 gives 9 * 60 + 30 = 570. HHMM values cannot be
// subtracted directly, as an hour is 60 and not 100.
int HhmmMinutes(int32_t hhmm)
{
    return (hhmm / 100) * 60 + hhmm % 100;
}

} // namespace

std::vector<SGenSecurity> MakeSecurityCodes(uint64_t seed, int count)
{
    CRandom rng(seed);
    std::vector<SGenSecurity> out;
    if (count <= 0)
        return out;
    out.reserve(count);
    const int classCount = static_cast<int>(sizeof(kClasses) / sizeof(kClasses[0]));
    std::vector<int> perClass(classCount, 0);
    int assigned = 0;
    for (int c = 0; c < classCount; ++c) {
        int capacity = kClasses[c].last - kClasses[c].first + 1;
        // Rounded down, so the sum never passes count. For count 10 the classes get 4, 1, 1 and 1
        // (SH 600000, SZ 1, SZ 2001, SZ 300001) and the rest 0; the three left over make the first
        // three of these 5, 2 and 2.
        perClass[c] = std::min(capacity, static_cast<int>(std::floor(count * kClasses[c].share)));
        assigned += perClass[c];
    }
    // The rest goes to the large classes in turn, while they have room.
    for (int c = 0; assigned < count; c = (c + 1) % classCount) {
        int capacity = kClasses[c].last - kClasses[c].first + 1;
        if (kClasses[c].share >= 0.1 && perClass[c] < capacity) {
            ++perClass[c];
            ++assigned;
        }
        // Checked once per round: when count is more than the large classes can hold, the loop
        // would never end without this, and the result has fewer than count codes.
        if (c == classCount - 1 && assigned < count) {
            bool room = false;
            for (int k = 0; k < classCount; ++k)
                room |= kClasses[k].share >= 0.1 && perClass[k] < kClasses[k].last - kClasses[k].first + 1;
            if (!room)
                break;
        }
    }
    for (int c = 0; c < classCount; ++c) {
        const SCodeClass& k = kClasses[c];
        const int capacity = k.last - k.first + 1;
        // Spread the codes over the class's range with random gaps, as listings are.
        std::set<int> numbers;
        while (static_cast<int>(numbers.size()) < perClass[c]) {
            // The range is cut into equal slots, one per code, and one number is drawn in each.
            // Two codes from 1 to 1999 give a span of 999, so the first lies in 1..999 and the
            // second in 1000..1998. Slots do not overlap, which keeps the codes unique.
            int span = std::max(1, capacity / std::max(1, perClass[c]));
            int start = k.first + static_cast<int>(numbers.size()) * span;
            int n = start + static_cast<int>(rng.Int(0, span - 1));
            if (n > k.last || numbers.count(n))
                n = k.first + static_cast<int>(rng.Int(0, capacity - 1));
            numbers.insert(n);
        }
        // The set gives the numbers in ascending order, and the names are drawn only after all
        // numbers of the class are settled.
        for (int n : numbers) {
            char code[16];
            // Padded to six digits: market SZ and number 1 give "SZ000001".
            std::snprintf(code, sizeof code, "%s%06d", k.market, n);
            out.push_back({code, MakeName(rng) + k.suffix});
        }
    }
    return out;
}

std::vector<CSecurities*> PopulateSecurities(CSecuritiesList& list, uint64_t seed, int count)
{
    std::vector<CSecurities*> out;
    // The list may come out shorter than count, so callers should go by its size.
    for (const SGenSecurity& g : MakeSecurityCodes(seed, count))
        if (CSecurities* s = list.AddSecurity(g.fullCode, g.name))
            out.push_back(s);
    return out;
}

SDayHistory MakeDayHistory(uint64_t seed, const SDayHistoryOptions& o)
{
    CRandom rng(seed);
    SDayHistory h;
    double prevClose = o.startPrice;
    // Without a limit the fraction is 10, that is 1000 percent: the upper bound is 11 times the
    // base and the lower one negative, where RoundPrice still keeps prices at one step or more.
    const double limit = o.limitPercent > 0 ? o.limitPercent / 100.0 : 10.0;
    uint32_t day = o.firstDay;
    int walked = 0;
    while (walked < o.tradingDays) {
        const uint32_t stamp = day + 8 * 3600;
        const int weekday = ToChinaTime(stamp).dayOfWeek;
        // Moved on before the first continue, so weekends and suspended days advance the calendar
        // too. Only weekends are left out; public holidays count as trading days.
        day += 86400;
        if (weekday == 0 || weekday == 6)
            continue;
        ++walked;
        // The first weekday always gets a bar, so later days have a real close to start from. A
        // suspended day counts as walked and leaves prevClose as it was, so bars and suspendedDays
        // together number tradingDays.
        if (!h.bars.empty() && rng.Chance(o.suspendChance)) {
            h.suspendedDays.push_back(stamp);
            continue;
        }
        double base = prevClose;
        if (!h.bars.empty() && rng.Chance(o.exRightsChance)) {
            SExRightsData e{};
            e.time = stamp;
            if (rng.Chance(0.6))
                e.bonus = static_cast<float>(rng.Int(1, 10)) / 10.0f; // 10送1 .. 10送10
            e.dividend = static_cast<float>(std::round(prevClose * rng.Uniform(0.005, 0.03) * 100.0) / 100.0);
            if (rng.Chance(0.1)) {
                e.rights = 0.3f;
                e.rightsPrice = RoundPrice(prevClose * 0.7, o.decimals);
            }
            // The theoretical price after the event, per share held before it. A close of 10 with
            // dividend 0.2, bonus 0.5 and rights of 0.3 at 7 gives (10 - 0.2 + 2.1) / 1.8, about
            // 6.61.
            base = (prevClose - e.dividend + e.rightsPrice * e.rights) / (1.0 + e.bonus + e.rights);
            base = std::max(base, 0.01);
            h.exRights.push_back(e);
        }
        // The limits stand around base, not prevClose; otherwise the drop of an ex-rights day
        // would be cut off at the daily limit.
        const double up = base * (1 + limit);
        const double down = base * (1 - limit);
        auto clampPrice = [&](double p) { return std::min(up, std::max(down, p)); };
        double ret = std::max(-limit, std::min(limit, rng.Normal() * o.dailyVolatility));
        double close = clampPrice(base * (1 + ret));
        double open = clampPrice(base * (1 + rng.Normal() * o.dailyVolatility * 0.3));
        double high = clampPrice(std::max(open, close) * (1 + std::fabs(rng.Normal()) * o.dailyVolatility * 0.4));
        double low = clampPrice(std::min(open, close) * (1 - std::fabs(rng.Normal()) * o.dailyVolatility * 0.4));

        SHisData bar;
        bar.time = stamp;
        bar.open = RoundPrice(open, o.decimals);
        bar.close = RoundPrice(close, o.decimals);
        // Compared again after rounding, so that high and low always enclose the open and close as
        // stored.
        bar.high = std::max({RoundPrice(high, o.decimals), bar.open, bar.close});
        bar.low = std::min({RoundPrice(low, o.decimals), bar.open, bar.close});
        double vol = o.baseVolume * std::exp(rng.Normal() * 0.4);
        bar.volume = static_cast<float>(std::max(100.0, std::round(vol / 100.0) * 100.0));
        bar.amount = static_cast<float>(bar.volume * (bar.open + bar.high + bar.low + bar.close) / 4.0);
        h.bars.push_back(bar);
        // The rounded close is carried on, so the next day's limits and ex-rights terms follow
        // from the price in the bar.
        prevClose = bar.close;
    }
    return h;
}

std::vector<SHisData> MakeMinuteBars(uint64_t seed, const std::vector<SSessionHHMM>& sessions, uint32_t dayMidnight,
                                     float openPrice, int minutesPerBar, float dayVolume)
{
    CRandom rng(seed);
    std::vector<SHisData> out;
    if (minutesPerBar <= 0)
        return out;
    int totalMinutes = 0;
    for (const SSessionHHMM& s : sessions)
        totalMinutes += HhmmMinutes(s.close) - HhmmMinutes(s.open);
    if (totalMinutes <= 0)
        return out;
    double price = openPrice;
    int minuteOfDay = 0;
    for (const SSessionHHMM& s : sessions) {
        const int len = HhmmMinutes(s.close) - HhmmMinutes(s.open);
        const uint32_t open = dayMidnight + HhmmMinutes(s.open) * 60;
        // A remainder shorter than minutesPerBar gets no bar: a 120-minute session in 50-minute
        // bars gives two. With 5 minutes, a session opening at 930 has its first bar stamped 9:35.
        for (int k = minutesPerBar; k <= len; k += minutesPerBar) {
            SHisData bar;
            bar.time = open + k * 60;
            bar.open = RoundPrice(price, 2);
            double hi = price, lo = price;
            // One step per minute whatever the bar length. The volume draw comes between bars,
            // though, so 5-minute bars are not the sum of the 1-minute bars of the same seed.
            for (int m = 0; m < minutesPerBar; ++m) {
                price = std::max(0.01, price * (1 + rng.Normal() * 0.0015));
                hi = std::max(hi, price);
                lo = std::min(lo, price);
            }
            bar.close = RoundPrice(price, 2);
            bar.high = std::max({RoundPrice(hi, 2), bar.open, bar.close});
            bar.low = std::min({RoundPrice(lo, 2), bar.open, bar.close});
            // More trading near the open and the close.
            double x = (minuteOfDay + minutesPerBar * 0.5) / totalMinutes;
            // A parabola over the day, x being the bar's middle as a fraction of it: 0.6 at the
            // middle, rising towards 2.2 at either end. dayVolume therefore sets the scale and is
            // not a total the bars add up to.
            double shape = 0.6 + 1.6 * (x - 0.5) * (x - 0.5) * 4;
            double vol = dayVolume / totalMinutes * minutesPerBar * shape * std::exp(rng.Normal() * 0.3);
            bar.volume = static_cast<float>(std::max(100.0, std::round(vol / 100.0) * 100.0));
            bar.amount = static_cast<float>(bar.volume * (bar.high + bar.low) / 2.0);
            out.push_back(bar);
            minuteOfDay += minutesPerBar;
        }
    }
    return out;
}

std::vector<STickData> MakeTicks(uint64_t seed, const std::vector<SSessionHHMM>& sessions, uint32_t dayMidnight,
                                 float prevClose, int count)
{
    CRandom rng(seed);
    std::vector<uint32_t> times;
    int totalSeconds = 0;
    for (const SSessionHHMM& s : sessions)
        totalSeconds += (HhmmMinutes(s.close) - HhmmMinutes(s.open)) * 60;
    if (totalSeconds <= 0 || count <= 0)
        return {};
    for (int i = 0; i < count; ++i) {
        // A second of trading time, with the breaks left out. With sessions 930-1130 and
        // 1300-1500, second 8000 is past the first 7200 and falls 800 seconds into the second
        // session, at 13:13:20. Several ticks may share a second.
        int sec = static_cast<int>(rng.Int(0, totalSeconds - 1));
        for (const SSessionHHMM& s : sessions) {
            int len = (HhmmMinutes(s.close) - HhmmMinutes(s.open)) * 60;
            if (sec < len) {
                times.push_back(dayMidnight + HhmmMinutes(s.open) * 60 + sec);
                break;
            }
            sec -= len;
        }
    }
    std::sort(times.begin(), times.end());
    std::vector<STickData> out;
    double price = prevClose;
    double volume = 0, amount = 0;
    for (uint32_t t : times) {
        price = std::max(0.01, price * (1 + rng.Normal() * 0.001));
        STickData tick{};
        tick.time = t;
        tick.price = RoundPrice(price, 2);
        double traded = std::round(std::exp(rng.Normal() * 0.8) * 20) * 100;
        volume += traded;
        amount += traded * tick.price;
        // The running totals stay in double and are narrowed for each tick, so float rounding does
        // not build up over the day.
        tick.volume = static_cast<float>(volume);
        tick.amount = static_cast<float>(amount);
        for (int k = 0; k < 3; ++k) {
            // Levels lie 0.01 apart around the tick's price: at 10.00 the bids are 9.99, 9.98,
            // 9.97 and the asks 10.01, 10.02, 10.03. Close to the lowest price several bids can be
            // 0.01.
            tick.bidPrice[k] = RoundPrice(tick.price - 0.01 * (k + 1), 2);
            tick.askPrice[k] = RoundPrice(tick.price + 0.01 * (k + 1), 2);
            tick.bidVolume[k] = static_cast<float>(rng.Int(1, 500) * 100);
            tick.askVolume[k] = static_cast<float>(rng.Int(1, 500) * 100);
        }
        tick.flags = rng.Chance(0.5) ? static_cast<uint32_t>(TICKFLAG_OUTER) : 0u;
        out.push_back(tick);
    }
    return out;
}

void FillQuote(uint64_t seed, SRealData& r, uint32_t time, float prevClose)
{
    CRandom rng(seed);
    // Cleared first, so a record used before keeps nothing of its old quote; the time must be set
    // after this.
    r.Clear();
    r.SetTime(time);
    float open = RoundPrice(prevClose * (1 + rng.Normal() * 0.01), 2);
    float last = RoundPrice(open * (1 + rng.Normal() * 0.015), 2);
    r.Set(REAL_PREVCLOSE, prevClose);
    r.Set(REAL_OPEN, open);
    r.Set(REAL_HIGH, std::max(open, last) + 0.05f);
    r.Set(REAL_LOW, std::max(0.01f, std::min(open, last) - 0.05f));
    r.Set(REAL_LAST, last);
    float volume = static_cast<float>(rng.Int(100, 100000) * 100);
    r.Set(REAL_VOLUME, volume);
    r.Set(REAL_AMOUNT, volume * last);
    for (int k = 0; k < 5; ++k) {
        // Relies on the five levels of each field having consecutive numbers.
        r.Set(REAL_BIDPRICE1 + k, RoundPrice(last - 0.01 * (k + 1), 2));
        r.Set(REAL_BIDVOL1 + k, static_cast<float>(rng.Int(1, 999) * 100));
        r.Set(REAL_ASKPRICE1 + k, RoundPrice(last + 0.01 * (k + 1), 2));
        r.Set(REAL_ASKVOL1 + k, static_cast<float>(rng.Int(1, 999) * 100));
    }
}

// ---- in-memory stores ---------------------------------------------------------

SRealData& CMemoryRealDataStore::RecordOf(const CSecurities& security)
{
    auto it = m_index.find(&security);
    if (it != m_index.end())
        return *it->second;
    // A deque does not move its elements when it grows at the end, so the pointers in m_index and
    // references given out earlier stay valid. A vector would break them.
    m_records.emplace_back();
    m_records.back().Clear();
    m_index[&security] = &m_records.back();
    return m_records.back();
}

bool CMemoryRealDataStore::AttachSecurity(CSecurities& security)
{
    // Refused before RecordOf is called, so a refused security gets no record from attaching.
    if (m_refused.count(&security))
        return false;
    security.BindRealData(&RecordOf(security));
    return true;
}

std::unique_ptr<CBaseDataManager> CMemoryStoreFactory::CreateDataManager(uint16_t dataKind, CSecMarket& market)
{
    if (dataKind != 4)
        return nullptr;
    auto store = std::make_unique<CMemoryRealDataStore>();
    // The caller owns the store; the map keeps only a plain pointer, valid as long as that owner
    // keeps the store. A second store for the same market replaces the first in the map.
    m_stores[&market] = store.get();
    return store;
}

CMemoryRealDataStore* CMemoryStoreFactory::StoreOf(const CSecMarket& market) const
{
    auto it = m_stores.find(&market);
    return it == m_stores.end() ? nullptr : it->second;
}

} // namespace marketgen
