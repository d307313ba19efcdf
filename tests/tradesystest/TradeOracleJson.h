/*
 * Turns a back-test into one JSON text and has a Python script check it. The functions that write
 * JSON each return a complete value, an object, an array or a number, and the caller adds the
 * commas between them and the outer frame. All numbers pass through JsonNumber, so they share one
 * format. RunTradeOracle comes last, when the text is whole, and hands back the script's output
 * for the test to judge.
 */
#pragma once
// The input of the independent back-tester (trade_oracle.py): the bars of
// each security, and for each run the settings, each security's signal
// words, statistics and trade actions as the model gave them, and the
// total item. RunTradeOracle runs the script over it.

#include "TradeTestFixtures.h"

#include "platform/core/File.h"
#include "platform/text/Format.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <cstdio>

namespace tradetest {

// JSON has no NaN or infinity, so both become null. Seventeen significant digits bring a double
// back exactly, and a float is written as the value it really holds: 0.1f gives
// 0.10000000149011612, so the script computes with the same input as the model.
inline std::string JsonNumber(double v)
{
    if (std::isnan(v) || std::isinf(v))
        return "null";
    return Format("%.17g", v);
}

// Reads the model as it stands at the call, so it must run after the test has applied its
// settings. The key names are the contract with the script.
inline std::string OracleSettings(const CTradeSysBaseModel& m)
{
    auto n = JsonNumber;
    std::string j = "{";
    j += "\"buyFee\":" + n(m.m_fBuyFee) + ",\"sellFee\":" + n(m.m_fSellFee);
    j += ",\"capital\":" + n(m.m_nInitialCapital) + ",\"moneyMode\":" + n(m.m_wMoneyMode);
    j += ",\"consecutiveMode\":" + n(m.m_wConsecutiveMode) + ",\"consecutiveChange\":" + n(m.m_fConsecutiveChange);
    j += ",\"amount\":" + n(m.m_fAmountPerBuy) + ",\"ignoreRepeats\":" + n(m.m_bIgnoreRepeats);
    j += ",\"ignoreWindow\":" + n(m.m_nIgnoreWindow) + ",\"oddLots\":" + n(m.m_bOddLots);
    j += ",\"priceKinds\":[" + n(m.m_nPriceKinds[0]) + "," + n(m.m_nPriceKinds[1]) + "," + n(m.m_nPriceKinds[2]) +
         "," + n(m.m_nPriceKinds[3]) + "]";
    j += ",\"stopFlags\":[";
    // The comma goes before each element but the first, as JSON allows none at the end of an
    // array.
    for (int s = 0; s < kTradeStopCount; ++s)
        j += (s ? "," : "") + n(m.m_nStopFlags[s]);
    j += "],\"proportions\":[";
    for (int s = 0; s < kTradeStopCount; ++s)
        j += (s ? "," : "") + n(m.m_fCloseProportion[s]);
    j += "],\"stopConditionPrice\":" + n(m.m_nStopConditionPrice) + ",\"stopClosingPrice\":" + n(m.m_nStopClosingPrice);
    j += ",\"targetPeriod\":" + n(m.m_nTargetPeriod) + ",\"targetProfit\":" + n(m.m_fTargetProfit);
    j += ",\"maxLoss\":" + n(m.m_fMaxLoss) + ",\"drawdown\":" + n(m.m_fDrawdown);
    j += ",\"drawdownBars\":" + n(m.m_nDrawdownBars) + ",\"sidewaysRise\":" + n(m.m_fSidewaysRise);
    j += ",\"sidewaysBars\":" + n(m.m_nSidewaysBars) + ",\"successBars\":" + n(m.m_nSuccessBars);
    j += ",\"successProfit\":" + n(m.m_fSuccessProfit) + "}";
    return j;
}

// The position in the array is the statistic's number, so nothing may be skipped, and a value that
// is not finite stays in its place as null.
inline std::string OracleStats(const CTradeSysEstItem& item)
{
    std::string j = "[";
    for (int s = 0; s < kTradeStatCount; ++s)
        j += (s ? "," : "") + JsonNumber(item.Stat(s));
    return j + "]";
}

// Each bar is an array in the order time, open, high, low, close. The volume is not passed on.
inline std::string OracleSecurity(const CSecurities& security, const std::vector<SHisData>& bars)
{
    std::string j = "{\"code\":\"" + security.GetFullCode() + "\",\"lot\":" + JsonNumber(security.GetLotSize()) +
                    ",\"bars\":[";
    // The std::string is needed because the comma and the bracket are both character literals,
    // which cannot be added to each other.
    for (size_t i = 0; i < bars.size(); ++i)
        j += std::string(i ? "," : "") + "[" + JsonNumber(bars[i].time) + "," + JsonNumber(bars[i].open) + "," +
             JsonNumber(bars[i].high) + "," + JsonNumber(bars[i].low) + "," + JsonNumber(bars[i].close) + "]";
    return j + "]}";
}

// One security's result: its range, signal words (words: the model's
// words of that security), statistics and its trade actions.
inline std::string OracleResult(const CTradeSysEstItem& item, const std::vector<int>& words,
                                const std::vector<STradeRecord>& trades)
{
    std::string j = "{\"first\":" + JsonNumber(item.m_nStartBar) + ",\"last\":" + JsonNumber(item.m_nEndBar) +
                    ",\"words\":[";
    // The words are indexed by bar number, with the end bar included, so the vector must reach
    // past m_nEndBar. The output starts at the first bar: with a range of 5 to 9 it has five
    // words, and its element 0 belongs to bar 5.
    for (int i = item.m_nStartBar; i <= item.m_nEndBar; ++i)
        j += std::string(i > item.m_nStartBar ? "," : "") + JsonNumber(words[size_t(i)]);
    j += "],\"stats\":" + OracleStats(item) + ",\"trades\":[";
    for (size_t t = 0; t < trades.size(); ++t) {
        const STradeRecord& r = trades[t];
        // The order time, kind, price, shares, profit is fixed by position. Shares keep their
        // sign, which is negative when a long position is closed.
        j += std::string(t ? "," : "") + "[" + JsonNumber(r.time) + "," + JsonNumber(r.kind) + "," +
             JsonNumber(r.price) + "," + JsonNumber(r.shares) + "," + JsonNumber(r.profit) + "]";
    }
    return j + "]}";
}

// What the script printed, and its exit status.
inline std::pair<int, std::string> RunTradeOracle(const std::string& json)
{
    TempDir dir;
    const std::string input = dir.Path() + "/backtest.json";
    if (!WriteFileAtomically(input, json))
        return {-1, "the input was not written"};
    const std::string script = std::string(MORAINE_SOURCE_DIR) + "/tests/tradesystest/trade_oracle.py";
    // The script's error output is joined to its normal output, so a Python traceback ends up in
    // the test's message. The quotes keep paths with spaces in one piece.
    FILE* p = popen((PythonCommand() + " '" + script + "' '" + input + "' 2>&1").c_str(), "r");
    if (!p)
        return {-1, "python did not start"};
    std::string out;
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, which would otherwise close the pipe while the script is
    // still printing.
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0)
        out.append(buffer, n);
    // pclose waits for the script, so dir is still in scope while the input is being read. The
    // number is a wait status and not the plain exit code: 0 is success, but an exit code of 1
    // arrives as 256 on Linux.
    return {pclose(p), out};
}

} // namespace tradetest
