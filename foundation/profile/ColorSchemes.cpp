/*
 * Serves the built-in names, colours and fonts from fixed tables and converts a font to and from
 * its 60-byte file record. A scheme number picks the same row in the name and colour tables, and a
 * slot number picks the same column in the colour rows and the slot names, so each pair must
 * change together. The lookup functions answer a number outside their table with an empty name or
 * a default entry. WriteLogFontRecord and ReadLogFontRecord go through the same fields in the same
 * order, so a change to one needs the same change in the other.
 */
#include "foundation/profile/ColorSchemes.h"

#include "platform/core/Archive.h"
#include "platform/text/Gbk.h"

#include <cstring>

namespace {

// The position is the scheme number, shared with the rows of kSchemeColors: 0 is "自定义", 2 is "标准2"
// and 13 is "淡绿". Moving a name without its row of colours pairs it with the wrong palette, and
// moving "标准2" also changes what kBuiltinCurrentScheme selects. A list that is too short would
// still compile and end in null pointers.
const char* const kSchemeNames[kBuiltinSchemeCount] = {
    "自定义", "标准", "标准2", "红黑", "绿白", "灰白", "白黑", "蓝白", "黑白", "天蓝", "青绿", "浅灰", "淡黄", "淡绿",
};

// "标准2" and "绿白" are the reference dark and light schemes; the others vary
// their backgrounds, axes and frames. "自定义" and "标准" differ from "标准2" in
// a few slots only.
const COLORREF kSchemeColors[kBuiltinSchemeCount][kSchemeColorCount] = {
    { // 自定义
        RGB(0, 0, 0), RGB(191, 191, 191), RGB(191, 0, 0), RGB(191, 0, 0), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(127, 0, 0), RGB(82, 255, 255), RGB(255, 255, 82), RGB(0, 191, 191), RGB(191, 191, 191), RGB(255, 255, 0),
        RGB(0, 0, 64), RGB(64, 64, 64), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(48, 48, 48), RGB(38, 19, 19), RGB(57, 0, 0),
    },
    { // 标准
        RGB(0, 0, 0), RGB(191, 191, 191), RGB(160, 0, 0), RGB(160, 0, 0), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(96, 0, 0), RGB(82, 255, 255), RGB(255, 255, 82), RGB(0, 191, 191), RGB(191, 191, 191), RGB(255, 255, 0),
        RGB(0, 64, 64), RGB(96, 96, 96), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(48, 48, 48), RGB(38, 19, 19), RGB(57, 0, 0),
    },
    { // 标准2
        RGB(0, 0, 0), RGB(191, 191, 191), RGB(191, 0, 0), RGB(191, 0, 0), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(127, 0, 0), RGB(82, 255, 255), RGB(255, 255, 82), RGB(0, 191, 191), RGB(191, 191, 191), RGB(255, 255, 0),
        RGB(0, 64, 64), RGB(96, 96, 96), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(48, 48, 48), RGB(38, 19, 19), RGB(57, 0, 0),
    },
    { // 红黑
        RGB(0, 0, 0), RGB(191, 191, 191), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(160, 0, 0), RGB(82, 255, 255), RGB(255, 255, 82), RGB(255, 80, 80), RGB(191, 191, 191), RGB(255, 255, 0),
        RGB(0, 64, 64), RGB(96, 96, 96), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(64, 16, 16), RGB(38, 19, 19), RGB(96, 0, 0),
    },
    { // 绿白
        RGB(255, 255, 255), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(191, 191, 191), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(240, 240, 240), RGB(242, 223, 223), RGB(127, 127, 127),
    },
    { // 灰白
        RGB(224, 224, 224), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(224, 224, 224), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(160, 160, 160), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(208, 208, 208), RGB(232, 216, 216), RGB(127, 127, 127),
    },
    { // 白黑
        RGB(0, 0, 0), RGB(255, 255, 255), RGB(160, 160, 160), RGB(255, 255, 255), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 0, 0), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(96, 96, 96), RGB(82, 255, 255), RGB(255, 255, 82), RGB(255, 255, 255), RGB(255, 255, 255), RGB(255, 255, 0),
        RGB(0, 64, 64), RGB(96, 96, 96), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(48, 48, 48), RGB(38, 19, 19), RGB(64, 64, 64),
    },
    { // 蓝白
        RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(160, 160, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 160), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(224, 232, 255), RGB(242, 223, 223), RGB(0, 0, 160),
    },
    { // 黑白
        RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(224, 224, 224), RGB(200, 200, 200), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(240, 240, 240), RGB(242, 223, 223), RGB(0, 0, 0),
    },
    { // 天蓝
        RGB(0, 32, 64), RGB(191, 191, 191), RGB(191, 0, 0), RGB(191, 0, 0), RGB(255, 80, 80), RGB(80, 255, 255),
        RGB(0, 255, 255), RGB(255, 0, 255), RGB(0, 32, 64), RGB(255, 80, 80), RGB(255, 255, 255), RGB(82, 255, 82),
        RGB(0, 96, 160), RGB(82, 255, 255), RGB(255, 255, 82), RGB(0, 191, 191), RGB(191, 191, 191), RGB(255, 255, 0),
        RGB(0, 64, 96), RGB(32, 80, 128), RGB(255, 255, 0), RGB(255, 255, 255), RGB(0, 255, 255), RGB(255, 255, 255),
        RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 0), RGB(191, 191, 191), RGB(0, 0, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(255, 248, 239), RGB(159, 159, 160), RGB(255, 0, 255), RGB(0, 48, 96), RGB(16, 40, 72), RGB(0, 64, 128),
    },
    { // 青绿
        RGB(224, 255, 240), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(224, 255, 240), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(128, 200, 176), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(208, 240, 224), RGB(232, 240, 224), RGB(127, 127, 127),
    },
    { // 浅灰
        RGB(240, 240, 240), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(240, 240, 240), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(176, 176, 176), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(224, 224, 224), RGB(242, 223, 223), RGB(127, 127, 127),
    },
    { // 淡黄
        RGB(255, 255, 224), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(255, 255, 224), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(200, 200, 144), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(240, 240, 200), RGB(248, 232, 208), RGB(127, 127, 127),
    },
    { // 淡绿
        RGB(224, 255, 224), RGB(0, 0, 0), RGB(127, 127, 127), RGB(127, 127, 127), RGB(255, 0, 0), RGB(0, 127, 0),
        RGB(0, 127, 127), RGB(0, 0, 255), RGB(224, 255, 224), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 127, 0),
        RGB(144, 200, 144), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0),
        RGB(0, 255, 255), RGB(0, 255, 255), RGB(255, 0, 0), RGB(0, 127, 0), RGB(0, 0, 255), RGB(0, 0, 127),
        RGB(255, 0, 255), RGB(127, 127, 127), RGB(127, 0, 0), RGB(0, 127, 0), RGB(0, 255, 255), RGB(255, 0, 255),
        RGB(127, 127, 0), RGB(127, 0, 127), RGB(0, 127, 127), RGB(191, 191, 191), RGB(191, 216, 191), RGB(160, 200, 239),
        RGB(0, 0, 255), RGB(159, 159, 160), RGB(255, 0, 255), RGB(208, 240, 208), RGB(232, 240, 216), RGB(127, 127, 127),
    },
};

