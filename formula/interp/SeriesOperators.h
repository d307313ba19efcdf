#pragma once
// The binary operators of the formula language on single floats. The
// operator loops of the value stack and the fused element-wise chains both
// take them from here, so that either way a value gets the same bits.

#include "formula/core/FormulaInstruction.h"
#include "formula/interp/PerformerTruth.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace seriesop {

constexpr double kEpsilon = 0.00005;

struct OpAnd { static float Do(float a, float b) { return IsTrueNumber(a) && IsTrueNumber(b) ? 1.0f : 0.0f; } };
struct OpOr { static float Do(float a, float b) { return IsTrueNumber(a) || IsTrueNumber(b) ? 1.0f : 0.0f; } };
// The quotient by a safe divisor, then chosen: no branch, so the loops run as
// vector code, with the same floats as dividing only where |b| >= FLT_MIN.
struct OpDiv {
    static float Do(float a, float b)
    {
        const bool tiny = std::fabs(b) < FLT_MIN;
        const float q = a / (tiny ? 1.0f : b);
        return tiny ? 0.0f : q;
    }
};
struct OpEq { static float Do(float a, float b) { return std::fabs(a - b) < FLT_MIN ? 1.0f : 0.0f; } };
struct OpNe { static float Do(float a, float b) { return std::fabs(a - b) < FLT_MIN ? 0.0f : 1.0f; } };
// Comparisons against b -/+ epsilon are made in double precision.
struct OpGe { static float Do(float a, float b) { return double(a) > double(b) - kEpsilon ? 1.0f : 0.0f; } };
struct OpGt { static float Do(float a, float b) { return double(a) >= double(b) + kEpsilon ? 1.0f : 0.0f; } };
struct OpLe { static float Do(float a, float b) { return double(a) < double(b) + kEpsilon ? 1.0f : 0.0f; } };
struct OpLt { static float Do(float a, float b) { return double(a) <= double(b) - kEpsilon ? 1.0f : 0.0f; } };
struct OpMul { static float Do(float a, float b) { return a * b; } };
struct OpAdd { static float Do(float a, float b) { return a + b; } };
struct OpSub { static float Do(float a, float b) { return a - b; } };

// Calls visit(Op{}) with the operator of the instruction code, once, so that
// loops over the values are instantiated per operator; false (nothing
// called) for a code that is not a binary operator.
template <class Visit> bool WithOperator(uint32_t op, Visit&& visit)
{
    switch (op) {
    case FML_OP_AND: visit(OpAnd{}); return true;
    case FML_OP_DIV: visit(OpDiv{}); return true;
    case FML_OP_EQ: visit(OpEq{}); return true;
    case FML_OP_GE: visit(OpGe{}); return true;
    case FML_OP_GT: visit(OpGt{}); return true;
    case FML_OP_LE: visit(OpLe{}); return true;
    case FML_OP_LT: visit(OpLt{}); return true;
    case FML_OP_MUL: visit(OpMul{}); return true;
    case FML_OP_NE: visit(OpNe{}); return true;
    case FML_OP_OR: visit(OpOr{}); return true;
    case FML_OP_ADD: visit(OpAdd{}); return true;
    case FML_OP_SUB: visit(OpSub{}); return true;
    default: return false;
    }
}

// The operator on two numbers; a code that is no operator leaves a.
inline float NumberOperator(uint32_t op, float a, float b)
{
    float r = a;
    WithOperator(op, [&](auto o) { r = decltype(o)::Do(a, b); });
    return r;
}

} // namespace seriesop
