#pragma once
// How the member values of a block become the block's one value per item:
// the nine aggregation kinds of the block analysis. A security whose
// formula gave no value holds the no-value marker; it is left out of every
// kind (sums, averages, extremes, the median and the top-N selection), so a
// block whose members all lack a value has no value itself.

#include <cstdint>
#include <vector>

inline constexpr int kBlkAnaSlots = 30; // items of one object that take part in a calculation

enum BlkAnaAggregation : uint16_t {
    BLKANA_AVERAGE = 0,              // "算术平均"
    BLKANA_FLOAT_WEIGHTED = 1,       // "流通盘加权平均"
    BLKANA_SUM = 2,                  // "全部累加"
    BLKANA_MAX = 3,                  // "最大值"
    BLKANA_MIN = 4,                  // "最小值"
    BLKANA_MEDIAN = 5,               // "中值"
    BLKANA_STDDEV = 6,               // "标准差"
    BLKANA_VARIANCE = 7,             // "方差"
    BLKANA_TOTAL_WEIGHTED = 8,       // "总股本加权平均"
};
inline constexpr uint16_t kBlkAnaAggregationCount = 9;

// The marker: the float whose bits are 0x00800000 (FLT_MIN).
float BlkAnaNoValue();
bool IsBlkAnaNoValue(float value);

struct SBlkAnaMemberValue {
    float value = 0;
    float weight = 0; // float shares (kind 1) or total shares (kind 8); unused otherwise
};

// The block value of kind over the members. With 0 < topCount < the number
// of members holding a value, only the topCount smallest values take part.
// The marker for an unknown kind, no member with a value, or weights that
// sum to no more than FLT_MIN.
float AggregateBlkAnaValues(uint16_t kind, std::vector<SBlkAnaMemberValue> members, int topCount);