// The position is the column in a row of kSchemeColors. Slots 23 to 38 are the sixteen indicator
// lines, so line n sits in slot 22 + n: "指标线1" is slot 23 and "指标线16" is slot 38. Slot 8, the list
// background, has the same colour as slot 0 in each built-in scheme, such as RGB(0, 32, 64) in
// "天蓝". The last entry is spelled out as an empty string because a left-out one would be a null
// pointer.
const char* const kSlotNames[kSchemeColorCount] = {
    "背景", "图形文字", "坐标轴线", "坐标数字", "阳线", "阴线", "美国线", "趋势线",
    "列表背景", "列表上涨字", "列表平盘字", "列表下跌字", "列表框线", "证券代码", "证券名称", "标签文字",
    "数据文字", "资料文字", "历史回忆背景", "高亮背景色", "成本获利盘", "成本套牢盘", "成本当日盘", "指标线1",
    "指标线2", "指标线3", "指标线4", "指标线5", "指标线6", "指标线7", "指标线8", "指标线9",
    "指标线10", "指标线11", "指标线12", "指标线13", "指标线14", "指标线15", "指标线16", "标签背景",
    "股票池背景", "",
};

// Fills a font from plain arguments so that an entry of kFonts fits on one line. Rotation, italic,
// underline and strike-out have no argument and are set to 0, so the result does not depend on
// whether LOGFONT clears its own members.
LOGFONT MakeFont(int height, int width, int weight, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                 BYTE quality, BYTE pitchAndFamily, const char* face)
{
    LOGFONT f;
    f.lfHeight = height;
    f.lfWidth = width;
    f.lfEscapement = 0;
    f.lfOrientation = 0;
    f.lfWeight = weight;
    f.lfItalic = 0;
    f.lfUnderline = 0;
    f.lfStrikeOut = 0;
    f.lfCharSet = charSet;
    f.lfOutPrecision = outPrecision;
    f.lfClipPrecision = clipPrecision;
    f.lfQuality = quality;
    f.lfPitchAndFamily = pitchAndFamily;
    f.lfFaceName = face;
    return f;
}

