/*
 * Copies the grid display settings into a plain struct and fetches colours and the list font from
 * the current scheme's drawing objects. The struct is a snapshot, so a setting changed later does
 * not alter options already returned. The colour and font helpers hold nothing themselves: each
 * call asks CurrentSchemeDrawObjects() again.
 */
#include "quotelists/ui/QuoteListLook.h"

#include "foundation/profile/ColorSchemes.h"
#include "foundation/profile/SettingIds.h"
#include "foundation/profile/SettingsManager.h"
#include "platform/gui/GdiObjects.h"
#include "shell/scheme/ui/SchemeDrawObjects.h"

SQuoteGridOptions ReadQuoteGridOptions(const CSettingsManager& settings)
{
    // The lookup comes first so that a setting stored as 0 keeps its 0. The fallback counts only
    // when the setting is missing, as with 500 for the highlight delay.
    auto value = [&](uint16_t id, int fallback) { return settings.FindSetting(id) ? settings.GetInt(id) : fallback; };
    SQuoteGridOptions o;
    o.showGridLines = value(SET_SHOW_GRID_LINES, 0) != 0;
    o.highlightNewPrice = value(SET_HIGHLIGHT_NEW_PRICE, 1) != 0;
    o.highlightDelayMs = value(SET_HIGHLIGHT_DELAY_MS, 500);
    o.highlightLimitPrices = value(SET_HIGHLIGHT_LIMIT_PRICES, 0) != 0;
    o.rowStyle = value(SET_QUOTE_ROW_STYLE, 0);
    o.focusTracking = value(SET_FOCUS_TRACKING, 0);
    o.autoPageSeconds = value(SET_AUTO_PAGE_INTERVAL_SEC, 2);
    o.indicatorSortSeconds = value(SET_INDICATOR_SORT_INTERVAL_SEC, 60);
    o.keepSortOnBlockSwitch = value(SET_KEEP_SORT_ON_BLOCK_SWITCH, 0) != 0;
    o.analysisEntryPeriod = value(SET_ANALYSIS_ENTRY_PERIOD, 0);
    o.classicStyle = value(SET_CLASSIC_STYLE, 1) != 0;
    // The simple run mode keeps the list bare: no page tools whatever setting 68 says.
    o.showPageTools = value(SET_RUN_MODE, 1) != 0 && value(SET_SHOW_LEFT_PAGE_TOOLS, 1) != 0;
    return o;
}

const CSchemeColorTables& QuoteListColors()
{
    return CurrentSchemeDrawObjects().Colors();
}

COLORREF QuoteListColor(int slot) { return QuoteListColors().SchemeColor(slot); }

COLORREF QuoteListAuxColor(int entry) { return QuoteListColors().InterfaceColor(entry); }

CFont* QuoteListFont()
{
    return CurrentSchemeDrawObjects().GetFont(kListFontIndex);
}
