/*
 * Picks one price out of a bar list by kind number. GetBarPrice deals with a null list, the
 * three-argument form supplies the mid-price setting, and the four-argument form does the reading.
 * Bad indexes, bad kinds and null bars all end in 0.0, so a caller cannot tell them from a real
 * price of zero.
 */
#include "formula/core/BarPrice.h"

#include "foundation/util/SettingMirror.h"

#include <cstddef>

double GetBarPriceOfKind(const std::vector<SHisData*>& bars, int index, int kind, int midPriceFormula)
{
    const int count = static_cast<int>(bars.size());
    if (index < 0 || index >= count || kind < 0 || kind > 9)
        return 0.0;
    // Kind 7 at index 3 becomes kind 2, the high, at index 4.
    if (kind >= 5) {
        if (index == count - 1)
            return 0.0;
        ++index;
        kind -= 5;
    }
    const SHisData* bar = bars[static_cast<size_t>(index)];
    if (!bar)
        return 0.0;
    switch (kind) {
    case 0:
        switch (midPriceFormula) {
        case 0:
            return (bar->close + bar->low + bar->high) * 0.33333334f;
        // Counts the close twice: close 12, low 8 and high 10 give 10.5.
        case 1:
            return (bar->close + bar->close + bar->low + bar->high) * 0.25f;
        case 2:
            return (bar->close + bar->low + bar->high + bar->open) * 0.25f;
        case 3:
            return bar->close;
        default:
            return 0.0;
        }
    case 1:
        return bar->open;
    case 2:
        return bar->high;
    case 3:
        return bar->low;
    default:
        return bar->close;
    }
}

double GetBarPriceOfKind(const std::vector<SHisData*>& bars, int index, int kind)
{
    return GetBarPriceOfKind(bars, index, kind, static_cast<int>(GetMirrorSetting(kSettingMidPriceFormula)));
}

double GetBarPrice(const std::vector<SHisData*>* bars, int index, int kind)
{
    return bars ? GetBarPriceOfKind(*bars, index, kind) : 0.0;
}
