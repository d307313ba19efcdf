/*
 * Counts how the securities of a market's kind blocks moved, then publishes the result in two
 * places: counters in each block and totals in the market's index security. BuildMarketStatistics
 * formats those stored counters without counting again, so they are as fresh as the last
 * UpdateIndexStatistics, while it sums the amounts anew on each call.
 */
#include "securities/MarketStatistics.h"

#include "platform/text/Format.h"
#include "resources/StringTable.h"
#include "securities/DerivedRealSlots.h"
#include "securities/FieldItemTables.h"
#include "securities/SecBlock.h"
#include "securities/SecMarket.h"
#include "securities/Securities.h"

#include <cfloat>

namespace {

// Tells the Shenzhen blocks whose A shares also count in the main A-share block, judged by the
// first member's kind. The empty test must come before front().
bool IsSubBoard(const CSecMarket& market, const CSecBlock& block, const std::string& szA)
{
    return market.m_strCode == "SZ" && block.m_strName != szA && !block.Members().empty() &&
           block.Members().front()->IsKind(SECKIND_ASHARE);
}

std::string WithoutExchangePrefix(const std::string& name)
{
    // rfind from position 0 matches only at the start, and the prefix length is in bytes, so whole
    // characters are cut: "深圳A股" gives "A股".
    for (const char* prefix : {"上海", "深圳"})
        if (name.rfind(prefix, 0) == 0)
            return name.substr(std::char_traits<char>::length(prefix));
    return name;
}

} // namespace

std::string FormatStatisticsAmount(double amountYi)
{
    // The format is chosen before rounding: 12.34 gives "12.3", but 99.96 still takes one decimal
    // and gives "100.0".
    if (amountYi >= 100)
        return Format("%.0f", amountYi);
    if (amountYi >= 10)
        return Format("%.1f", amountYi);
    return Format("%.2f", amountYi);
}

void UpdateIndexStatistics(CSecMarket& market)
{
    const std::string szA = LoadResString(62343); // 深圳A股
    uint32_t rising = 0, falling = 0, unchanged = 0, untraded = 0, limitUp = 0, limitDown = 0;
    float buySum = 0, sellSum = 0;
    for (CSecBlock* block : market.KindBlocks()) {
        uint32_t c[4] = {};
        const bool sub = IsSubBoard(market, *block, szA);
        for (CSecurities* s : block->Members()) {
            if (s->IsIndex())
                continue;
            // Sub-board members would enter the market sums twice, so they count only for their
            // own block.
            if (!sub) {
                buySum += s->GetRealFieldValue(45);
                sellSum += s->GetRealFieldValue(46);
            }
            const float change = s->GetRealFieldValue(41);
            const float last = s->GetRealFieldValue(16);
            if (change > kTiny) {
                ++c[0];
                const float up = s->GetRealFieldValue(63);
                // A limit of zero means none is known; without that test a rising security lacking
                // a limit price would count as limit-up.
                if (!sub && up > kTiny && last >= up)
                    ++limitUp;
            } else if (change < -kTiny) {
                ++c[1];
                const float down = s->GetRealFieldValue(64);
                if (!sub && down > kTiny && last <= down)
                    ++limitDown;
            } else if (last > kTiny) {
                // No change counts as unchanged only with a last price; without one the security
                // is untraded.
                ++c[2];
            } else {
                ++c[3];
            }
        }
        // Sub-boards get their counters too, as the table shows a row for them. The counters hold
        // 16 bits, so 70000 would be kept as 4464.
        for (int i = 0; i < 4; ++i)
            block->m_wCounters[i] = static_cast<uint16_t>(c[i]);
        if (!sub) {
            rising += c[0];
            falling += c[1];
            unchanged += c[2];
            untraded += c[3];
        }
    }

    CSecurities* index = market.GetIndexSecurity();
    if (!index)
        return;
    // Real slots are the field id less 11, so field 45 lands in slot 34.
    index->SetRealFieldAt(45 - 11, buySum);
    index->SetRealFieldAt(46 - 11, sellSum);
    // With one side empty the index keeps its earlier difference, ratio and counts. Written as a
    // negated test, it also stops on NaN sums.
    if (!(buySum > kTiny && sellSum > kTiny))
        return;
    index->SetRealFieldAt(50 - 11, buySum - sellSum);
    const float both = buySum + sellSum;
    // The ratio runs from -100 to 100: 300 bought against 100 sold gives 200 / 400 * 100 = 50.
    index->SetRealFieldAt(49 - 11, both > kTiny ? (buySum - sellSum) / both * 100.0f : 0.0f);
    // The order here fixes which field each count gets, from rising in 351 to limit-down in 356.
    const uint32_t counts[6] = {rising, falling, unchanged, untraded, limitUp, limitDown};
    for (int i = 0; i < 6; ++i)
        index->SetRealFieldAt(FieldIdToRealIndex(351 + i), static_cast<float>(counts[i] & 0xFFFF));
}

int BuildMarketStatistics(CSecMarket& market, std::vector<std::vector<std::string>>& rows, uint32_t& rising,
                          uint32_t& falling, uint32_t& unchanged)
{
    rows.clear();
    rising = falling = unchanged = 0;
    rows.push_back({"分类", "涨", "跌", "平", "空", "额"});
    for (CSecBlock* block : market.KindBlocks()) {
        if (block->Members().empty())
            continue;
        CSecurities* first = block->Members().front();
        if (first->IsIndex())
            continue;
        // 1250000000 times 1e-8 is 12.5, shown as "12.5".
        double amount = 0;
        for (CSecurities* s : block->Members())
            amount += s->GetRealFieldAt(REAL_AMOUNT);
        const std::string kindName = first->GetKindInfo() ? first->GetKindInfo()->name : std::string();
        rows.push_back({WithoutExchangePrefix(kindName), Format("%u", block->m_wCounters[0]),
                        Format("%u", block->m_wCounters[1]), Format("%u", block->m_wCounters[2]),
                        Format("%u", block->m_wCounters[3]), FormatStatisticsAmount(amount * 1e-8)});
        if (block->m_strName != "中小企业" && block->m_strName != "创业板") {
            rising += block->m_wCounters[0];
            falling += block->m_wCounters[1];
            unchanged += block->m_wCounters[2];
        }
    }
    return 1;
}
