#pragma once
// Price gaps of the bars in view: a bar whose range lies wholly above (or
// below) the bar before leaves a gap between them, which a later bar in view
// fills as soon as it reaches into it. The list is rebuilt for every paint.

#include "foundation/util/HisData.h"

#include <cstdint>
#include <string>
#include <vector>

class SDataList;
class CSecurities;

struct SGapRecord {
    int32_t index = 0;   // bar before the gap
    int32_t up = 0;      // 1: the bar after lies above
    float lower = 0;     // lower edge of the gap's price range
    float upper = 0;     // upper edge
    int32_t filled = 0;  // 1: a later visible bar entered it
    int32_t fillIndex = 0;
    int32_t rect[4] = {}; // left, top, right, bottom as last drawn; 0 until drawn
};
static_assert(sizeof(SGapRecord) == 40);

// The gaps between the bars first..last of the list (clipped to its bars), in
// bar order. One pass for the gaps and one per gap for its fill, which stops
// at the first bar that enters it.
std::vector<SGapRecord> FindGaps(const SDataList& bars, int first, int last);

// "%.2f-%.2f" of the gap's range with the decimals given.
std::string GapRangeText(const SGapRecord& gap, int decimals);
// The gap's tip: "未回补缺口" or "已回补缺口", "缺口日期:" with the date of the
// bar after the gap, "价格区间:" with the range, and for a filled gap
// "回补日期:" with the fill bar's date, each line ended by "\r\n". Empty when
// the gap's bars are not in the list.
std::string GapTipText(const SGapRecord& gap, const SDataList& bars, int decimals);
