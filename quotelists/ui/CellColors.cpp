/*
 * Maps a cell's state bits to scheme colours. It starts from the plain data colours, lets each set
 * bit overwrite them in turn, and finally treats a changed value as a highlight laid over that
 * result.
 */
#include "quotelists/ui/CellColors.h"

SCellColors ResolveCellColors(uint32_t state, const SQuoteGridOptions& options)
{
    SCellColors c;
    c.back = QuoteListColor(QLC_LIST_BACK);
    c.text = QuoteListColor(QLC_DATA_TEXT);
    const bool limits = options.highlightLimitPrices;
    // Code and name are compared as whole values: with another bit set, such as 0x240, the cell
    // goes through the tests below instead.
    if (state == CCS_CODE) {
        c.text = QuoteListColor(QLC_CODE);
        return c;
    }
    if (state == CCS_NAME) {
        // The block colour set of the security is not kept yet: the name colour.
        c.text = QuoteListColor(QLC_NAME);
        return c;
    }
    // The order of these tests is their priority, since a later bit replaces an earlier colour:
    // 0x102 ends with the cost colour, not the rising one.
    if (state & CCS_RISING)
        c.text = QuoteListColor(QLC_LIST_RISING);
    if (state & CCS_LIMIT_UP) {
        c.text = QuoteListColor(limits ? QLC_LIST_BACK : QLC_LIST_RISING);
        if (limits)
            c.back = QuoteListColor(QLC_LIST_RISING);
    }
    if (state & CCS_FALLING)
        c.text = QuoteListColor(QLC_LIST_FALLING);
    if (state & CCS_LIMIT_DOWN) {
        c.text = QuoteListColor(limits ? QLC_LIST_BACK : QLC_LIST_FALLING);
        if (limits)
            c.back = QuoteListColor(QLC_LIST_FALLING);
    }
    if (state & CCS_UNCHANGED)
        c.text = QuoteListColor(QLC_LIST_UNCHANGED);
    if (state & CCS_INDICATOR)
        c.text = QuoteListColor(QLC_INDICATOR_2);
    if (state & CCS_COST_TODAY)
        c.text = QuoteListColor(QLC_COST_TODAY);
    if (state & CCS_CHANGED) {
        c.flash = true;
        // Saved before the highlight alters them, so the cell can return to its limit colours.
        c.restoreText = c.text;
        c.restoreBack = c.back;
        // While highlighted a limit cell shows its plain rising or falling text.
        if (limits && (state & CCS_LIMIT_UP))
            c.text = QuoteListColor(QLC_LIST_RISING);
        if (limits && (state & CCS_LIMIT_DOWN))
            c.text = QuoteListColor(QLC_LIST_FALLING);
        if (options.highlightNewPrice)
            c.back = QuoteListColor(QLC_HIGHLIGHT_BACK);
    }
    return c;
}
