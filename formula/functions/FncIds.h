#pragma once
// Function ids of the catalogue that the library and the interpreter name in
// code (the instruction code of a call).

#include <cstdint>

enum FncId : uint32_t {
    // Bar fields.
    FNC_OPEN = 0x40114,
    FNC_HIGH = 0x40115,
    FNC_LOW = 0x40116,
    FNC_CLOSE = 0x40117,
    FNC_VOL = 0x40118,
    FNC_AMOUNT = 0x40119,
    FNC_OPENINT = 0x4011A,
    // Ex-rights.
    FNC_SPLIT = 0x4011C,
    FNC_SPLITBARS = 0x4011D,
    FNC_DIVIDEND = 0x40109,
    FNC_DIVIDBARS = 0x40108,
    FNC_SPLITDATA = 0x4011E,
    // Time.
    FNC_DAY = 0x40508,
    FNC_WEEKDAY = 0x40513,
    FNC_MONTH = 0x4050C,
    FNC_YEAR = 0x40514,
    FNC_DATE = 0x40504,
    FNC_HOUR = 0x4050A,
    FNC_MINUTE = 0x4050B,
    FNC_TIME = 0x4050F,
    FNC_OPENMINUTES = 0x4050D,
    FNC_DAYS1970 = 0x40509,
    FNC_TIME0 = 0x40510,
    FNC_D1970TODATE = 0x40503,
    FNC_DATETOD1970 = 0x40506,
    FNC_DATETODAY = 0x40507,
    FNC_DAYTODATE = 0x40515,
    FNC_T0TOTIME = 0x40512,
    FNC_TIMETOT0 = 0x40511,
    // Up/down flags and volume indexes.
    FNC_ISUP = 0x40708,
    FNC_ISEQUAL = 0x40706,
    FNC_ISDOWN = 0x40705,
    FNC_PVI = 0x40A0C,
    FNC_NVI = 0x40A06,
    // Moving averages.
    FNC_MA = 0x40610,
    FNC_MEMA = 0x40611,
    FNC_EMA = 0x40608,
    FNC_SMA = 0x40614,
    FNC_TMA = 0x40617,
    FNC_DMA = 0x40606,
    FNC_WMA = 0x40619,
    FNC_MD = 0x4061B,
    // Window, reference and counting.
    FNC_COUNT = 0x40605,
    FNC_SUM = 0x40615,
    FNC_REF = 0x40612,
    FNC_REFX = 0x40613,
    FNC_HHV = 0x4060A,
    FNC_LLV = 0x4060D,
    FNC_HHVALL = 0x4060B,
    FNC_LLVALL = 0x4060E,
    FNC_HOD = 0x4061C,
    FNC_LOD = 0x4061D,
    FNC_BARSCOUNT = 0x40602,
    FNC_BARSSINCE = 0x40604,
    FNC_BARSLASTCOUNT = 0x40620,
    FNC_BARSLAST = 0x40603,
    FNC_HHVBARS = 0x4060C,
    FNC_LLVBARS = 0x4060F,
    FNC_SUMBARS = 0x40616,
    FNC_ANY = 0x40704,   // EXIST
    FNC_ALL = 0x40703,   // EVERY
    FNC_VALUEWHEN = 0x4070C,
    // Window statistics.
    FNC_AVEDEV = 0x40901,
    FNC_DEVSQ = 0x40902,
    FNC_STD = 0x40905,
    FNC_STDP = 0x40907,
    FNC_VAR = 0x40908,
    FNC_VARP = 0x40909,
};