// The position is the font number that BuiltinSchemeFont takes, and entry 0 doubles as its
// fallback. Entries 2 and 7 are equal, as are 3 and 6, yet dropping one would shift the numbers
// behind it. MakeFont is not constexpr, so the table may be filled only during start-up; a static
// initialiser in another source file must not count on finding it ready.
const LOGFONT kFonts[kSchemeFontCount] = {
    MakeFont(28, 0, 1000, 0, 1, 2, 1, 34, "system"),
    MakeFont(25, 0, 1000, 0, 1, 2, 1, 34, "Times New Roman"),
    MakeFont(12, 6, 300, 134, 0, 0, 0, 0, "宋体"),
    MakeFont(16, 8, 400, 0, 0, 0, 0, 0, "system"),
    MakeFont(16, 8, 500, 0, 1, 2, 1, 34, "宋体"),
    MakeFont(14, 7, 300, 0, 0, 0, 0, 0, "宋体"),
    MakeFont(16, 8, 400, 0, 0, 0, 0, 0, "system"),
    MakeFont(12, 6, 300, 134, 0, 0, 0, 0, "宋体"),
    MakeFont(10, 6, 300, 134, 0, 0, 0, 0, "宋体"),
};

} // namespace

// The result is never null and points to a literal, so it stays valid for the whole run and must
// not be freed. Numbers 0 to 13 give a name, while -1 or 14 gives an empty string.
const char* BuiltinSchemeName(int scheme)
{
    return scheme >= 0 && scheme < kBuiltinSchemeCount ? kSchemeNames[scheme] : "";
}

// Returns the start of one row, so a caller may read indices 0 to 41 and no further. Red is in the
// low byte of a colour: slot 0 of scheme 9 is RGB(0, 32, 64), which is 0x00402000.
const COLORREF* BuiltinSchemeColors(int scheme)
{
    // A bad number falls back to row 2, while BuiltinSchemeName answers the same number with an
    // empty name. Scheme 14 thus gives the colours of "标准2" but no caption, so only the name tells
    // whether a scheme exists.
    return kSchemeColors[scheme >= 0 && scheme < kBuiltinSchemeCount ? scheme : kBuiltinCurrentScheme];
}

