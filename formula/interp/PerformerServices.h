#pragma once
// What the interpreter's own functions need of subsystems that are built on
// top of the formula engine (the cost distribution of the quote panels, the
// extended and self-defined data groups, the K-line templates of the
// statistics tools, the chart's system values). The services come with the
// program's formula binding (FormulaBinding.h); a service a subsystem does
// not override answers "no values".
//
// Implementations are called from the thread that runs the formula (the GUI
// thread for charts, workers for screening) and must be safe for that.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <string>
#include <vector>

class CSecurities;
class SDataList;
struct SFmlCalcContext;

// The function ids FillDataItem is asked with.
inline constexpr uint32_t kFmlFunctionEstData = 0x40301;
inline constexpr uint32_t kFmlFunctionExtData = 0x40302;
inline constexpr uint32_t kFmlFunctionSelfData = 0x40303;

// What a formula function asks of the data services.
enum class EFmlService { MovingCost, ExtData, EstData, SelfData, SelfString, Templates };

class IFormulaDataServices {
public:
    virtual ~IFormulaDataServices() = default;

    // Whether these services answer that kind of call; a call nobody
    // answers ends the run with FML_RUN_NO_BINDING, as with no services.
    virtual bool Provides(EFmlService /*what*/) { return true; }

    // COST, WINNER, PPART (one argument) and LWINNER, PWINNER (two): the cost
    // calculator's value for the context (function id, arguments, result
    // array of barCount values). argIsSeries tells whether argument 1 is a
    // series. Returns the first valid index, -1 for none.
    virtual int CalcMovingCost(CSecurities& /*security*/, const SFmlCalcContext& /*ctx*/, bool /*argIsSeries*/)
    {
        return -1;
    }

    // EXTDATA, ESTDATA, SELFDATA: item index (from 0; -1 when the item is
    // chosen by name) or name; fills result (count values over the bars) and
    // returns the first valid index, -1 for none.
    virtual int FillDataItem(uint32_t /*functionId*/, CSecurities& /*security*/, const SDataList& /*bars*/,
                             int /*index*/, const std::string& /*name*/, float* /*result*/, int /*count*/)
    {
        return -1;
    }

    // SELFSTRING: the security's value of the self-defined string item; empty
    // when there is no such item.
    virtual std::string GetSelfString(CSecurities& /*security*/, const std::string& /*item*/) { return {}; }

    // The bars of the K-line template of that name (loaded from its security
    // and cut to its stored range); false when there is no such template.
    virtual bool GetTemplateBars(const std::string& /*name*/, std::vector<SHisData>& /*bars*/) { return false; }
};

// The eight system values of SYSPARAM (k = 1..8), written by the K-line chart
// when its cursor moves and read by formulas on any thread.
void SetFormulaSystemParam(int k, float value);
float GetFormulaSystemParam(int k);
