#pragma once
// The windowed functions a formula often calls twice with the same arguments
// in one run (KDJ's LLV(LOW,N), BOLL's STD(CLOSE,N)): each costs a pass of N
// values per bar, so a run keeps the last few calls' arguments and results
// and answers a repeated call with them. The functions are pure, so the
// answer is the floats the call would compute.

#include "formula/core/DataObjArr.h"
#include "formula/core/FormulaInstruction.h"
#include "formula/functions/FmlCalcContext.h"

#include <cstdint>
#include <vector>

class CRepeatedCalls {
public:
    // True for the (function, shape) pairs worth remembering: series and constant.
    static bool Worth(uint32_t id, int shape);
    // True for the functions of those pairs.
    static bool WorthFunction(uint32_t id);
    // By instruction of the code: 1 for each call of such a function whose
    // series is a price field read right before its number, where the same
    // call of the same field and number may come again later in a run (in
    // code with jumps or an early end every call may), and for every other
    // call; 0 for the last of its kind, whose kept result no later call of
    // its kind can want.
    static std::vector<uint8_t> FindLaterCalls(const FormulaInstruction* code, uint32_t count);

    // An earlier call with the same function, series values (from its first
    // valid index) and constant: its result in result (values from ctx.result's
    // first valid index on) and its answer in first. False when there was none.
    // source, when not 0, names what the series argument holds for the whole
    // run (1 + a price field, as read from the bars): calls of the same
    // source are the same values without comparing them, and such a call is
    // remembered without a copy of them. With last, a call found by its
    // source hands its kept storage over instead of a copy and is forgotten.
    bool Find(const SFmlCalcContext& ctx, int source, bool last, CDataObjArr& result, int* first);
    // With result (the series ctx.result writes into), the call's values are
    // kept by exchanging storage with it instead of a copy, result is left
    // with storage of no meaning, and the kept series is returned (null when
    // it could not be kept so, result unchanged).
    const CDataObjArr* Remember(const SFmlCalcContext& ctx, int source, int first, CDataObjArr* result = nullptr);
    void Clear() { m_nUsed = 0; }

private:
    struct SCall {
        uint32_t id = 0; // 0: forgotten
        int count = 0;
        int argFirst = 0;
        uint32_t constantBits = 0;
        int first = -1;
        int source = 0;
        std::vector<float> values; // the series argument from argFirst on, without a source
        CDataObjArr result;        // count values, valid from first on
    };
    static constexpr size_t kKept = 6;
    std::vector<SCall> m_calls;
    size_t m_nUsed = 0;
    size_t m_nNext = 0; // the call replaced next once all are in use
};
