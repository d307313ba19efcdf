#pragma once

#include <cstdint>

// Field ids (GetRealFieldValue, GetBaseInfoField) that the program reads by
// number rather than through a field table.
inline constexpr uint32_t kPrevCloseField = 12;
inline constexpr uint32_t kLastPriceField = 16;
inline constexpr uint32_t kChangeField = 41; // the change against the previous close
inline constexpr uint32_t kRiseField = 42;   // the change in per cent
inline constexpr uint32_t kTurnoverField = 54;
inline constexpr uint32_t kTotalSharesField = 412;
// The finance fields that hold values (after the report and listing dates).
inline constexpr uint32_t kFinanceValueFirstField = 453;
inline constexpr uint16_t kFinanceValueFieldCount = 32; // 453..484
