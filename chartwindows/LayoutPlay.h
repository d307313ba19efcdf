#pragma once
// Layout play (版面播放): the chart window shows one page after another, the
// pages of its scheme for the shown security's market in their order, then
// (when asked) the first page of the next scheme, and after the last scheme
// the first one again.

#include <string>

class CLayoutItemGroup;
class CLayoutTree;

struct SLayoutPlayStep {
    std::string scheme;
    std::string page;
};

// The page after current (null: nothing shown yet, which starts at the first
// scheme's first page) for a security of the market. False, with step
// untouched, when the step shows nothing: no scheme, a page that is not in
// its scheme's list for the market, or an empty list to go to.
bool NextLayoutPlayPage(const CLayoutTree& tree, const CLayoutItemGroup* current, const std::string& marketCode,
                        bool nextScheme, SLayoutPlayStep* step);

// Seconds between two pages: setting 109 clamped to 2 .. 10000.
unsigned LayoutPlaySeconds(int setting);
