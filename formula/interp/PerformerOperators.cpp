// The binary operators on numbers, series and texts. Series work in place in
// one operand's array from the later first valid index to the last bar; the
// result is handed over by exchanging series objects, never copied.

#include "formula/interp/ActionPerformer.h"
#include "formula/interp/SeriesOperators.h"

#include "platform/text/Gbk.h"

#include <string>

namespace {

using namespace seriesop;

// The loops, with the operator chosen once outside them.
template <class Op> void SeriesNumber(float* a, float b, int from, int to)
{
    for (int i = from; i < to; ++i)
        a[i] = Op::Do(a[i], b);
}
// A loop of its own, because operand order matters for operators such as subtraction: the number
// stays on the left while the result still lands in the series.
template <class Op> void NumberSeries(float a, float* b, int from, int to)
{
    for (int i = from; i < to; ++i)
        b[i] = Op::Do(a, b[i]);
}
// __restrict promises the compiler that the two arrays don't overlap, so a and b must be the data
// of different series.
template <class Op> void SeriesSeries(float* __restrict a, const float* __restrict b, int from, int to)
{
    for (int i = from; i < to; ++i)
        a[i] = Op::Do(a[i], b[i]);
}

enum class Shape { SeriesNumber, NumberSeries, SeriesSeries };

// The shape decides which arguments count: callers pass nullptr or 0 for those its loop doesn't
// read.
template <class Op>
void Apply(Shape shape, float* a, const float* b, float na, float nb, int from, int to)
{
    switch (shape) {
    case Shape::SeriesNumber: SeriesNumber<Op>(a, nb, from, to); break;
    // This shape writes its result into b, so the caller must pass an array it may change.
    case Shape::NumberSeries: NumberSeries<Op>(na, const_cast<float*>(b), from, to); break;
    case Shape::SeriesSeries: SeriesSeries<Op>(a, b, from, to); break;
    }
}

void ApplyOp(uint32_t op, Shape shape, float* a, const float* b, float na, float nb, int from, int to)
{
    WithOperator(op, [&](auto o) { Apply<decltype(o)>(shape, a, b, na, nb, from, to); });
}

// One pass from left to right; text that a removal joins together is not searched again, so "aabb"
// minus "ab" gives "ab".
std::string RemoveAll(const std::string& a, const std::string& b)
{
    // An empty b would be found at pos every time without moving it on, and the loop would never
    // end.
    if (b.empty())
        return a;
    std::string out;
    size_t pos = 0;
    while (true) {
        size_t hit = a.find(b, pos);
        if (hit == std::string::npos) {
            out.append(a, pos, std::string::npos);
            return out;
        }
        out.append(a, pos, hit - pos);
        pos = hit + b.size();
    }
}

bool IsComparison(uint32_t op)
{
    return op == FML_OP_EQ || op == FML_OP_NE || op == FML_OP_GE || op == FML_OP_GT || op == FML_OP_LE
        || op == FML_OP_LT;
}

} // namespace

// Leaves the result in the left operand's cell, since the closing Pop drops the right one; each
// branch must therefore bring its result into a.
void CActionPerformer::ApplyOperator(uint32_t op)
{
    if (m_nDepth < 2) {
        m_nError = FML_RUN_ERROR;
        return;
    }
    // The top cell is at index m_nDepth, so at depth 2 the operands are cells 1 and 2.
    FormulaValueCell& a = m_cells[size_t(m_nDepth - 1)];
    FormulaValueCell& b = m_cells[size_t(m_nDepth)];
    const int n = m_nBarCount;

    if (a.IsNumber() && b.IsNumber()) {
        a.number = NumberOperator(op, a.number, b.number);
    } else if (a.IsSeries() && b.IsNumber()) {
        CDataObjArr* s = a.Series();
        const int f = s->GetFirstValid();
        // A negative first valid index means a series without values: OR then yields the number
        // itself, and other operators leave the series valueless.
        if (f < 0) {
            if (op == FML_OP_OR) {
                a.kind = FML_VALUE_NUMBER;
                a.number = b.number;
            }
        } else {
            ApplyOp(op, Shape::SeriesNumber, s->GetData(), nullptr, 0, b.number, f, n);
        }
    } else if (a.IsNumber() && b.IsSeries()) {
        CDataObjArr* s = b.Series();
        const int f = s->GetFirstValid();
        if (f < 0 && op == FML_OP_OR) {
            // a stays the number
        } else {
            if (f >= 0)
                ApplyOp(op, Shape::NumberSeries, nullptr, s->GetData(), a.number, 0, f, n);
            // The result was computed in b's series, so it moves into the cell that survives the
            // Pop; a valueless series moves too and makes the result valueless.
            std::swap(a.series, b.series);
            a.kind = FML_VALUE_SERIES;
        }
    } else if (a.IsSeries() && b.IsSeries()) {
        // The right operand is only read: a view of it stays one.
        CDataObjArr* sa = a.Series();
        const CDataObjArr* sb = b.ReadSeries();
        const int fa = sa->GetFirstValid();
        const int fb = sb->GetFirstValid();
        if (fa >= 0 && fb >= 0) {
            // With first valid bars 3 and 5 the loop starts at 5; a's old values at 3 and 4 remain
            // in the array but lie before the new first valid bar.
            const int f = fa > fb ? fa : fb;
            ApplyOp(op, Shape::SeriesSeries, sa->GetData(), sb->GetData(), 0, 0, f, n);
            sa->SetFirstValid(f);
        } else if (op == FML_OP_OR) {
            // If only the right side lacks values, a already holds the result of OR.
            if (fa < 0) {
                b.Series(); // a view gets its own copy first
                std::swap(a.series, b.series); // the other series, as it is
            }
        } else {
            sa->SetFirstValid(-1);
        }
    } else if (a.IsString() && b.IsString()) {
        if (IsComparison(op)) {
            const int c = GbkCompare(a.text, b.text);
            bool r = false;
            switch (op) {
            case FML_OP_EQ: r = c == 0; break;
            case FML_OP_NE: r = c != 0; break;
            case FML_OP_GE: r = c >= 0; break;
            case FML_OP_GT: r = c > 0; break;
            case FML_OP_LE: r = c <= 0; break;
            case FML_OP_LT: r = c < 0; break;
            }
            a.kind = FML_VALUE_NUMBER;
            a.number = r ? 1.0f : 0.0f;
        } else if (op == FML_OP_ADD) {
            // The joined size is requested before anything is appended; on refusal a.text is not
            // extended and both operands stay on the stack.
            if (!ReserveText(a.text, a.text.size() + b.text.size()))
                return;
            a.text += b.text;
        } else if (op == FML_OP_SUB) {
            a.text = RemoveAll(a.text, b.text);
        }
    }
    // Any other combination leaves the left value unchanged.
    Pop(1);
}
