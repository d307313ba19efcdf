// Every function of the bar, moving-average, window and counting families
// against reference outputs computed independently (numpy/pandas, float32)
// over a fixed bar series. Values before an argument's first valid index are
// NaN, so a function that reads them shows it in its output.

#include "ReferenceData.h"

#include "formula/functions/FncImpl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {

// An unknown shape name makes at() throw instead of reaching Dispatch with a wrong shape.
FncShape ShapeOf(const std::string& name)
{
    static const std::map<std::string, FncShape> shapes = {
        {"BARS", FNC_SHAPE_BARS},
        {"EXRIGHTS", FNC_SHAPE_EXRIGHTS},
        {"UNARY", FNC_SHAPE_UNARY},
        {"SERIES_CONST", FNC_SHAPE_SERIES_CONST},
        {"SERIES_SERIES", FNC_SHAPE_SERIES_SERIES},
        {"SERIES_CONST_CONST", FNC_SHAPE_SERIES_CONST_CONST},
        {"TERNARY", FNC_SHAPE_TERNARY},
    };
    return shapes.at(name);
}

class FunctionReference : public ::testing::Test {
protected:
    // Runs once for the suite, so the file is parsed a single time. The outcome is kept in loaded
    // and asserted by the test.
    static void SetUpTestSuite()
    {
        data = new ReferenceData;
        loaded = data->Load(std::string(MORAINE_SOURCE_DIR) + "/tests/formula/functions/function_reference.txt");
    }
    static void TearDownTestSuite() { delete data; }

    static ReferenceData* data;
    static bool loaded;
};
ReferenceData* FunctionReference::data = nullptr;
bool FunctionReference::loaded = false;

TEST_F(FunctionReference, EveryCaseMatchesTheIndependentComputation)
{
    ASSERT_TRUE(loaded);
    // Load also returns true for a file that opens but is cut short, so the case and bar counts
    // are checked separately.
    ASSERT_GE(data->cases.size(), 90u);
    const int n = data->bars.GetCount();
    ASSERT_EQ(n, 320);
    const CFncImpl& library = GetFncImpl();

    for (const ReferenceCase& c : data->cases) {
        SCOPED_TRACE(c.label);
        SFmlCalcContext ctx;
        ctx.barCount = n;
        ctx.period = 8;
        ctx.dataList = &data->bars;
        ctx.bars = &data->bars.m_arrRecords;
        ctx.functionId = c.id;
        // Sized before the loop because ctx keeps pointers into it, and growing it later would
        // move the values. Slots of series arguments stay unused.
        std::vector<float> constants(c.args.size());
        for (size_t k = 0; k < c.args.size(); ++k) {
            const std::string& a = c.args[k];
            if (a.rfind("S:", 0) == 0) {
                const ReferenceSeries& s = data->series.at(a.substr(2));
                ctx.argValues[k] = s.values.data();
                ctx.argFirstValid[k] = s.first;
            } else {
                // Drops the two-character prefix, so "K:5" gives 5. A constant is passed as a
                // pointer to one float.
                constants[k] = std::stof(a.substr(2));
                ctx.argValues[k] = &constants[k];
            }
        }
        // Bars no function may write are marked to catch stray writes.
        std::vector<float> result(size_t(n), -12345.0f);
        ctx.result = result.data();
        const int first = library.Dispatch(ShapeOf(c.shape), ctx);
        ASSERT_EQ(first, c.first);
        // A negative first index means no output, and Load reads no values for such a case.
        if (first < 0)
            continue;
        // Reference values start at bar first: with first 4 of 320 bars there must be 316, and
        // values[0] belongs to bar 4. The loop below indexes by that offset.
        ASSERT_EQ(c.values.size(), size_t(n - first));
        int mismatches = 0;
        for (int i = first; i < n && mismatches < 5; ++i) {
            const float expected = c.values[size_t(i - first)];
            const float got = result[size_t(i)];
            // Relative above 1 and absolute below: 0.02 for an expected 1000, 0.00002 for 0.5.
            const float tolerance = 2e-5f * std::max(1.0f, std::fabs(expected));
            // Negated so that a NaN on either side counts as a mismatch, since comparisons with
            // NaN are false.
            if (!(std::fabs(got - expected) <= tolerance)) {
                ADD_FAILURE() << "bar " << i << ": got " << got << ", expected " << expected;
                ++mismatches;
            }
        }
    }
}

} // namespace
