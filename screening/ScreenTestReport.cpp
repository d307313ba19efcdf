/*
 * Turns the per-security statistics of a success-rate test into one text with CRLF line ends. A
 * single pass sums the signals and rates; ProfitLine then goes over the list again for each of the
 * two average profits, taking the number of securities with signals from the first pass as its
 * divisor. Nothing is kept between calls.
 */
#include "screening/ScreenTestReport.h"

#include "platform/text/Format.h"
#include "securities/Securities.h"

namespace {

std::string NameOf(const SScreenTestStat& s) { return s.security ? s.security->GetName() : std::string(); }

// A security counts as completed once one signal has ended in success or failure; one with only
// uncompleted signals does not.
bool Completed(const SScreenTestStat& s) { return s.successes + s.failures > 0; }

// "利润N总平均:..." of one average profit.
std::string ProfitLine(const std::vector<SScreenTestStat>& stats, float SScreenTestStat::*avg, int which, int withSignals)
{
    double total = 0;
    std::string largestName, smallestName;
    float largest = 0, smallest = 0;
    for (size_t i = 0; i < stats.size(); ++i) {
        const SScreenTestStat& s = stats[i];
        if (!Completed(s))
            continue;
        const float v = s.*avg;
        total += v;
        if (i == 0) {
            largest = smallest = v;
            largestName = smallestName = NameOf(s);
            continue;
        }
        // The comparisons here and below are strict, so on a tie the security that comes first in
        // the list keeps its name.
        if (v > largest) {
            largest = v;
            largestName = NameOf(s);
        }
        if (v < smallest) {
            smallest = v;
            smallestName = NameOf(s);
        }
    }
    return Format("利润%d总平均:%.2f%% 最大平均利润%d:%s %.2f%% 最小平均利润%d:%s %.2f%%\r\n", which,
                  withSignals > 0 ? total / withSignals : 0.0, which, largestName.c_str(), double(largest), which,
                  smallestName.c_str(), double(smallest));
}

} // namespace

std::string BuildScreenTestReport(const std::vector<SScreenTestStat>& stats)
{
    const int n = int(stats.size());
    unsigned signalCount = 0, successes = 0, failures = 0, uncompleted = 0;
    int withSignals = 0, over50 = 0;
    double rates = 0;
    for (const SScreenTestStat& s : stats) {
        signalCount += s.signalCount;
        successes += s.successes;
        failures += s.failures;
        uncompleted += s.uncompleted;
        // The mean is taken per security, not per signal: rates of 100 and 0 give 50.00% however
        // many signals each security had.
        if (s.signalCount > 0) {
            ++withSignals;
            rates += s.successRate;
        }
        if (Completed(s) && s.successRate >= 50)
            ++over50;
    }
    std::string out = "\t\t\t测试结果 \r\n";
    out += Format("测试证券数:%d\r\n", n);
    out += Format("共发出指示:%d 成功指示:%d 失败指示:%d 未完成指示:%d\r\n", signalCount, successes, failures, uncompleted);
    // The share of securities is of all tested ones; with none it is 0.
    out += Format("平均成功率:%.2f%%, 成功率达到50%%的证券有:%.2f%%\r\n", withSignals > 0 ? rates / withSignals : 0.0,
                  n > 0 ? over50 * 100.0 / n : 0.0);
    out += ProfitLine(stats, &SScreenTestStat::avgProfit1, 1, withSignals);
    out += ProfitLine(stats, &SScreenTestStat::avgProfit2, 2, withSignals);
    return out;
}
