// The element-wise, statistical and turning-point families, registered
// together: logical and selection functions, arithmetic, window statistics,
// zigzag and turning points, and the look-ahead and stop-and-reverse
// functions.

#include "formula/functions/FncRegistry.h"

void RegisterLogicalFunctions(CFncRegistry& registry);
void RegisterArithmeticFunctions(CFncRegistry& registry);
void RegisterStatisticsFunctions(CFncRegistry& registry);
void RegisterZigZagFunctions(CFncRegistry& registry);
void RegisterLookAheadFunctions(CFncRegistry& registry);

void RegisterLogicStatsAndTurningFunctions(CFncRegistry& registry)
{
    RegisterLogicalFunctions(registry);
    RegisterArithmeticFunctions(registry);
    RegisterStatisticsFunctions(registry);
    RegisterZigZagFunctions(registry);
    RegisterLookAheadFunctions(registry);
}
