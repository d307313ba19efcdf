/*
 * Answers questions about a drawing kind from its number: how many anchors it takes by default,
 * which behaviour groups it belongs to, its default levels and its display name. The functions are
 * independent lookups in constant lists and tables, so they need no order of calls. A new kind
 * must be entered in the name table and in those lists that apply to it, since an absent number
 * falls back to two anchors, false or no levels.
 */
#include "drawings/PaintObjectKinds.h"

#include <algorithm>
#include <array>
#include <initializer_list>

namespace {

bool InList(std::initializer_list<int> kinds, int kind)
{
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

// The kind number is the index, so the order of the entries matters; the assertion below checks
// their count but not their order.
const char* const kKindNames[] = {
    "",         "文字",     "符号",       "线段",       "箭头线段",   "水平线",     "垂直线",       "三角形",
    "三浪线",   "五浪线",   "八浪线",     "波浪尺",     "趋势线",     "平行线",     "平行线网",     "M头W底线",
    "头肩形",   "延长线",   "正弦线",     "螺旋线",     "百分比线",   "周期线",     "对称线",       "对称角度线",
    "黄金分割", "黄金分割a", "黄金分割b", "上箭头",     "下箭头",     "矩形",       "平行四边形",   "椭圆",
    "圆",       "圆弧",     "多圆弧",     "抛物线",     "三点抛物线", "江恩角度线", "江恩网格",     "江恩箱",
    "速阻线",   "线性回归", "线性回归带", "回归通道",   "标准差通道", "上升通道",   "下降通道",     "多通道线",
    "费波纳契时间", "安德鲁音叉线", "费波纳契线", "费波纳契圆", "时间尺", "周期尺", "幅度尺", "转折尺",
    "自由周期", "自由比例", "解消点",     "量度目标",   "时空矩形",   "箱体线",
};
static_assert(std::size(kKindNames) == kLastPaintKind + 1);

} // namespace

int DefaultAnchorCount(int kind)
{
    if (InList({7, 11, 14, 30, 36, 47, 49, 53}, kind))
        return 3;
    switch (kind) {
    case 8: return 4;
    case 15: return 5;
    case 9: return 6;
    case 16: return 7;
    case 10: return 9;
    default: return 2;
    }
}

bool IsTimeAlignedKind(int kind)
{
    return InList({6, 11, 57, 55, 21, 50, 48, 56, 52, 53, 22, 23, 39, 41, 42, 43, 44, 45, 46, 47, 49, 29, 60, 54},
                  kind);
}

// The four kinds here are also in the time-aligned list above.
bool IsHeldToDataKind(int kind)
{
    return InList({6, 41, 42, 43}, kind);
}

bool HasOptionSwitches(int kind)
{
    return InList({3, 12, 17, 24, 25, 26, 8, 9, 10, 52, 32, 31, 29, 59, 21, 50, 20, 11, 39, 44, 56, 19}, kind);
}

// These are the same kinds for which DefaultLevels returns a non-empty list; keep the two in step.
bool HasLevelList(int kind)
{
    return InList({24, 25, 26, 20, 51, 34, 49, 56, 57, 11, 39, 37, 52, 59, 53, 55, 47, 48}, kind);
}

// The returned reference points to static data and stays valid after the call. Kinds without
// defaults share one empty list.
const std::vector<float>& DefaultLevels(int kind)
{
    static const std::vector<float> none;
    static const std::vector<float> fibonacci = {0.382f, 0.618f, 1, 1.382f, 1.618f, 2, 2.382f, 2.618f,
                                                 4.236f, 6.853f, 11.09f};
    struct SRow {
        int kind;
        std::vector<float> levels;
    };
    // The row for kind 56 holds the squares from 2 * 2 = 4 to 18 * 18 = 324.
    static const std::vector<SRow> rows = {
        {59, {1, 2}},
        {49, {0.5f, 1.5f, 2}},
        {52, {1.382f, 1.618f, 2, 2.382f, 2.618f}},
        {39, {4, 2, 0.5f, 0.25f}},
        {37, {8, 4, 3, 2, 0.5f, 0.333f, 0.25f, 0.125f}},
        {55, {0.333f, 0.618f, 0.809f}},
        {47, {0.25f, 0.5f, 0.75f}},
        {53, {0.382f, 0.618f, 1, 1.382f, 1.618f, 2, 2.382f, 2.618f}},
        {34, {0.333f, 0.375f, 0.5f, 0.625f, 0.667f}},
        {20, {0.125f, 0.25f, 0.333f, 0.375f, 0.5f, 0.625f, 0.667f, 0.75f, 0.875f}},
        {24, {0.191f, 0.382f, 0.5f, 0.618f, 0.809f}},
        {11, {0.001f, 0.382f, 0.618f, 1, 1.382f, 1.618f, 2, 2.382f, 2.618f}},
        {57, {0.333f, 0.618f, 0.809f, 1.382f}},
        {56, {4, 9, 16, 25, 36, 49, 64, 81, 100, 121, 144, 169, 196, 225, 256, 289, 324}},
        {25, {0.191f, 0.382f, 0.5f, 0.618f, 0.809f, 1.191f, 1.382f, 1.5f, 1.618f, 1.809f, 2, 2.382f, 2.618f}},
        {26, {0.236f, 0.382f, 0.5f, 0.618f, 1.382f, 1.5f, 1.618f, 2, 2.382f, 2.618f, 4.236f, 6.853f, 11.09f,
              17.94f, 29.03f}},
    };
    if (kind == 48 || kind == 51)
        return fibonacci;
    for (const SRow& row : rows)
        if (row.kind == kind)
            return row.levels;
    return none;
}

std::string PaintKindName(int kind)
{
    return IsPaintKind(kind) ? kKindNames[kind] : std::string();
}
