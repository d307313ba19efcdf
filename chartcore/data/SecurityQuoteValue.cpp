/*
 * Reads one quote field by number and falls back on stored day bars when the previous close is
 * still missing.
 */
#include "chartcore/data/SecurityQuoteValue.h"

#include "securities/HisDataAccess.h"
#include "securities/Securities.h"

#include <cfloat>
#include <vector>

namespace {
constexpr int kFirstQuoteField = 11;
constexpr int kLastQuoteField = 66;
constexpr int kPreviousCloseField = 12;
} // namespace

float GetSecurityQuoteValue(int field, CSecurities* security)
{
    if (!security || field < kFirstQuoteField || field > kLastQuoteField)
        return 0.0f;
    // Field numbers start at 11 but positions at 0, so 11 reads position 0 and 66 reads position
    // 55.
    const float v = security->GetRealFieldAt(field - kFirstQuoteField);
    // A previous close below FLT_MIN, zero included, counts as missing; other fields are returned
    // even when zero.
    if (field != kPreviousCloseField || v >= FLT_MIN)
        return v;
    std::vector<SHisData> last;
    if (!ReadHisBars(*security, 1, last) || last.empty())
        return 0.0f;
    return last.back().close;
}
