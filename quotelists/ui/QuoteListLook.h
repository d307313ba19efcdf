#pragma once
// What the quote grids read of the program's look and options: the current
// scheme's colours (the built-in scheme until the shell has made its drawing
// objects), the list font, and the display settings a grid applies. The
// settings are copied into SQuoteGridOptions so that a grid never reads the
// settings store while it paints, and tests set them directly.

#include "platform/core/GdiTypes.h"

class CSettingsManager;
class CFont;
class CSchemeColorTables;

// Scheme colour slots the quote grids use.
enum QuoteListColor : int {
    QLC_BACKGROUND = 0,
    QLC_CHART_TEXT = 1,
    QLC_AXIS_LINE = 2,
    QLC_AXIS_TEXT = 3,
    QLC_RISING_BAR = 4,
    QLC_LIST_BACK = 8,
    QLC_LIST_RISING = 9,
    QLC_LIST_UNCHANGED = 10,
    QLC_LIST_FALLING = 11,
    QLC_LIST_GRID = 12,
    QLC_CODE = 13,
    QLC_NAME = 14,
    QLC_LABEL_TEXT = 15,
    QLC_DATA_TEXT = 16,
    QLC_HIGHLIGHT_BACK = 19,
    QLC_COST_TODAY = 22,
    QLC_INDICATOR_2 = 24,
    QLC_LABEL_BACK = 39,
};

// The scheme font the lists draw with.
constexpr int kListFontIndex = 6;

struct SQuoteGridOptions {
    bool showGridLines = false;       // setting 90
    bool highlightNewPrice = true;    // setting 26
    int highlightDelayMs = 500;       // setting 39
    bool highlightLimitPrices = false; // setting 63
    int rowStyle = 0;                 // setting 115: 0 underline, 1 filled row
    int focusTracking = 0;            // setting 110
    int autoPageSeconds = 2;          // setting 32
    int indicatorSortSeconds = 60;    // setting 24: formula columns computed again; 0 only when asked
    bool keepSortOnBlockSwitch = false; // setting 45
    int analysisEntryPeriod = 0;      // setting 102: 0 intraday, 1 day, 2 keep
    bool classicStyle = true;         // setting 70: tabs at the bottom (16 px), else at the top (20 px)
    bool showPageTools = true;        // setting 68: the page tab strip at the left
};

// The options from the settings store (defaults for missing settings).
SQuoteGridOptions ReadQuoteGridOptions(const CSettingsManager& settings);

// The current scheme's colours; the built-in scheme when the shell has none.
const CSchemeColorTables& QuoteListColors();
COLORREF QuoteListColor(int slot);
// The program's second colour table (frame, bars, tabs).
COLORREF QuoteListAuxColor(int entry);
// The list font of the current scheme (the built-in one when the shell has none).
CFont* QuoteListFont();
