#pragma once
// The kinds of workspace child windows. Only quote lists, charts, block
// analysis, star fields, securities pools and news can be opened.

#include <cstdint>

enum ChildWindowKind : uint16_t {
    CWK_NONE = 0,
    CWK_QUOTE_LIST = 1,
    CWK_CHART = 2,
    CWK_BLOCK_ANALYSIS = 3,
    CWK_STAR_FIELD = 4,
    CWK_SECURITIES_POOL = 7,
    CWK_NEWS = 9,
};

inline bool IsOpenableChildWindowKind(uint16_t kind)
{
    return kind == CWK_QUOTE_LIST || kind == CWK_CHART || kind == CWK_BLOCK_ANALYSIS || kind == CWK_STAR_FIELD ||
           kind == CWK_SECURITIES_POOL || kind == CWK_NEWS;
}

// The string id of the global page whose first item makes the window's one
// region; 0 for charts and news, whose views build their own regions.
unsigned DefaultRegionPageTitleId(uint16_t kind);