const LOGFONT& BuiltinSchemeFont(int font)
{
    // A reference must refer to something, so a number outside 0 to 8 yields entry 0, and the
    // caller cannot tell this from asking for font 0. The table is constant; copy the font to
    // change it.
    return kFonts[font >= 0 && font < kSchemeFontCount ? font : 0];
}

// An empty result has two causes: the number is outside 0 to 41, or it is slot 41, which has a
// colour in each built-in scheme but no name. Code that copies a scheme therefore has to count to
// kSchemeColorCount and not stop at an empty name.
const char* SchemeColorSlotName(int slot)
{
    return slot >= 0 && slot < kSchemeColorCount ? kSlotNames[slot] : "";
}

// Writes 5 x 4 + 8 x 1 + 32 = 60 bytes, which is kLogFontRecordSize, whatever the length of the
// face name. The fixed size lets records follow one another without a length field.
void WriteLogFontRecord(CArchive& ar, const LOGFONT& font)
{
    // The casts fix each number at four bytes. In the Windows structure these fields are of type
    // long, whose width differs between platforms, and a wider one would change the size of the
    // record.
    ar << static_cast<int32_t>(font.lfHeight) << static_cast<int32_t>(font.lfWidth)
       << static_cast<int32_t>(font.lfEscapement) << static_cast<int32_t>(font.lfOrientation)
       << static_cast<int32_t>(font.lfWeight);
    // Eight single bytes, in the order ReadLogFontRecord takes them. Swapping two would still give
    // 60 bytes, so the size would not reveal the mistake.
    ar << font.lfItalic << font.lfUnderline << font.lfStrikeOut << font.lfCharSet << font.lfOutPrecision
       << font.lfClipPrecision << font.lfQuality << font.lfPitchAndFamily;
    // Zeroed first, so the name is terminated without a separate step and the unused bytes reach
    // the file as zeros.
    char face[kLogFontFaceSize] = {};
    // One byte is held back for the terminating zero, so the name gets at most 31. The limit
    // applies after conversion, because the lengths differ: "宋体" takes 6 bytes in UTF-8 and 4 in
    // GBK. Sixteen such characters need 32 bytes, and the cut leaves fifteen, or 30 bytes, rather
    // than half a character. The copy below has no bound of its own and relies on this one.
    std::string gbk = GbkTruncateBytes(Utf8ToGbk(font.lfFaceName), kLogFontFaceSize - 1);
    std::memcpy(face, gbk.data(), gbk.size());
    ar.Write(face, sizeof face);
}

// Leaves the archive at the next record, 60 bytes further on. A face name survives a write and a
// read unchanged only if its characters exist in GBK and fit in 31 bytes there.
LOGFONT ReadLogFontRecord(CArchive& ar)
{
    LOGFONT f;
    // The numbers pass through four-byte integers for the same reason as the casts in
    // WriteLogFontRecord: the fields of LOGFONT may be wider than what the file holds.
    int32_t v[5];
    for (auto& x : v)
        ar >> x;
    f.lfHeight = v[0];
    f.lfWidth = v[1];
    f.lfEscapement = v[2];
    f.lfOrientation = v[3];
    f.lfWeight = v[4];
    ar >> f.lfItalic >> f.lfUnderline >> f.lfStrikeOut >> f.lfCharSet >> f.lfOutPrecision >> f.lfClipPrecision >>
        f.lfQuality >> f.lfPitchAndFamily;
    char face[kLogFontFaceSize];
    ar.ReadExact(face, sizeof face);
    // The length is bounded by the buffer, so a face that fills all 32 bytes without a zero is
    // read as 32 bytes and not beyond. Whatever follows the first zero is dropped, and the name
    // returns to UTF-8, the form WriteLogFontRecord converts from.
    f.lfFaceName = GbkToUtf8(std::string(face, strnlen(face, sizeof face)));
    return f;
}
