#pragma once
// What the small-chart regions (the index chart, the swapped chart and the
// attached chart) decide without drawing: the attached chart's caption
// boxes, the cycles of its rules and menu commands, the security it shows
// in each security mode, its link-group marks, and the one data request per
// security and cycle.

#include "platform/gui/Geometry.h"

#include <cstdint>
#include <string>

class CSecurities;

// The caption row's seven boxes, from its right edge R in steps of 18.
struct SSingleChartBoxes {
    CRect title;  // caption left to R - 108
    CRect main;   // "主": the security into the main chart
    CRect real;   // "分": the intraday cycle
    CRect day;    // "日": the day cycle
    CRect cycle;  // "周": the cycle menu
    CRect secu;   // "券": the security menu
    CRect group;  // the link group's mark: the group menu
};
SSingleChartBoxes SingleChartBoxes(const CRect& caption);

// The swapped chart: the day chart beside an intraday main chart, else the intraday one.
uint16_t SwappedCycle(bool mainIntraday);

// The attached chart's cycle rules: -1 its own cycle, 0 against the main
// chart's, 1 the main chart's.
enum : int { kCycleRuleOwn = -1, kCycleRuleOpposite = 0, kCycleRuleSame = 1 };
uint16_t RuledCycle(int rule, uint16_t cycle, bool hasMainChart, bool mainIntraday, uint16_t mainCycle);
// Choosing a rule's menu item: the rule, or back to the own cycle when it was set.
int FlipCycleRule(int rule, int chosen);

// The cycle menu: commands 23171..23185 in the display order of the cycles.
constexpr unsigned kFirstCycleCommand = 23171, kLastCycleCommand = 23185;
// 0 for an id outside the cycle commands.
uint16_t CycleOfCommand(unsigned id);
// The command of a cycle; 0 for a cycle without one.
unsigned CommandOfCycle(uint16_t cycle);
// "实时", "分笔", "1分钟" ... "多日线"; empty outside 1..16.
std::string SmallChartCycleName(uint16_t cycle);

// "①".."⑩" for groups 0..9, empty otherwise.
std::string LinkGroupMark(int group);

// The security modes of the attached chart.
enum : int { kSecurityOfMain = 0, kSecurityIndexOfMain = 1, kSecurityChosen = 2 };
struct SAttachedSecurityInput {
    int mode = kSecurityOfMain;
    CSecurities* groupSecurity = nullptr; // the link group's, null outside 0..9
    CSecurities* windowSecurity = nullptr;
    CSecurities* windowIndex = nullptr;   // the market index of windowSecurity
    CSecurities* chosen = nullptr;        // mode 2
    CSecurities* previous = nullptr;      // what it showed before
};
struct SAttachedSecurity {
    CSecurities* security = nullptr;
    bool followingGroup = false;
};
SAttachedSecurity PickAttachedSecurity(const SAttachedSecurityInput& in);

// One request for the cell's data per security and cycle.
class CSmallChartRequests {
public:
    bool ShouldRequest(const CSecurities* security, uint16_t cycle);
    void Forget() { m_security = nullptr; m_cycle = 0; }

private:
    const CSecurities* m_security = nullptr;
    uint16_t m_cycle = 0;
};
