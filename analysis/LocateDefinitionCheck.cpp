/*
 * Checks a locate definition before it is used and words the reason for a refusal. The first fault
 * found is the one reported, and the day count is tested first, so the later comparison with the
 * date span works on a valid N.
 */
#include "analysis/LocateDefinitionCheck.h"

#include "analysis/LocateStatBlock.h"
#include "platform/core/ChinaTime.h"
#include "platform/text/Format.h"

namespace {

std::string DateText(uint32_t time)
{
    const ChinaDateTime t = ToChinaTime(time);
    return Format("%04d/%02d/%02d", t.year, t.month, t.day);
}

} // namespace

LocateDefinitionFault CheckLocateDefinition(bool hasFormula, size_t securities, uint32_t start, uint32_t end, int days)
{
    if (days < kLocateMinDays || days > kLocateMaxDays)
        return LocateDefinitionFault::Days;
    if (!hasFormula)
        return LocateDefinitionFault::Condition;
    if (securities == 0)
        return LocateDefinitionFault::Range;
    // Whole calendar days of the market between the two dates.
    const int64_t span = end >= start ? ChinaDayNumber(end) - ChinaDayNumber(start) : -1;
    // The difference of the day numbers must reach N: for N = 20, 1 to 21 March passes with 20, 1
    // to 20 March fails with 19. An end before the start counts as -1.
    if (span < days)
        return LocateDefinitionFault::Span;
    return LocateDefinitionFault::None;
}

std::string LocateDefinitionMessage(LocateDefinitionFault fault, uint32_t start, uint32_t end, int days)
{
    switch (fault) {
    case LocateDefinitionFault::Days: return Format("统计天数必须在%d到%d之间", kLocateMinDays, kLocateMaxDays);
    case LocateDefinitionFault::Condition: return "请设置合理的条件";
    case LocateDefinitionFault::Range: return "没有选择合适的证券范围";
    case LocateDefinitionFault::Span:
        return Format("所选时间范围%s-%s短于测试周期%d天", DateText(start).c_str(), DateText(end).c_str(), days);
    case LocateDefinitionFault::None: break;
    }
    return {};
}
