/*
 * Turns a drawing's stored numbers into editable text for the settings dialog, and back again. The
 * constructor copies the drawing's present state into m_before and fills the level rows, switches
 * and anchor rows; the setters then change only these copies. Validate has to pass before Save,
 * because Save parses the texts without checking them again. Save and Restore both write through
 * the pointer given to the constructor and end by recomputing the screen points, so the drawing
 * must outlive the settings.
 */
#include "drawings/PaintObjSettings.h"

#include "chartcore/axes/ChartPixels.h"
#include "drawings/PaintObject.h"
#include "drawings/PaintObjectKinds.h"
#include "foundation/util/NumberFormat.h"
#include "foundation/util/TextHelpers.h"
#include "platform/text/Format.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

const char* const kNotANumber = "请输入数字";
const char* const kOutsideData = "定位点超出数据范围";

// The kinds whose anchor page shows one row whatever their anchor count.
bool OneAnchorRow(int kind)
{
    // These kinds show no slope either, since SlopeShown asks for exactly two rows.
    return kind == 5 || kind == 6 || kind == 25 || kind == 27 || kind == 28 || kind == 50;
}

// Text that does not start with a number gives 0, so a half-typed cell can pass through the slope
// calculation without an error.
float Number(const std::string& text)
{
    return std::strtof(text.c_str(), nullptr);
}

} // namespace

void OptionSwitchCaptions(int kind, std::string* first, std::string* second)
{
    *first = "向右延长";
    *second = "向左延长";
    // An empty caption is also what makes the constructor hide a switch and take its value as off.
    if (!HasOptionSwitches(kind)) {
        first->clear();
        second->clear();
        return;
    }
    // The cases change only what differs from the pair set above: 44 and 11 keep the first caption
    // and drop the second, and an unlisted kind keeps both.
    switch (kind) {
    case 21:
    case 50:
    case 56: *first = "向左扩展", second->clear(); break;
    case 29: *first = "圆弧角", second->clear(); break;
    case 19: *first = "顺时针螺旋", second->clear(); break;
    case 52: *first = "显示价差", *second = "显示自然日"; break;
    case 39: *first = "8分格线", *second = "3分格线"; break;
    case 44:
    case 11: second->clear(); break;
    case 8:
    case 9:
    case 10: *first = "标示波浪序数", second->clear(); break;
    case 31:
    case 32: *first = "区间高亮显示", second->clear(); break;
    case 3: *first = "显示斜率", *second = "标示中心点"; break;
    case 12: *first = "显示斜率", *second = "射线形式"; break;
    case 17: *first = "显示斜率", second->clear(); break;
    default: break;
    }
}

