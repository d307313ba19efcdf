#pragma once
// What the drawing settings dialog edits of one drawing, without the
// window: the level list (up to 18 lines, the switches the record holds),
// the line style with the kind's option switches and the anchor locks, and
// the anchors as bar numbers (from 1) and values with the slope between two.
// Nothing reaches the drawing before Save; Restore puts back what the
// drawing held when the settings were opened, an earlier Save included.

#include "platform/core/GdiTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class CPaintObject;

// The lines a level list can hold: extra values 2..19 hold their switches.
constexpr int kMaxLevelLines = 18;
constexpr int kMaxAnchorRows = 16;

struct SLevelRow {
    bool on = false;
    std::string ratio;
    // The ratio can be typed only while its line is on and counted.
    bool editable = false;
};

struct SOptionSwitch {
    bool shown = false;
    std::string caption;
    bool value = false;
};

struct SAnchorRow {
    std::string bar;   // bar number, 1-based
    std::string value;
};

class CPaintObjSettings {
public:
    CPaintObjSettings(CPaintObject* object, int barCount);

    // "参数" (level kinds only), "线型", "定位点"; the caption "画线设置-趋势线".
    std::vector<std::string> Tabs() const;
    std::string Caption() const;
    bool HasLevelPage() const { return m_levelPage; }

    // ---- level page
    int LineCount() const { return m_lineCount; }
    // 1..18; a smaller count unticks, empties and locks the rows it drops,
    // a larger one fills the new rows from the drawing's stored levels.
    bool SetLineCount(int count);
    void SetLevelOn(int row, bool on);         // row 0-based
    void SetLevelRatio(int row, const std::string& text);
    const std::vector<SLevelRow>& Levels() const { return m_levels; }

    // ---- style page
    SOptionSwitch first, second;
    bool lockFirst = false, lockSecond = false;
    bool lockSecondShown = false;
    bool storeAsDefaults = false;
    COLORREF colour = 0;
    int penWidth = 1, penStyle = 0;

    // ---- anchor page
    int AnchorRows() const { return m_anchorRows; }
    std::vector<SAnchorRow> anchors;
    bool SlopeShown() const { return m_anchorRows == 2; }
    std::string SlopeText() const { return m_slope; }
    // A typed slope moves the second value; false (and nothing moves) when
    // the text is no number.
    bool SetSlopeText(const std::string& text);
    // After an anchor cell was edited.
    void RecomputeSlope();

    // The first fault's message ("请输入数字", "定位点超出数据范围"), empty when
    // everything can be saved.
    std::string Validate() const;
    // Writes everything into the drawing (Validate first).
    void Save();
    void Restore();

private:
    void FillLevelRow(int row);

    CPaintObject* m_object;
    int m_barCount;
    bool m_levelPage = false;
    int m_lineCount = 0;
    std::vector<SLevelRow> m_levels;
    int m_anchorRows = 0;
    std::string m_slope;

    struct SSnapshot {
        int paramCount = 0, extraCount = 0;
        std::vector<float> params;
        std::vector<uint32_t> extra;
        uint32_t flags = 0;
        COLORREF colour = 0;
        int penWidth = 1, penStyle = 0;
        std::vector<float> bars, values;
        std::vector<uint32_t> times;
    } m_before;
};

// The captions of the kind's two option switches; empty: the switch is hidden.
void OptionSwitchCaptions(int kind, std::string* first, std::string* second);
