#pragma once
// The item numbers of the formula quote functions FINANCE, FINANCE2 and
// DYNAINFO, and the realtime slot of the index statistics fields.

#include <cstdint>

// Field id named by DYNAINFO(n), items 1..54; 0 for item 2 and outside.
uint32_t DynaInfoItemToFieldId(int n);
// Field id named by FINANCE2(n), items 0..46; 0 for unmapped items.
uint32_t Finance2ItemToFieldId(int n);
// Field id named by FINANCE(n): 0 -> 411, 1 -> 451, 2 -> 452, 3..34 -> n + 450,
// 35..50 -> n + 377; 0 above 50 and below 0.
uint32_t FinanceItemToFieldId(int n);
// Realtime slot 8..13 of the index statistics fields 351..356; 0 for any other id.
int FieldIdToRealIndex(uint32_t fieldId);