CPaintObjSettings::CPaintObjSettings(CPaintObject* object, int barCount) : m_object(object), m_barCount(barCount)
{
    CPaintObject& o = *object;
    m_before.paramCount = o.m_nParamCount;
    m_before.extraCount = o.m_nExtraCount;
    // Whole arrays are kept, not just the counted part: Save may write past the old count when
    // lines were added.
    m_before.params.assign(std::begin(o.m_fParam), std::end(o.m_fParam));
    m_before.extra.assign(std::begin(o.m_extra), std::end(o.m_extra));
    m_before.flags = o.m_dwFlags;
    m_before.colour = o.m_crColour;
    m_before.penWidth = o.m_nPenWidth;
    m_before.penStyle = o.m_nPenStyle;
    m_before.bars.assign(std::begin(o.m_fBarPos), std::end(o.m_fBarPos));
    m_before.values.assign(std::begin(o.m_fValue), std::end(o.m_fValue));
    m_before.times.assign(std::begin(o.m_dwTime), std::end(o.m_dwTime));

    m_levelPage = HasLevelList(o.m_nKind);
    // The rows exist whatever the line count is, so SetLineCount can grow the list without
    // resizing it.
    m_levels.resize(kMaxLevelLines);
    // A damaged record may count more lines than the switches can hold.
    m_lineCount = std::clamp(o.m_nParamCount, 0, kMaxLevelLines);
    for (int r = 0; r < m_lineCount; ++r)
        FillLevelRow(r);

    std::string a, b;
    OptionSwitchCaptions(o.m_nKind, &a, &b);
    first = {!a.empty(), a, !a.empty() && o.m_extra[0] != 0};
    second = {!b.empty(), b, !b.empty() && o.m_extra[1] != 0};
    lockFirst = (o.m_dwFlags & kLockFirstAnchor) != 0;
    lockSecondShown = o.m_nAnchorCount > 1;
    lockSecond = lockSecondShown && (o.m_dwFlags & kLockSecondAnchor) != 0;
    colour = o.m_crColour;
    penWidth = o.m_nPenWidth;
    penStyle = o.m_nPenStyle;

    m_anchorRows = OneAnchorRow(o.m_nKind) ? 1 : std::clamp(o.m_nAnchorCount, 0, kMaxAnchorRows);
    anchors.resize(m_anchorRows);
    for (int i = 0; i < m_anchorRows; ++i) {
        // Positions count from 0 and the cells from 1: position 12 shows as 13, and Save takes the
        // one off again.
        anchors[i].bar = Format("%d", TruncPixel(o.m_fBarPos[i] + 0.1) + 1);
        anchors[i].value = FormatValueAuto(o.m_fValue[i]);
    }
    RecomputeSlope();
}

std::vector<std::string> CPaintObjSettings::Tabs() const
{
    std::vector<std::string> tabs;
    if (m_levelPage)
        tabs.push_back("参数");
    tabs.push_back("线型");
    tabs.push_back("定位点");
    return tabs;
}

std::string CPaintObjSettings::Caption() const
{
    return "画线设置-" + PaintKindName(m_object->m_nKind);
}

void CPaintObjSettings::FillLevelRow(int r)
{
    SLevelRow& row = m_levels[r];
    // The first two extra values belong to the option switches, so row 0 is switched by extra
    // value 2 and row 17 by 19.
    row.on = m_object->GetExtraValue(r + 2) != 0;
    row.ratio = FormatValueAuto(m_object->m_fParam[r]);
    row.editable = row.on;
}

bool CPaintObjSettings::SetLineCount(int count)
{
    if (count < 1 || count > kMaxLevelLines)
        return false;
    // Going from 5 lines to 3 and back to 5 loses what was typed in the last two rows; they come
    // back as the drawing holds them.
    for (int r = m_lineCount; r < count; ++r)
        FillLevelRow(r);
    for (int r = count; r < m_lineCount; ++r)
        m_levels[r] = SLevelRow();
    m_lineCount = count;
    return true;
}

void CPaintObjSettings::SetLevelOn(int row, bool on)
{
    if (row < 0 || row >= m_lineCount)
        return;
    // The ratio text stays when a line is switched off; Validate still checks it and Save still
    // writes it.
    m_levels[row].on = on;
    m_levels[row].editable = on;
}

void CPaintObjSettings::SetLevelRatio(int row, const std::string& text)
{
    if (row >= 0 && row < m_lineCount && m_levels[row].editable)
        m_levels[row].ratio = text;
}

void CPaintObjSettings::RecomputeSlope()
{
    if (!SlopeShown())
        return;
    const int b1 = std::atoi(anchors[0].bar.c_str()), b2 = std::atoi(anchors[1].bar.c_str());
    const float v1 = Number(anchors[0].value), v2 = Number(anchors[1].value);
    // Value change per bar: bars 10 and 14 with values 5 and 7 give 2 / 4 = 0.5. Two anchors on
    // the same bar give 0 instead of a division by zero.
    const float slope = b1 == b2 ? 0.0f : (v2 - v1) / static_cast<float>(b2 - b1);
    m_slope = Format("%f", std::isfinite(slope) ? slope : 0.0f);
}

