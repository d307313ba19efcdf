#pragma once
// What the extended and self-defined data need of the formula engine, which
// lies above this folder: whether a linked formula still exists, and one run
// of it over many securities. The program's formula binding supplies it; an
// item keeps its link as a formula name, class and parameter values, so a
// formula deleted since leaves the item "未设置" rather than dangling.
//
// Also the progress a long update shows (a window on the GUI thread, nothing
// in headless runs).

#include "securities/EstData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CSecurities;

struct SExtCalcJob {
    std::string formulaName;
    uint32_t formulaClass = 0;
    std::vector<float> params;   // the item's values, as many as the formula takes
    uint16_t period = 8;         // DataCycle of the bars
    uint16_t outputLine = 0;
    bool adjusted = false;       // bars adjusted for ex-rights
    bool wholeSeries = true;     // false: only each security's latest value
    std::vector<CSecurities*> securities;
};

class IExtDataCalculator {
public:
    virtual ~IExtDataCalculator() = default;
    // The parameter count of the linked formula; -1 when there is no such formula.
    virtual int FormulaParamCount(const std::string& name, uint32_t formulaClass) = 0;
    // Runs the formula over the job's securities, each on its own bars: out
    // gets one series per security, in the job's order (empty for a security
    // without values, ExtValuesFromSeries of ExtSeriesValues.h for the rest).
    // progress(securities done) is called on the calling thread while the run
    // goes on; when it returns false the run stops. False when stopped or
    // when the formula is gone.
    virtual bool Run(const SExtCalcJob& job, std::vector<std::vector<SExtValue>>& out,
                     const std::function<bool(size_t)>& progress) = 0;
};

// A progress window; the base shows nothing and is never cancelled.
class IExtProgress {
public:
    virtual ~IExtProgress() = default;
    virtual void SetTitle(const std::string& /*title*/) {}
    virtual void SetRange(int /*range*/) {}
    virtual void SetText(const std::string& /*text*/) {}
    virtual void SetPos(int /*pos*/) {}
    // Shows the state (pumping the window's messages); true once the user
    // has asked to stop.
    virtual bool Cancelled() { return false; }
    // The stop was answered: the window takes further steps.
    virtual void ResumeAfterCancel() {}
};
