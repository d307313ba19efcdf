#pragma once
// The tests that decide whether a condition hits, one per kind, on plain
// values so each rule can be checked alone. The check pass feeds them the
// security's quote fields and the condition's parameters.

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

class CAlertCondition;
class CSecurities;
struct SAlertRadarEvent;

// Kind 1: above p1 or below p2; a parameter of 0 (or less) is not used.
bool TestPriceAlert(float price, float p1, float p2);
// Kind 2: a rise percentage above p1 or a fall beyond p2.
bool TestRiseAlert(float risePercent, float p1, float p2);
// Kind 6: at least `count` events of the security and sprite kind in the
// last `minutes` (clamped to 1..6; count at least 1). `events` may hold only
// the security's own; `allEvents` is how many the radar holds, and fewer
// than `count` never hit.
bool TestShortLineSprite(const std::vector<SAlertRadarEvent>& events, size_t allEvents, const CSecurities* security,
                         uint16_t kind, float minutes, float count, uint32_t now);
// Kind 8: the lightning value of the kind (0 price, 1 rise from the base
// price in percent, 2 turnover rate); false for another kind or a rise
// without a base price.
bool LightningValue(uint32_t kind, float price, float basePrice, float turnover, float* value);

// Both times are the same China calendar day (a stamp of 0 is no day).
bool IsSameChinaDay(uint32_t stamp, uint32_t now);
// hour x 10000 + minute x 100 + second of the China wall clock.
int ChinaTimeOfDay(uint32_t now);
// Outside the window [start, end]; an end below 1 has no end.
bool IsOutsideTimeWindow(int timeOfDay, int start, int end);

// Kind 7: a trend line through (time1, price1) and (time2, price2) over bars
// with the given times and closes, oldest first. It hits when the close
// crossed the line between the last two bars, and on 5-minute bars
// (period 4) also between the third-last and the last bar.
bool TestTrendLineCross(const std::vector<uint32_t>& times, const std::vector<float>& closes, uint32_t time1,
                        float price1, uint32_t time2, float price2, uint16_t period);

// Kind 5: a composite condition's groups, each with its conditions and its
// window of bars back. `combineAnd` non-zero: AND (stops at the first false),
// else OR (stops at the first true); the value is the last one computed.
struct SCompositeShape {
    struct Group {
        int combineAnd = 1;
        int windowFrom = 0;  // N1 bars back
        int windowTo = 0;    // N2 bars back
        int conditions = 0;
    };
    int combineAnd = 1;
    std::vector<Group> groups;
};
// testCondition(group index, condition index, group) gives each condition's value.
bool EvaluateComposite(const SCompositeShape& shape,
                       const std::function<bool(int, int, const SCompositeShape::Group&)>& testCondition);

// The kinds that run over the security's bars: formulas (3, 4), composite
// conditions (5) and the bars a trend line (7) is tested on. The program
// installs the implementation that binds the formula engine and the
// screening conditions; without one these kinds never hit.
class IAlertBarTests {
public:
    virtual ~IAlertBarTests() = default;
    // Kinds 3 and 4; *skipRest set: the interpreter cannot run, skip the
    // condition's other securities.
    virtual bool TestFormula(const CAlertCondition& condition, CSecurities& security, bool* skipRest) = 0;
    // Kind 5.
    virtual bool TestComposite(const CAlertCondition& condition, CSecurities& security) = 0;
    // The security's bars of the period for a trend line, oldest first.
    virtual bool LoadCloses(CSecurities& security, uint16_t period, std::vector<uint32_t>* times,
                            std::vector<float>* closes) = 0;
    // A formula in progress ends once *stop is set (the user stopped the
    // pass); null: only its work budget ends it.
    virtual void CancelWhen(const std::atomic<bool>* stop) { (void)stop; }
};