bool CPaintObjSettings::SetSlopeText(const std::string& text)
{
    if (!SlopeShown() || !IsNumberString(text, true))
        return false;
    m_slope = text;
    const int b1 = std::atoi(anchors[0].bar.c_str()), b2 = std::atoi(anchors[1].bar.c_str());
    // The first anchor and both bars stay put: slope 0.5 from bar 10 to 14 with a first value of 5
    // gives 0.5 * 4 + 5 = 7.
    anchors[1].value = Format("%f", Number(text) * static_cast<float>(b2 - b1) + Number(anchors[0].value));
    return true;
}

std::string CPaintObjSettings::Validate() const
{
    if (m_levelPage)
        for (int r = 0; r < m_lineCount; ++r)
            if (!IsNumberString(m_levels[r].ratio, true))
                return kNotANumber;
    if (SlopeShown() && !IsNumberString(m_slope, true))
        return kNotANumber;
    for (const SAnchorRow& row : anchors) {
        if (!IsNumberString(row.bar, false) || !IsNumberString(row.value, true))
            return kNotANumber;
        const long bar = std::strtol(row.bar.c_str(), nullptr, 10);
        // Both ends are allowed; with no bars at all every anchor is refused.
        if (bar < 1 || bar > m_barCount)
            return kOutsideData;
    }
    return std::string();
}

void CPaintObjSettings::Save()
{
    CPaintObject& o = *m_object;
    if (m_levelPage) {
        o.m_nParamCount = m_lineCount;
        // Two more than the lines, for the option switches in front: 18 lines need 20 extra
        // values.
        o.m_nExtraCount = m_lineCount + 2;
        for (int r = 0; r < m_lineCount; ++r) {
            o.m_fParam[r] = Number(m_levels[r].ratio);
            o.m_extra[r + 2] = m_levels[r].on ? 1 : 0;
        }
    }
    if (o.HasOptionSwitches()) {
        // A record read from an older file may have no room for them yet.
        o.m_nExtraCount = std::max(o.m_nExtraCount, 2);
        o.m_extra[0] = first.value ? 1 : 0;
        o.m_extra[1] = second.value ? 1 : 0;
    }
    // The word is built anew from the two locks, so no other bit in it outlasts a Save.
    o.m_dwFlags = (lockFirst ? kLockFirstAnchor : 0) | (lockSecondShown && lockSecond ? kLockSecondAnchor : 0);
    o.m_crColour = colour;
    o.m_nPenWidth = penWidth;
    o.m_nPenStyle = penStyle;
    for (int i = 0; i < m_anchorRows; ++i) {
        o.m_fBarPos[i] = static_cast<float>(std::strtol(anchors[i].bar.c_str(), nullptr, 10) - 1);
        o.m_fValue[i] = Number(anchors[i].value);
        // With the flag cleared, ScreenToAnchors keeps the typed value instead of reading one back
        // from the pixel.
        o.m_bValuePending[i] = 0;
    }
    // TRUE makes the bar numbers just written decide: the anchor times are looked up from them.
    o.AnchorsToScreen(TRUE, FALSE);
}

void CPaintObjSettings::Restore()
{
    CPaintObject& o = *m_object;
    o.m_nParamCount = m_before.paramCount;
    o.m_nExtraCount = m_before.extraCount;
    std::copy(m_before.params.begin(), m_before.params.end(), o.m_fParam);
    std::copy(m_before.extra.begin(), m_before.extra.end(), o.m_extra);
    o.m_dwFlags = m_before.flags;
    o.m_crColour = m_before.colour;
    o.m_nPenWidth = m_before.penWidth;
    o.m_nPenStyle = m_before.penStyle;
    std::copy(m_before.bars.begin(), m_before.bars.end(), o.m_fBarPos);
    std::copy(m_before.values.begin(), m_before.values.end(), o.m_fValue);
    std::copy(m_before.times.begin(), m_before.times.end(), o.m_dwTime);
    // FALSE here, so the restored times are not overwritten by times looked up from the bar
    // positions.
    o.AnchorsToScreen(FALSE, FALSE);
}
