/*
 * Holds the small chart's decisions: where its caption boxes lie, which cycle it shows, how
 * commands map to cycles, which security it follows and when to ask for data. All but
 * CSmallChartRequests are plain functions of their arguments; that class remembers the last pair
 * it let through.
 */
#include "panels/SmallChartRules.h"

#include <iterator>

namespace {

// The cycles of the commands 23171.. in order (23185, multi-minute, has no menu item).
constexpr uint16_t kCommandCycles[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 11, 16, 15};

} // namespace

SSingleChartBoxes SingleChartBoxes(const CRect& caption)
{
    SSingleChartBoxes b;
    const int R = caption.right;
    // The boxes are measured from the right edge, so the title takes up any change in width: with
    // a right edge of 400 the title ends at 292 and the group box spans 382 to 400.
    const auto box = [&caption](int left, int right) { return CRect(left, caption.top, right, caption.bottom); };
    b.title = box(caption.left, R - 108);
    b.main = box(R - 108, R - 90);
    b.real = box(R - 90, R - 72);
    b.day = box(R - 72, R - 54);
    b.cycle = box(R - 54, R - 36);
    b.secu = box(R - 36, R - 18);
    b.group = box(R - 18, R);
    return b;
}

uint16_t SwappedCycle(bool mainIntraday)
{
    return mainIntraday ? 8 : 1;
}

uint16_t RuledCycle(int rule, uint16_t cycle, bool hasMainChart, bool mainIntraday, uint16_t mainCycle)
{
    if (!hasMainChart)
        return cycle;
    if (rule == kCycleRuleOpposite) {
        // A main chart that is not intraday forces cycle 1. An intraday one only turns cycle 1
        // into 8 and leaves a cycle such as 5 alone.
        if (!mainIntraday)
            return 1;
        return cycle == 1 ? 8 : cycle;
    }
    if (rule == kCycleRuleSame)
        return mainCycle;
    return cycle;
}

int FlipCycleRule(int rule, int chosen)
{
    // Choosing the rule already in force switches it off again.
    return rule == chosen ? kCycleRuleOwn : chosen;
}

uint16_t CycleOfCommand(unsigned id)
{
    if (id < kFirstCycleCommand || id > kLastCycleCommand)
        return 0;
    return kCommandCycles[id - kFirstCycleCommand];
}

unsigned CommandOfCycle(uint16_t cycle)
{
    // The table is not in cycle order: cycle 11 sits at index 12. Cycle 14 is not in it and gives
    // 0.
    for (size_t i = 0; i < std::size(kCommandCycles); ++i)
        if (kCommandCycles[i] == cycle)
            return kFirstCycleCommand + static_cast<unsigned>(i);
    return 0;
}

std::string SmallChartCycleName(uint16_t cycle)
{
    // Indexed by the cycle number itself, so the order must stay; 0 and numbers above 16 give an
    // empty name.
    static const char* const names[] = {"",       "实时",   "分笔", "1分钟", "5分钟",  "15分钟",   "30分钟",   "60分钟", "日线",
                                        "周线",   "月线",   "年线", "季线",  "半年线", "多秒线",   "多分钟线", "多日线"};
    return cycle < std::size(names) ? names[cycle] : "";
}

std::string LinkGroupMark(int group)
{
    static const char* const marks[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
    return group >= 0 && group < 10 ? marks[group] : "";
}

SAttachedSecurity PickAttachedSecurity(const SAttachedSecurityInput& in)
{
    SAttachedSecurity out;
    // A group's security counts only in this mode; without one, the same mode falls to the default
    // case and takes the window's security.
    out.followingGroup = in.groupSecurity && in.mode == kSecurityOfMain;
    if (out.followingGroup) {
        out.security = in.groupSecurity;
        return out;
    }
    switch (in.mode) {
    case kSecurityIndexOfMain:
        // Without a window security the chart keeps what it showed.
        out.security = in.windowSecurity ? in.windowIndex : in.previous;
        break;
    case kSecurityChosen: out.security = in.chosen ? in.chosen : in.windowSecurity; break;
    default: out.security = in.windowSecurity; break;
    }
    return out;
}

bool CSmallChartRequests::ShouldRequest(const CSecurities* security, uint16_t cycle)
{
    // The last pair is stored only when a request is granted: A with cycle 1, the same again, then
    // A with cycle 8 give true, false, true. A null security leaves the stored pair as it was.
    if (!security || (security == m_security && cycle == m_cycle))
        return false;
    m_security = security;
    m_cycle = cycle;
    return true;
}
