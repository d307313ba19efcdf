#pragma once
// The star field's tool panel apart from any window: where its parts lie
// (an information box of 11 rows, in the star field window a tool bar of 11
// buttons, the list of the points with its header and a 12-pixel scroll
// bar, all in rows of 21 pixels), what the information box and the list
// show, what the tool buttons say, and the lines the user draws.

#include "analysis/StarFieldObj.h"
#include "analysis/StarFieldPlot.h"
#include "platform/core/GdiTypes.h"
#include "platform/gui/Geometry.h"

#include <array>
#include <string>
#include <vector>

inline constexpr int kStarPanelWidth = 260;
inline constexpr int kStarPanelRow = 21;
inline constexpr int kStarToolButtons = 11;
inline constexpr int kStarMaxLines = 60;
inline constexpr COLORREF kStarLineColour = RGB(197, 197, 197);

struct SStarPanelLayout {
    CRect panel;      // empty when the tool panel is off
    CRect infoBox;    // the top 11 rows
    CRect bandBox;    // rows 7 to 10 of the information box
    CRect toolBar;    // empty in a chart window
    std::array<CRect, kStarToolButtons> buttons{};
    CRect listArea, listHeader, listRows, scrollBar;
    std::array<CRect, 4> headerCells{};
    int rowsPerPage = 0;
};

// The parts of a panel rectangle; rows right ends at the scroll bar.
SStarPanelLayout LayoutStarPanel(const CRect& panel, bool withToolBar);

// The label of tool button i ("" for button 7) and its tip (string id, 0 for none).
std::string StarToolLabel(int button);
unsigned StarToolTipId(int button);
// Buttons 0-4 and 10 have no action: they are drawn greyed and only tip.
bool IsStarToolLive(int button);
enum : int { kStarToolRefresh = 5, kStarToolDraw = 6, kStarToolNew = 8, kStarToolSave = 9 };

struct SStarInfoRow {
    std::string label;
    std::string value;
};
// The 11 rows of the information box: row 0 holds the name as its value;
// rows 7 to 10 have values only while a band is dragged (count above 0,
// share above FLT_MIN, a range unless its maximum is 0 and equals its
// minimum). date: the day the values were computed for ("" when none).
std::vector<SStarInfoRow> StarInfoRows(const CStarFieldObj& definition, const std::string& xCaption,
                                       const std::string& yCaption, const std::string& setName,
                                       const std::string& date, const SStarBandStats* band);

// A list cell value: "%.0f" above 10000, else "%.2f".
std::string StarListValueText(float v);
class CDC;
// Whether a paint's clip meets the rectangle: parts outside it are not drawn.
bool StarPaintMeets(CDC* dc, const CRect& r);

// The list colour of a point (9 rise, 10 unchanged, 11 fall): securities by
// the change field 41, blocks by rising/members against 0.5.
int StarPointColourIndex(const SStarPoint& point);

// The lines drawn over the plot in drawing mode, in pixels of the owner
// window: at most 60; the 61st starts the list over.
struct SStarLines {
    std::array<CPoint, kStarMaxLines> start{}, end{};
    int count = 0;
    bool drawing = false;
    // A line from a to b; none when they are one pixel.
    bool Add(CPoint a, CPoint b);
    // Off drops every line.
    void SetDrawing(bool on);
};
