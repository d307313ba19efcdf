/*
 * Translates formula item numbers into field ids, by table where the numbering is irregular and by
 * fixed offset where it runs in step, with 0 as the answer for an item that names no field.
 */
#include "securities/FieldItemTables.h"

#include "securities/SecurityTypes.h"

namespace {

// DYNAINFO item n -> field id (index n; 0 = unmapped).
constexpr uint32_t kDynaInfoIds[55] = {
    0,  11, 0,  12, 13, 14, 15, 16, 17, 39, // 0..9
    18, 40, 41, 43, 42, 49, 50, 51, 45, 46, // 10..19
    47, 48, 52, 53, 44, 24, 25, 26, 19, 20, // 20..29
    21, 34, 35, 36, 29, 30, 31, 54, 55, 57, // 30..39
    58, 60, 59, 27, 28, 22, 23, 37, 38, 32, // 40..49
    33, 61, 62, 63, 64,                     // 50..54
};

// FINANCE2 item n -> field id (index n; 0 = unmapped).
constexpr uint32_t kFinance2Ids[47] = {
    411, 412, 419, 0,   0,   415, 0,   413, 0,   0,   // 0..9
    464, 465, 466, 467, 0,   468, 469, 472, 457, 471, // 10..19
    478, 477, 0,   479, 0,   0,   481, 0,   482, 0,   // 20..29
    483, 484, 458, 453, 454, 463, 459, 455, 0,   0,   // 30..39
    473, 0,   0,   474, 0,   0,   475,                // 40..46
};

} // namespace

uint32_t DynaInfoItemToFieldId(int n)
{
    // The bound is the table's length and has to change with it. Item 7, for example, gives field
    // 16.
    return (n >= 0 && n < 55) ? kDynaInfoIds[n] : 0;
}

uint32_t Finance2ItemToFieldId(int n)
{
    return (n >= 0 && n < 47) ? kFinance2Ids[n] : 0;
}

uint32_t FinanceItemToFieldId(int n)
{
    if (n == 0)
        return kFirstCapitalFieldId;
    if (n >= 1 && n <= 34)
        return static_cast<uint32_t>(n) + 450;
    // The offset drops from 450 to 377 here, so item 34 gives 484 while item 35 goes back to 412.
    if (n >= 35 && n < kBaseFieldCount)
        return static_cast<uint32_t>(n) + 377;
    return 0;
}

int FieldIdToRealIndex(uint32_t fieldId)
{
    if (fieldId >= kFirstIndexStatFieldId && fieldId <= kLastIndexStatFieldId)
        return static_cast<int>(fieldId - kFirstIndexStatFieldId) + 8;
    return 0;
}
