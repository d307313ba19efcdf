#pragma once
// The layout of the parameter editor: a formula's parameter guide flowed
// like a paragraph, where "Param#" and a parameter number stand for that
// parameter's value box and spin, followed by a plain line for each
// parameter the guide did not place (name, box and spin, range).
//
// Lines wrap at the panel's width in whole characters: a double-byte
// character counts as two half widths of the measuring character "指" and
// is never split. Lines above the first visible one are laid out without
// taking room; their boxes are hidden. Positions are pixels of the panel's
// client area, pen starting at (3, 3).

#include <functional>
#include <string>
#include <vector>

inline constexpr int kParamGuideMaxParams = 16;

struct SParamGuideMetrics {
    int editWidth = 0;
    int editHeight = 0;
    int spinWidth = 0;
    int spinHeight = 0;
    int lineHeight = 0;   // edit height + 2
    int charWidth = 1;    // width of one double-byte character
    int clientWidth = 0;
    int clientHeight = 0;
    // Width in pixels of a UTF-8 text in the panel's font.
    std::function<int(const std::string& text)> textWidth;
};

struct SParamGuideContent {
    std::string guide;   // empty: the plain lines only
    int count = 0;       // 0 .. 16
    bool hasFormula = true; // false in pattern mode: no plain lines
    std::string names[kParamGuideMaxParams];
    float minimum[kParamGuideMaxParams] = {};
    float maximum[kParamGuideMaxParams] = {};
};

struct SParamGuideText {
    int x = 0, y = 0;
    int line = 0;
    std::string text;
};

struct SParamGuideBox {
    bool placed = false;  // the layout put it somewhere
    bool visible = false; // placed on a line not above the first visible one
    int x = 0, y = 0;     // the box; its spin stands at (x + edit width, y - 2)
    int line = 0;
};

struct SParamGuideLayout {
    std::vector<SParamGuideText> texts; // only those of visible lines
    SParamGuideBox boxes[kParamGuideMaxParams];
    int lineTotal = 0;
    int highestPlaced = 0; // the highest parameter number the guide placed (1-based)
};

SParamGuideLayout LayoutParamGuide(const SParamGuideContent& content, const SParamGuideMetrics& metrics,
                                   int firstVisibleLine);

// "(%s - %s)" of a parameter's range, the values as the program writes them.
std::string ParamRangeText(float minimum, float maximum);
// A value as its box shows it: "5" for a whole number, else up to six significant digits.
std::string ParamValueText(float value);
