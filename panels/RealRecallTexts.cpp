/*
 * Holds the field layout of the quote recall and turns one recalled value into its text. The
 * checks run from the market to the security to the value, and the first that applies decides.
 */
#include "panels/RealRecallTexts.h"

#include "platform/text/Format.h"

const SRecallBookRow kRecallBookRows[10] = {
    {"五", 33, 38}, {"四", 32, 37}, {"三", 31, 36}, {"二", 30, 35}, {"一", 29, 34},
    {"一", 19, 24}, {"二", 20, 25}, {"三", 21, 26}, {"四", 22, 27}, {"五", 23, 28},
};

const int kRecallItemRows[10][2] = {{16, 39}, {41, 54}, {42, 17}, {12, 13}, {14, 15},
                                    {43, 40}, {51, 62}, {61, 18}, {53, 52}, {49, 50}};

std::string RecallValueText(int field, float value, const SRecallValueFacts& f)
{
    if (!f.hasQuoteTime)
        return {};
    if (!f.hasRealData)
        return "-";
    // Only an exact zero is blanked: 0.001 at two decimals still shows "0.00".
    if (value == 0.0f && ((field >= 13 && field <= 38) || (field >= 45 && field <= 48)))
        return {};
    double v = value;
    // An amount of 1234567 shows as "123.46" at two decimals.
    if (field == 18)
        v /= 10000.0;
    const int decimals = f.decimals < 0 ? 0 : f.decimals > 6 ? 6 : f.decimals;
    std::string text = Format("%.*f", decimals, v);
    if (field == 54 || field == 42 || field == 43 || field == 49)
        text += "%";
    return text;
}
