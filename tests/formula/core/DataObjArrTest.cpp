/*
 * Checks a float series container through its sizing, its first valid index, copying, range
 * minimum and maximum, and reset. Each test builds its own series, so nothing is shared between
 * them and their order does not matter. A first valid index of -1 means that no value is usable,
 * and the container must report it after an empty construction, an index outside the count and a
 * reset.
 */
#include "formula/core/DataObjArr.h"

#include <gtest/gtest.h>

TEST(DataObjArr, EmptySeriesHasNoStorage)
{
    CDataObjArr a;
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCapacity(), 0);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetTag(), 0u);
    EXPECT_EQ(a.GetFirstValid(), -1);
}

TEST(DataObjArr, SetSizeKeepsFirstValidOnlyBelowCount)
{
    struct Case {
        int count, first, expected;
    } cases[] = {{10, 10, -1}, {10, -1, -1}, {10, 9, 9}, {10, 0, 0}, {0, 0, -1}};
    // A first index is kept only from 0 to count - 1: with count 10, 9 survives and 10 becomes -1,
    // while with count 0 even index 0 is dropped.
    for (const Case& c : cases) {
        CDataObjArr a;
        a.SetSize(c.count, c.first);
        EXPECT_EQ(a.GetCount(), c.count);
        EXPECT_EQ(a.GetFirstValid(), c.expected) << c.count << "," << c.first;
    }
}

TEST(DataObjArr, StorageOnlyGrowsAndKeepsValues)
{
    CDataObjArr a(4, 0);
    a.Fill(2.5f, 0);
    a.SetSize(100, 0);
    EXPECT_EQ(a.GetCapacity(), 100);
    EXPECT_FLOAT_EQ(a[3], 2.5f);
    // Shrinking must neither reallocate nor lower the capacity, so a pointer taken before it stays
    // usable.
    float* storage = a.GetData();
    a.SetSize(3, 1);
    EXPECT_EQ(a.GetCapacity(), 100);
    EXPECT_EQ(a.GetData(), storage);
    EXPECT_EQ(a.GetCount(), 3);
}

TEST(DataObjArr, CopyFromLeavesValuesBeforeFirstValidAlone)
{
    CDataObjArr src(8, 5);
    for (int i = 0; i < 8; ++i)
        src[i] = float(i);
    src.SetTag(7);
    CDataObjArr dst(8, 0);
    // The -1 marks show which slots the copy left alone: 0 to 4 keep them, 5 to 7 take the source
    // values.
    dst.Fill(-1.0f, 0);
    dst.CopyFrom(src);
    EXPECT_EQ(dst.GetTag(), 7u);
    EXPECT_EQ(dst.GetFirstValid(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(dst[i], -1.0f);
    for (int i = 5; i < 8; ++i)
        EXPECT_FLOAT_EQ(dst[i], float(i));
}

TEST(DataObjArr, GetMinMaxRanges)
{
    CDataObjArr a(6, 2);
    float v[] = {9, 9, 3, -1, 7, 4};
    for (int i = 0; i < 6; ++i)
        a[i] = v[i];
    // Both ends of a range are included, so 4 to 4 sees just the 7, and 2 to 5 sees 3, -1, 7 and
    // 4.
    float lo = 100, hi = 100;
    EXPECT_EQ(a.GetMinMax(&lo, &hi, 4, 4), 1);
    EXPECT_FLOAT_EQ(lo, 7);
    EXPECT_FLOAT_EQ(hi, 7);
    EXPECT_EQ(a.GetMinMax(&lo, &hi, 2, 5), 1);
    EXPECT_FLOAT_EQ(lo, -1);
    EXPECT_FLOAT_EQ(hi, 7);

    // The refusals cover a start before the first valid index 2, a negative start, a reversed
    // range, an end past the last index 5 and a negative end. The old 100 in lo must survive a
    // refusal.
    lo = hi = 100;
    struct Range {
        int from, to;
    } refused[] = {{1, 5}, {-1, 3}, {3, 2}, {2, 6}, {2, -1}};
    for (const Range& r : refused) {
        EXPECT_EQ(a.GetMinMax(&lo, &hi, r.from, r.to), 0) << r.from << ".." << r.to;
        EXPECT_FLOAT_EQ(lo, 100);
    }
    CDataObjArr empty;
    EXPECT_EQ(empty.GetMinMax(&lo, &hi, 0, 0), 0);
}

TEST(DataObjArr, ResetEmpties)
{
    CDataObjArr a(5, 1);
    a.SetTag(3);
    a.Reset();
    EXPECT_EQ(a.GetData(), nullptr);
    EXPECT_EQ(a.GetCount(), 0);
    EXPECT_EQ(a.GetTag(), 0u);
    EXPECT_EQ(a.GetFirstValid(), -1);
}
