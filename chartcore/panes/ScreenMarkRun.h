#pragma once
// What the price pane asks of a screening condition to mark the bars where
// it held. The conditions and their runs belong to the screening subsystem,
// which comes later in the build order: it supplies the run, and registers at
// start-up the maker that turns a condition or a screening formula into one,
// so that chart commands can ask for marks without knowing the conditions.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CComposeCondition;
class CFormulaObject;
class CSecurities;
class SDataList;

// Mark values, one per bar.
inline constexpr float kScreenMarkSuccess = 1.0f; // the target profit followed within the target period
inline constexpr float kScreenMarkFailure = 2.0f; // it did not

// What a run tells the chart about itself: the success standard its marks
// were judged by and the words of its tips.
struct SScreenMarkTerms {
    uint16_t conditionKind = 0;  // 5: a named combination of conditions
    uint16_t direction = 0;      // 0 long (marks under the lows), 1 short (over the highs)
    int32_t targetPeriod = 20;   // bars
    float targetProfit = 10.0f;  // percent as entered
    std::string compositeName;   // the combination's name (kind 5)
    std::string conditionText;   // the first condition's description (other kinds)
    // The formula of the first condition when it is formula-based, with its
    // parameter values: the screening group's title and parameters.
    CFormulaObject* formula = nullptr;
    std::vector<float> params;
};

class IScreenMarkRun {
public:
    virtual ~IScreenMarkRun() = default;
    virtual const SScreenMarkTerms& Terms() const = 0;
    // Runs the condition over the security's bars of the cycle and writes one
    // value per bar of bars into marks (bars.GetCount() slots): 0 no signal,
    // kScreenMarkSuccess or kScreenMarkFailure.
    virtual void MarkBars(CSecurities& security, uint16_t cycle, const SDataList& bars, float* marks) = 0;
};

// What the marks are asked for: a composite condition (copied by the run), or
// a formula tested as one condition with its parameter values (null: its
// defaults); and the success standard, each < 0 for the run's own default.
struct SScreenMarkRequest {
    const CComposeCondition* condition = nullptr;
    CFormulaObject* formula = nullptr;
    const float* params = nullptr;
    uint16_t cycle = 8;
    int32_t targetPeriod = -1;
    int32_t longShort = -1;
    float targetProfit = -1.0f;
};

using ScreenMarkRunMaker = std::unique_ptr<IScreenMarkRun> (*)(const SScreenMarkRequest& request);
// The screening subsystem's maker (null removes it).
void SetScreenMarkRunMaker(ScreenMarkRunMaker maker);
// A run for the request; null without a maker, without a condition or
// formula, or when the maker refuses it.
std::unique_ptr<IScreenMarkRun> MakeScreenMarkRun(const SScreenMarkRequest& request);
