#pragma once
// The calc context through which the interpreter hands a function call to the
// function library: the arguments (value arrays and first valid indexes), the
// bars and the security, and the array the result goes into. The interpreter
// owns and fills it; library entries only read it and write result[].
//
// The record was 160 bytes with 32-bit pointers; here pointers are native,
// so the size differs, but the field order is kept.

#include <cstdint>
#include <string>
#include <vector>

class CSecurities;
class SDataList;
struct SExRightsData;
struct STickData;

// What the library asks of the window that shows a formula (a chart): the
// bars it shows. Charts implement it; null when the formula runs elsewhere.
class IFormulaOwner {
public:
    virtual ~IFormulaOwner() = default;
    // First and last visible bar (both included); false when nothing is shown.
    virtual bool GetVisibleBarRange(int* first, int* last) const = 0;
};

// A price field that argument 0 is still to be read from: the routine reads
// bar i's field as it first needs value i and writes it into the argument's
// array, so that the bars are walked once, by the computation itself. Only
// the moving averages computed as lanes (FncAverageLanes.h) take one; done
// is set when every bar's value was written, missing when a bar was null
// (the call is then refused, as a price field of such bars has no values).
// Without keep nothing reads the array after the call, and a routine that
// does not read it back itself (EMA, SMA) may leave it unwritten.
struct SFmlBarGather {
    int field = 0; // 0..4: OPEN, HIGH, LOW, CLOSE, VOL
    bool done = false;
    bool missing = false;
    bool keep = true;
};

inline constexpr uint32_t kFmlCalcContextVersion = 1;
inline constexpr int kFmlCalcArgValues = 5;
inline constexpr int kFmlCalcArgFirst = 4;
inline constexpr int kFinanceValueCount = 57;

struct SFmlCalcContext {
    uint32_t size = sizeof(SFmlCalcContext);
    uint32_t version = kFmlCalcContextVersion;
    std::string code;           // the bound security's code without market prefix
    std::string name;
    uint32_t isIndex = 0;
    uint32_t functionId = 0;
    int32_t barCount = 1;       // bars of the attached list (1 when none)
    uint32_t spare0 = 0;
    int32_t spare1 = -1;
    uint32_t spare2 = 0;
    int32_t argFirstValid[kFmlCalcArgFirst] = {-1, -1, -1, -1};
    uint32_t spare3[4] = {0, 0, 0, 0};
    // Arguments 1..5: a series' values, the address of a number, or null.
    const float* argValues[kFmlCalcArgValues] = {nullptr, nullptr, nullptr, nullptr, nullptr};
    uint32_t spare4[3] = {0, 0, 0};
    uint16_t period = 8;        // DataCycle of the bars; 8 = day
    uint16_t spare5 = 0;
    uint32_t adjustFlags = 0;
    int32_t exRightsCount = 0;
    const std::vector<SExRightsData>* exRights = nullptr;
    std::vector<float> finance;  // FINANCE(0)..FINANCE(56)
    uint32_t spare6 = 0;
    const SDataList* dataList = nullptr;
    const std::vector<void*>* bars = nullptr;   // the list's bar pointers (SHisData*)
    const std::vector<STickData*>* ticks = nullptr;
    float* result = nullptr;    // barCount values
    CSecurities* security = nullptr;
    const IFormulaOwner* owner = nullptr;
    SFmlBarGather* gather = nullptr; // argument 0 is read from the bars (set per call)

    // Clears the argument slots before a call is prepared.
    void ClearArguments()
    {
        for (auto& p : argValues)
            p = nullptr;
        for (auto& f : argFirstValid)
            f = -1;
        gather = nullptr;
    }
};
